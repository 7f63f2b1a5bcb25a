/*
 * Checks layout JSON, particle plists and armature JSON, and throws Error at the first fault. Each
 * validator parses its text, tests the shape of the data before reading it, and looks up the
 * files, frames, fonts or parts it names in sets given by the caller. References inside a document
 * are resolved against sets filled earlier in the same pass, so the order of visits matters:
 * layout nodes before the timeline, bones before slots, and both before skins and animations.
 * Layouts also collect warnings for unknown members, which do not stop the check.
 */
#include "Validate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <tuple>

namespace assetgen {

namespace {

using Value = rapidjson::Value;

void parseJson(rapidjson::Document& d, const std::string& json, const std::string& source)
{
    d.Parse(json.c_str(), json.size());
    if (d.HasParseError()) {
        // Report a line number: that is how people find the mistake.
        const std::size_t off = std::min<std::size_t>(d.GetErrorOffset(), json.size());
        // Counts the newlines before the error: a mistake on the second line has one before it,
        // giving 1 + 1 = 2. The offset was capped at the text length so that the iterator range
        // stays within the string.
        const long line = 1 + std::count(json.begin(), json.begin() + long(off), '\n');
        throw Error(source, "JSON does not parse (line " + std::to_string(line) +
                                "): " + rapidjson::GetParseError_En(d.GetParseError()));
    }
}

// The array test comes first because RapidJSON asserts when Size is called on another type. The
// length must match exactly: for n = 2, [1, 2] passes while [1] and [1, 2, 3] do not.
bool isNumberArray(const Value& v, unsigned n)
{
    if (!v.IsArray() || v.Size() != n)
        return false;
    for (const auto& e : v.GetArray())
        if (!e.IsNumber())
            return false;
    return true;
}

// Takes integers only, so [255, 0, 0] passes but [255.0, 0, 0] does not, since RapidJSON stores
// 255.0 as a double. IsInt has to precede GetInt, which asserts on other types.
bool isColor(const Value& v)
{
    if (!v.IsArray() || v.Size() != 3)
        return false;
    for (const auto& e : v.GetArray())
        if (!e.IsInt() || e.GetInt() < 0 || e.GetInt() > 255)
            return false;
    return true;
}

// Fractions such as 127.5 pass here, unlike in isColor.
bool isByte(const Value& v) { return v.IsNumber() && v.GetDouble() >= 0 && v.GetDouble() <= 255; }

// Walks one layout document and remembers the node names it meets. An instance serves one
// document, because names_ is not cleared and names from an earlier document would satisfy a later
// timeline.
class LayoutChecker {
public:
    LayoutChecker(const std::string& source, const Produced& produced, std::vector<std::string>& warnings)
        : source_(source), produced_(produced), warnings_(warnings)
    {
    }

    // The whole tree is walked before the timeline, since node fills names_ and timeline looks
    // names up there; the other way round, no track would find its node.
    void document(const Value& d)
    {
        if (!d.IsObject())
            fail("", "a layout is a JSON object");
        for (auto it = d.MemberBegin(); it != d.MemberEnd(); ++it) {
            const std::string k = it->name.GetString();
            if (k != "version" && k != "root" && k != "timeline")
                warn("", "unknown member \"" + k + "\"");
        }
        // The version may be left out. If present it must be the integer 1, so 1.0 and "1" both
        // fail.
        if (d.HasMember("version") && (!d["version"].IsInt() || d["version"].GetInt() != 1))
            fail("", "\"version\" must be 1");
        if (!d.HasMember("root") || !d["root"].IsObject())
            fail("", "\"root\" node is required");
        node(d["root"], "root");
        if (d.HasMember("timeline"))
            timeline(d["timeline"]);
    }

private:
    // Callers rely on this not returning: the lines after a failed type test read the value as
    // that type with no further check.
    [[noreturn]] void fail(const std::string& where, const std::string& problem) const
    {
        throw Error(source_, where.empty() ? problem : where + ": " + problem);
    }
    void warn(const std::string& where, const std::string& problem)
    {
        warnings_.push_back("assetgen: " + source_ + ": " + (where.empty() ? problem : where + ": " + problem) +
                            " (ignored)");
    }

    // Accepts any object, including a whole node: Sprite and ImageView pass the node itself,
    // whereas Button and CheckBox pass a nested object.
    void picture(const Value& v, const std::string& where)
    {
        if (!v.IsObject())
            fail(where, "a picture is { \"file\": ... } or { \"frame\": ... }");
        const bool file = v.HasMember("file"), frame = v.HasMember("frame");
        // Equal flags mean that both or neither is present, so one comparison covers the two bad
        // cases and leaves exactly one name to read below.
        if (file == frame)
            fail(where, "a picture names exactly one of \"file\" and \"frame\"");
        const Value& name = file ? v["file"] : v["frame"];
        if (!name.IsString())
            fail(where, file ? "\"file\" must be a string" : "\"frame\" must be a string");
        const std::string n = name.GetString();
        if (file && !produced_.files.count(n))
            fail(where, "picture file \"" + n + "\" is not made by any asset source");
        if (frame && !produced_.frames.count(n))
            fail(where, "frame \"" + n + "\" is in no sprite sheet");
    }

    void font(const Value& v, const std::string& where)
    {
        if (!v.IsString())
            fail(where, "\"font\" must be a string");
        if (!produced_.fonts.count(v.GetString()))
            fail(where, std::string("font \"") + v.GetString() + "\" is not made by any font recipe");
    }

    // Checks one node and then its children by recursion. path locates the node by position, and
    // where adds its name once that is known. Children build on where, so a message can read root
    // "menu"/children[0] "play".
    void node(const Value& n, const std::string& path)
    {
        if (!n.IsObject())
            fail(path, "a node is a JSON object");
        std::string type = "Node";
        if (n.HasMember("type")) {
            if (!n["type"].IsString())
                fail(path, "\"type\" must be a string");
            type = n["type"].GetString();
        }
        std::string where = path;
        if (n.HasMember("name")) {
            if (!n["name"].IsString())
                fail(path, "\"name\" must be a string");
            where += " \"" + std::string(n["name"].GetString()) + "\"";
            // A set keeps one entry for nodes that share a name, and a track naming it still
            // passes.
            names_.insert(n["name"].GetString());
        }
        // Members that belong to one type; those open to every type are in common. The lists
        // decide which members draw a warning, not whether their values are right. A new member
        // needs an entry here and also a check further down, or its value goes untested.
        static const std::map<std::string, std::vector<std::string>> kinds = {
            {"Node", {}},
            {"Sprite", {"file", "frame"}},
            {"ImageView", {"file", "frame", "scale9"}},
            {"Button", {"normal", "pressed", "disabled", "title", "font", "titleColor", "enabled"}},
            {"CheckBox", {"background", "cross", "selected", "enabled"}},
            {"Text", {"text", "font", "maxWidth", "align"}},
            {"TextBMFont", {"text", "font"}},
            {"Panel", {"backgroundColor", "backgroundOpacity", "clip"}},
        };
        static const std::vector<std::string> common = {"type", "name", "tag", "position", "anchor", "size",
                                                        "scale", "rotation", "opacity", "color", "visible",
                                                        "zOrder", "flipX", "flipY", "children"};
        const auto kind = kinds.find(type);
        if (kind == kinds.end())
            fail(where, "unknown node type \"" + type + "\"");
        for (auto it = n.MemberBegin(); it != n.MemberEnd(); ++it) {
            const std::string k = it->name.GetString();
            if (std::find(common.begin(), common.end(), k) == common.end() &&
                std::find(kind->second.begin(), kind->second.end(), k) == kind->second.end())
                warn(where, "member \"" + k + "\" is not part of a " + type);
        }

        // Tests a member only if it is present, so a check alone never makes a member required;
        // the branches below do that with HasMember. HasMember also has to come before n[key],
        // since RapidJSON asserts on a missing member.
        auto check = [&](const char* key, const std::function<bool(const Value&)>& ok, const char* expected) {
            if (n.HasMember(key) && !ok(n[key]))
                fail(where, std::string("\"") + key + "\" must be " + expected);
        };
        check("tag", [](const Value& v) { return v.IsInt(); }, "an integer");
        check("position", [](const Value& v) { return isNumberArray(v, 2); }, "[x, y]");
        check("anchor", [](const Value& v) { return isNumberArray(v, 2); }, "[ax, ay]");
        check("size", [](const Value& v) { return isNumberArray(v, 2); }, "[w, h]");
        check("scale", [](const Value& v) { return v.IsNumber() || isNumberArray(v, 2); }, "a number or [sx, sy]");
        check("rotation", [](const Value& v) { return v.IsNumber(); }, "a number");
        check("opacity", isByte, "a number from 0 to 255");
        check("color", isColor, "[r, g, b] with 0-255 integers");
        check("visible", [](const Value& v) { return v.IsBool(); }, "true or false");
        check("zOrder", [](const Value& v) { return v.IsInt(); }, "an integer");
        check("flipX", [](const Value& v) { return v.IsBool(); }, "true or false");
        check("flipY", [](const Value& v) { return v.IsBool(); }, "true or false");

        if (type == "Sprite" || type == "ImageView") {
            picture(n, where);
            check("scale9", [](const Value& v) { return v.IsBool(); }, "true or false");
        } else if (type == "Button") {
            if (!n.HasMember("normal"))
                fail(where, "a Button needs a \"normal\" picture");
            // "normal" was required above; the other two are tested only when given. The key is
            // added to the location so that a message shows which picture is wrong.
            for (const char* k : {"normal", "pressed", "disabled"})
                if (n.HasMember(k))
                    picture(n[k], where + " " + k);
            check("title", [](const Value& v) { return v.IsString(); }, "a string");
            if (n.HasMember("font"))
                font(n["font"], where);
            check("titleColor", isColor, "[r, g, b] with 0-255 integers");
            check("enabled", [](const Value& v) { return v.IsBool(); }, "true or false");
        } else if (type == "CheckBox") {
            if (!n.HasMember("background"))
                fail(where, "a CheckBox needs a \"background\" picture");
            for (const char* k : {"background", "cross"})
                if (n.HasMember(k))
                    picture(n[k], where + " " + k);
            check("selected", [](const Value& v) { return v.IsBool(); }, "true or false");
            check("enabled", [](const Value& v) { return v.IsBool(); }, "true or false");
        } else if (type == "Text" || type == "TextBMFont") {
            check("text", [](const Value& v) { return v.IsString(); }, "a string");
            // A Text may omit its font, a TextBMFont may not.
            if (n.HasMember("font"))
                font(n["font"], where);
            else if (type == "TextBMFont")
                fail(where, "a TextBMFont needs a \"font\"");
            check("maxWidth", [](const Value& v) { return v.IsNumber() && v.GetDouble() >= 0; }, "a number >= 0");
            check("align", [](const Value& v) {
                return v.IsString() && (std::string(v.GetString()) == "left" || std::string(v.GetString()) == "center" ||
                                        std::string(v.GetString()) == "right");
            }, "\"left\", \"center\" or \"right\"");
        } else if (type == "Panel") {
            check("backgroundColor", isColor, "[r, g, b] with 0-255 integers");
            check("backgroundOpacity", isByte, "a number from 0 to 255");
            check("clip", [](const Value& v) { return v.IsBool(); }, "true or false");
        }

        // Children come last, so a fault in a parent is reported before one in its subtree.
        // Indexes in the path count from 0.
        if (n.HasMember("children")) {
            if (!n["children"].IsArray())
                fail(where, "\"children\" must be an array");
            unsigned i = 0;
            for (const auto& c : n["children"].GetArray())
                node(c, where + "/children[" + std::to_string(i++) + "]");
        }
    }

    // Must run after node has visited the tree. Without "tracks" there is nothing more to check,
    // though a bad "duration" still fails.
    void timeline(const Value& t)
    {
        if (!t.IsObject())
            fail("timeline", "must be an object");
        if (t.HasMember("duration") && (!t["duration"].IsNumber() || t["duration"].GetDouble() < 0))
            fail("timeline", "\"duration\" must be a number >= 0");
        if (!t.HasMember("tracks"))
            return;
        if (!t["tracks"].IsArray())
            fail("timeline", "\"tracks\" must be an array");
        unsigned i = 0;
        for (const auto& tr : t["tracks"].GetArray()) {
            const std::string where = "timeline track " + std::to_string(i++);
            if (!tr.IsObject())
                fail(where, "a track is an object");
            if (!tr.HasMember("node") || !tr["node"].IsString())
                fail(where, "\"node\" (a node name) is required");
            if (!names_.count(tr["node"].GetString()))
                fail(where, std::string("no node named \"") + tr["node"].GetString() + "\" in the tree");
            if (!tr.HasMember("property") || !tr["property"].IsString())
                fail(where, "\"property\" is required");
            const std::string prop = tr["property"].GetString();
            // Chosen once per track and applied to each key frame. The rules equal those for the
            // node member of the same name, so "scale" takes 2 or [2, 1.5] in both places. The
            // last branch throws, so valueOk is set by the time the loop below calls it.
            std::function<bool(const Value&)> valueOk;
            if (prop == "position")
                valueOk = [](const Value& v) { return isNumberArray(v, 2); };
            else if (prop == "scale")
                valueOk = [](const Value& v) { return v.IsNumber() || isNumberArray(v, 2); };
            else if (prop == "rotation")
                valueOk = [](const Value& v) { return v.IsNumber(); };
            else if (prop == "opacity")
                valueOk = isByte;
            else if (prop == "visible")
                valueOk = [](const Value& v) { return v.IsBool(); };
            else if (prop == "color")
                valueOk = isColor;
            else
                fail(where, "unknown property \"" + prop + "\"");
            if (!tr.HasMember("frames") || !tr["frames"].IsArray() || tr["frames"].Empty())
                fail(where, "\"frames\" must be a non-empty array");
            for (const auto& f : tr["frames"].GetArray()) {
                // "frame" is proved to be an integer first, because the next message reads it with
                // GetInt.
                if (!f.IsObject() || !f.HasMember("frame") || !f["frame"].IsInt() || f["frame"].GetInt() < 0)
                    fail(where, "each key frame needs \"frame\", an integer >= 0");
                if (!f.HasMember("value") || !valueOk(f["value"]))
                    fail(where, "key frame " + std::to_string(f["frame"].GetInt()) + ": bad \"value\" for " + prop);
                if (f.HasMember("ease")) {
                    static const std::set<std::string> eases = {"linear", "in", "out", "inout", "step"};
                    if (!f["ease"].IsString() || !eases.count(f["ease"].GetString()))
                        fail(where, "\"ease\" must be linear, in, out, inout or step");
                }
            }
        }
    }

    // These three refer to the caller's objects, which must outlive the checker; validateLayout
    // uses it as a temporary within one statement.
    const std::string& source_;
    const Produced& produced_;
    std::vector<std::string>& warnings_;
    // Filled by node, read by timeline.
    std::set<std::string> names_;
};

}  // namespace

void validateLayout(const std::string& json, const std::string& source, const Produced& produced,
                    std::vector<std::string>& warnings)
{
    rapidjson::Document d;
    parseJson(d, json, source);
    LayoutChecker(source, produced, warnings).document(d);
}

// Indexes the plist's keys, checks three required numbers, then settles where the texture comes
// from. Embedded image data takes precedence; otherwise the named file must be among the produced
// files. Keys other than the five looked up here need only have a value.
void validateParticles(const std::string& xml, const std::string& source, const std::string& resPath,
                       const Produced& produced)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw Error(source, std::string("XML does not parse at offset ") + std::to_string(parsed.offset) + ": " +
                                parsed.description());
    // In pugixml, child on an empty node gives another empty node, so one test covers a missing
    // plist and a missing dict.
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict)
        throw Error(source, "not a plist: expected <plist><dict>");

    std::map<std::string, pugi::xml_node> values;
    // Keys and values are siblings in a flat list, so the element right after a key is its value,
    // and next_sibling("key") then skips over it. If a key appears twice, the later value replaces
    // the earlier.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (!v)
            throw Error(source, std::string("key \"") + k.text().get() + "\" has no value");
        values[k.text().get()] = v;
    }
    auto number = [&](const char* key) {
        const auto it = values.find(key);
        if (it == values.end())
            throw Error(source, std::string("missing key \"") + key + "\"");
        const std::string tag = it->second.name();
        if (tag != "real" && tag != "integer")
            throw Error(source, std::string("\"") + key + "\" must be <real> or <integer>");
        const std::string text = it->second.text().get();
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12px" leaves end at 'p' and
        // fails. Empty text needs its own test, because there end points at the terminator just as
        // it does after a full parse.
        if (text.empty() || *end != '\0')
            throw Error(source, std::string("\"") + key + "\" is not a number: \"" + text + "\"");
        return v;
    };
    if (number("maxParticles") < 1)
        throw Error(source, "\"maxParticles\" must be at least 1");
    // Called only for its checks. The value itself is not limited, so -1 passes.
    number("duration");
    const double emitter = number("emitterType");
    if (emitter != 0 && emitter != 1)
        throw Error(source, "\"emitterType\" must be 0 (gravity) or 1 (radius)");

    // Unlike number, this treats a missing key as empty text, so for the code below absent and
    // empty both mean not given.
    auto text = [&](const char* key) -> std::string {
        const auto it = values.find(key);
        if (it == values.end())
            return {};
        if (std::string(it->second.name()) != "string")
            throw Error(source, std::string("\"") + key + "\" must be a <string>");
        return it->second.text().get();
    };
    const std::string data = text("textureImageData");
    const std::string file = text("textureFileName");
    // With embedded data the file name is not looked up. Only the alphabet is tested; nothing is
    // decoded. Whitespace is let through because base64 text may be wrapped over lines. The casts
    // are needed since isalnum and isspace have undefined behaviour for negative char values.
    if (!data.empty()) {
        for (char c : data)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' ||
                  std::isspace(static_cast<unsigned char>(c))))
                throw Error(source, "\"textureImageData\" is not base64");
        return;
    }
    if (file.empty())
        throw Error(source, "needs \"textureFileName\" or \"textureImageData\"");
    // The texture name may be relative to the plist's own folder or already be a full resource
    // path, and either match is enough. For resPath "fx/fire.plist" and file "../img/spark.png",
    // beside is "img/spark.png" while asRes stays "../img/spark.png". generic_string gives forward
    // slashes on Windows too.
    const std::string dir = fs::path(resPath).parent_path().generic_string();
    const std::string beside = (fs::path(dir) / file).lexically_normal().generic_string();
    const std::string asRes = fs::path(file).lexically_normal().generic_string();
    if (!produced.files.count(beside) && !produced.files.count(asRes))
        throw Error(source, "texture \"" + file + "\" is made by no asset source (looked for \"" + beside +
                                "\" and \"" + file + "\")");
}

// Works through each armature in dependency order: bones, slots, skins, animations. Any of these
// four lists may be missing and then counts as empty, so a slot in an armature without bones fails
// for want of a parent.
void validateArmature(const std::string& json, const std::string& source, const std::set<std::string>& parts)
{
    rapidjson::Document d;
    parseJson(d, json, source);
    if (!d.IsObject() || !d.HasMember("armature") || !d["armature"].IsArray() || d["armature"].Empty())
        throw Error(source, "expected an object with a non-empty \"armature\" array");
    for (const auto& arm : d["armature"].GetArray()) {
        if (!arm.IsObject() || !arm.HasMember("name") || !arm["name"].IsString())
            throw Error(source, "every armature needs a \"name\"");
        const std::string an = std::string("armature \"") + arm["name"].GetString() + "\": ";
        // Returns a pointer into d, valid while the document lives, or null when the key is
        // absent. A member of another type throws.
        auto list = [&](const char* key) -> const Value* {
            if (!arm.HasMember(key))
                return nullptr;
            if (!arm[key].IsArray())
                throw Error(source, an + "\"" + key + "\" must be an array");
            return &arm[key];
        };
        auto nameOf = [&](const Value& v, const char* what) {
            if (!v.IsObject() || !v.HasMember("name") || !v["name"].IsString())
                throw Error(source, an + "every " + what + " needs a \"name\"");
            return std::string(v["name"].GetString());
        };

        // Fresh for each armature, so two armatures may use the same names but cannot refer to
        // each other's.
        std::set<std::string> bones, slots;
        if (const Value* bl = list("bone")) {
            for (const auto& b : bl->GetArray()) {
                const std::string name = nameOf(b, "bone");
                // bones holds only the bones read so far, and this one is inserted after the test.
                // A forward reference, a bone that is its own parent and a loop are therefore all
                // rejected: with a under b and b under a, a fails because b is not yet known.
                if (b.HasMember("parent")) {
                    if (!b["parent"].IsString() || !bones.count(b["parent"].GetString()))
                        throw Error(source, an + "bone \"" + name + "\": parent must be a bone listed before it");
                }
                if (!bones.insert(name).second)
                    throw Error(source, an + "bone \"" + name + "\" is listed twice");
            }
        }
        if (const Value* sl = list("slot")) {
            for (const auto& s : sl->GetArray()) {
                const std::string name = nameOf(s, "slot");
                // Unlike a bone, a slot must have a parent. All bones are known by now, so their
                // order does not matter.
                if (!s.HasMember("parent") || !s["parent"].IsString() || !bones.count(s["parent"].GetString()))
                    throw Error(source, an + "slot \"" + name + "\": parent must name a bone");
                slots.insert(name);
            }
        }
        if (const Value* skins = list("skin")) {
            for (const auto& skin : skins->GetArray()) {
                if (!skin.IsObject() || !skin.HasMember("slot"))
                    continue;
                if (!skin["slot"].IsArray())
                    throw Error(source, an + "skin \"slot\" must be an array");
                for (const auto& ss : skin["slot"].GetArray()) {
                    const std::string slot = nameOf(ss, "skin slot");
                    if (!slots.count(slot))
                        throw Error(source, an + "skin names slot \"" + slot + "\", which is not in \"slot\"");
                    if (!ss.HasMember("display"))
                        continue;
                    if (!ss["display"].IsArray())
                        throw Error(source, an + "slot \"" + slot + "\": \"display\" must be an array");
                    for (const auto& disp : ss["display"].GetArray()) {
                        const std::string dn = nameOf(disp, "display");
                        // A missing or non-string type counts as an image. Types other than image
                        // and boundingBox need only a name here.
                        const std::string type = disp.HasMember("type") && disp["type"].IsString()
                                                     ? disp["type"].GetString() : "image";
                        if (type == "boundingBox") {
                            // Vertices are a flat x, y list, so 6 numbers make the smallest shape,
                            // a triangle, and an odd count such as 7 would leave half a point. The
                            // tests run in this order because Size and Begin need an array.
                            const bool ok = disp.HasMember("vertices") && disp["vertices"].IsArray() &&
                                            disp["vertices"].Size() >= 6 && disp["vertices"].Size() % 2 == 0 &&
                                            std::all_of(disp["vertices"].Begin(), disp["vertices"].End(),
                                                        [](const Value& v) { return v.IsNumber(); });
                            if (!ok)
                                throw Error(source, an + "bounding box \"" + dn +
                                                        "\": \"vertices\" must be at least three x, y pairs");
                        } else if (type == "image") {
                            // A display name may omit the extension: "hand" matches a part called
                            // "hand" or "hand.png".
                            if (!parts.count(dn) && !parts.count(dn + ".png"))
                                throw Error(source, an + "display \"" + dn + "\" (slot \"" + slot +
                                                        "\") is not a part in parts/");
                        }
                    }
                }
            }
        }
        if (const Value* anims = list("animation")) {
            for (const auto& a : anims->GetArray()) {
                const std::string name = nameOf(a, "animation");
                // Bones and slots get the same test, so the loop pairs each key with the set it
                // must match and the word used in messages. An animation may leave out either
                // list.
                for (const auto& [key, known, what] :
                     {std::tuple<const char*, const std::set<std::string>*, const char*>{"bone", &bones, "bone"},
                      {"slot", &slots, "slot"}}) {
                    if (!a.HasMember(key))
                        continue;
                    if (!a[key].IsArray())
                        throw Error(source, an + "animation \"" + name + "\": \"" + key + "\" must be an array");
                    for (const auto& t : a[key].GetArray()) {
                        const std::string tn = nameOf(t, what);
                        if (!known->count(tn))
                            throw Error(source, an + "animation \"" + name + "\" moves " + what + " \"" + tn +
                                                    "\", which does not exist");
                    }
                }
            }
        }
    }
}

}  // namespace assetgen
