/*
 * Turns layout JSON into a node tree or a timeline. The file functions read the text and pass it
 * to the string functions, which parse and check the document, then hand "root" to a NodeBuilder
 * or "timeline" to a TimelineBuilder. The builders walk the JSON through small helpers that return
 * false for an absent or unusable member, so the caller keeps the default and goes on. Only a
 * document that is no layout yields a null tree, and the timeline functions answer that case with
 * an empty timeline. Each call parses the text anew, so a tree and a timeline from one file share
 * nothing.
 */
#include "ui/LayoutLoader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/FileUtils.h"
#include "platform/JsonReader.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Panel.h"
#include "ui/Text.h"

namespace engine::ui {

namespace {

using Value = rapidjson::Value;

// Declared apart from its definition because GCC takes an attribute in this place only on a
// declaration. With it the compiler checks the arguments from the second on against the format
// string in the first.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    // vsnprintf bounds the write, so a longer message is cut to 511 characters and its terminator.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// Reads the whole document; false after one log line.
bool parseDocument(const std::string& json, const std::string& source, rapidjson::Document& doc)
{
    JsonError error;
    if (!parseJson(json, doc, error)) {
        std::size_t offset = std::min<std::size_t>(error.offset, json.size());
        long line = 1 + std::count(json.begin(), json.begin() + static_cast<long>(offset), '\n');
        if (error.tooDeep)
            ENGINE_LOG("LayoutLoader: %s is %s (line %ld); no layout has that, so it is not loaded", source.c_str(),
                       error.message.c_str(), line);
        else
            ENGINE_LOG("LayoutLoader: %s does not parse (line %ld): %s", source.c_str(), line, error.message.c_str());
        return false;
    }
    // Must come before any HasMember call, which rapidjson allows only on an object. The callers
    // rely on it too, as they look up "root" and "timeline" without testing the document again.
    if (!doc.IsObject()) {
        ENGINE_LOG("LayoutLoader: %s is not a layout: the document must be a JSON object", source.c_str());
        return false;
    }
    // A wrong version is only logged and does not stop the load.
    if (doc.HasMember("version") && !(doc["version"].IsInt() && doc["version"].GetInt() == 1))
        ENGINE_LOG("LayoutLoader: %s: \"version\" should be 1; read as version 1", source.c_str());
    return true;
}

bool readFile(const std::string& file, std::string& out)
{
    out = FileUtils::getInstance()->getStringFromFile(file);
    if (out.empty()) {
        ENGINE_LOG("LayoutLoader: cannot read layout %s (missing or empty)", file.c_str());
        return false;
    }
    return true;
}

// The length must match exactly, so [1, 2, 3] is refused where a pair is wanted. On false `out`
// may be partly written: [1, "x"] stores the 1 before it fails. Callers therefore read it only
// after true.
bool numberArray(const Value& v, unsigned n, float* out)
{
    if (!v.IsArray() || v.Size() != n) return false;
    for (unsigned i = 0; i < n; ++i) {
        if (!v[i].IsNumber()) return false;
        out[i] = static_cast<float>(v[i].GetDouble());
    }
    return true;
}

// Fills a local array first, so `out` is untouched unless all three components are numbers in
// range.
bool colorArray(const Value& v, Color3B& out)
{
    float c[3];
    if (!numberArray(v, 3, c)) return false;
    for (float x : c)
        if (x < 0 || x > 255) return false;
    out = Color3B(static_cast<uint8_t>(std::lround(c[0])), static_cast<uint8_t>(std::lround(c[1])),
                  static_cast<uint8_t>(std::lround(c[2])));
    return true;
}

bool byteValue(const Value& v, uint8_t& out)
{
    if (!v.IsNumber() || v.GetDouble() < 0 || v.GetDouble() > 255) return false;
    out = static_cast<uint8_t>(std::lround(v.GetDouble()));
    return true;
}

// Builds one node for each JSON object and its children by recursion. It keeps a reference to the
// source name, not a copy, so that string must outlive the builder; createNodeFromString uses it
// as a temporary within one expression.
class NodeBuilder {
public:
    explicit NodeBuilder(const std::string& source) : _source(source) {}

    // Creates the node by type, applies the shared members, then builds the children, so a child
    // is complete before its parent adds it. `path` grows with each level, as in
    // "root/children[2]", and locates nodes without a name in the log. The recursion goes as deep
    // as the JSON nests, and parseDocument has already refused text that parseJson reports as too
    // deep.
    Node* build(const Value& json, const std::string& path)
    {
        if (!json.IsObject()) {
            log(path, "a node must be a JSON object; left out");
            return nullptr;
        }
        std::string name;
        if (json.HasMember("name")) {
            if (json["name"].IsString())
                name = json["name"].GetString();
            else
                log(path, "\"name\" must be a string; ignored");
        }
        std::string where = name.empty() ? "node at " + path : "node \"" + name + "\"";

        std::string type = "Node";
        if (json.HasMember("type")) {
            if (json["type"].IsString())
                type = json["type"].GetString();
            else
                log(where, "\"type\" must be a string; built as a plain Node");
        }

        // Every branch below assigns `node`. An unknown type becomes a plain Node instead of being
        // dropped, so its position, name and children still take effect.
        Node* node = nullptr;
        if (type == "Node") {
            node = Node::create();
        } else if (type == "Sprite") {
            node = sprite(json, where);
        } else if (type == "ImageView") {
            node = imageView(json, name, where);
        } else if (type == "Button") {
            node = button(json, name, where);
        } else if (type == "CheckBox") {
            node = checkBox(json, name, where);
        } else if (type == "Text") {
            node = text(json, Text::create(), name, where, true);
        } else if (type == "TextBMFont") {
            node = text(json, TextBMFont::create(), name, where, false);
        } else if (type == "Panel") {
            node = panel(json, where);
        } else {
            log(where, format("unknown type \"%s\"; built as a plain Node", type.c_str()));
            node = Node::create();
        }
        node->setName(name);
        // Runs after the type's own members so that a given "size" replaces the size a loaded
        // picture gave the widget. The last argument is true for the types whose size comes from
        // their content, and "size" is not applied to them.
        common(json, node, where, type == "Sprite" || type == "Text" || type == "TextBMFont");

        if (json.HasMember("children")) {
            const Value& children = json["children"];
            if (!children.IsArray()) {
                log(where, "\"children\" must be an array; ignored");
            } else {
                for (unsigned i = 0; i < children.Size(); ++i) {
                    Node* child = build(children[i], path + "/children[" + std::to_string(i) + "]");
                    // An entry that is not an object gives null and is skipped; the others are
                    // added in file order.
                    if (child) node->addChild(child);
                }
            }
        }
        return node;
    }

private:
    void log(const std::string& where, const std::string& problem) const
    {
        ENGINE_LOG("LayoutLoader: %s: %s: %s", _source.c_str(), where.c_str(), problem.c_str());
    }

    // A picture named by "file" or "frame" in `v`; false (logged) when absent, ill-typed or missing.
    bool picture(const Value& v, const std::string& where, const char* what, std::string& name, PictureSource& source)
    {
        if (!v.IsObject()) {
            log(where, format("%s must be { \"file\": ... } or { \"frame\": ... }; left out", what));
            return false;
        }
        // "frame" wins when both members are present. For a Sprite or ImageView `v` is the node
        // object itself, for a Button or CheckBox the nested object of one picture.
        const char* key = v.HasMember("frame") ? "frame" : v.HasMember("file") ? "file" : nullptr;
        if (!key) {
            log(where, format("%s names no \"file\" or \"frame\"; left out", what));
            return false;
        }
        if (!v[key].IsString()) {
            log(where, format("%s: \"%s\" must be a string; left out", what, key));
            return false;
        }
        name = v[key].GetString();
        source = std::string(key) == "frame" ? PictureSource::Frame : PictureSource::File;
        // Only a file name is tested as a path; a frame name goes straight to the lookup. The test
        // comes before pictureExists, so a refused path is not looked up at all.
        if (source == PictureSource::File && !FileUtils::getInstance()->isResourcePath(name, _source)) return false;
        // Looking the picture up here lets the log line name the node and the role of the picture,
        // and the caller loads only after true. `name` is already written when this fails, so it
        // means nothing after false.
        if (!pictureExists(name, source)) {
            log(where, format("%s %s \"%s\" not found; built without it", what,
                              source == PictureSource::Frame ? "sprite frame" : "picture file", name.c_str()));
            return false;
        }
        return true;
    }

    bool font(const Value& json, const std::string& where, std::string& out)
    {
        if (!json.HasMember("font")) return false;
        if (!json["font"].IsString()) {
            log(where, "\"font\" must be a string; no font");
            return false;
        }
        out = json["font"].GetString();
        // `out` already holds the name when either test fails, so callers must go by the result
        // and not by whether the string is empty.
        if (!FileUtils::getInstance()->isResourcePath(out, _source)) return false;
        if (!FileUtils::getInstance()->isFileExist(out)) {
            log(where, format("font file \"%s\" not found; built without it", out.c_str()));
            return false;
        }
        return true;
    }

    // False covers both an absent member, which is silent, and one of the wrong type, which is
    // logged; `out` is written only on true. Callers rely on this to leave the node's own default
    // in place and to reuse one variable for several flags.
    bool flag(const Value& json, const char* key, const std::string& where, bool& out)
    {
        if (!json.HasMember(key)) return false;
        if (!json[key].IsBool()) {
            log(where, format("\"%s\" must be true or false; ignored", key));
            return false;
        }
        out = json[key].GetBool();
        return true;
    }

    bool string(const Value& json, const char* key, const std::string& where, std::string& out)
    {
        if (!json.HasMember(key)) return false;
        if (!json[key].IsString()) {
            log(where, format("\"%s\" must be a string; ignored", key));
            return false;
        }
        out = json[key].GetString();
        return true;
    }

    bool color(const Value& json, const char* key, const std::string& where, Color3B& out)
    {
        if (!json.HasMember(key)) return false;
        if (!colorArray(json[key], out)) {
            log(where, format("\"%s\" must be [r, g, b] with 0-255 components; ignored", key));
            return false;
        }
        return true;
    }

    Node* sprite(const Value& json, const std::string& where)
    {
        std::string name;
        PictureSource source;
        // Tested before calling picture so that a Sprite without a picture gets its own message.
        // Each failure still returns an empty Sprite, which keeps the node's place and its
        // children in the tree.
        if (!json.HasMember("file") && !json.HasMember("frame")) {
            log(where, "a Sprite names no \"file\" or \"frame\"; built empty");
            return Sprite::create();
        }
        if (!picture(json, where, "picture", name, source)) return Sprite::create();
        if (source == PictureSource::Frame) return Sprite::createWithSpriteFrameName(name);
        return Sprite::create(name);
    }

    Node* imageView(const Value& json, const std::string& nodeName, const std::string& where)
    {
        ImageView* view = ImageView::create();
        // The name is set before loading because ImageView::loadTexture puts getName() into the
        // label it hands to makePicture. build sets the same name again afterwards, which serves
        // the types that are not given it here.
        view->setName(nodeName);
        std::string name;
        PictureSource source;
        if (json.HasMember("file") || json.HasMember("frame")) {
            if (picture(json, where, "picture", name, source)) view->loadTexture(name, source);
        }
        return view;
    }

    Node* button(const Value& json, const std::string& nodeName, const std::string& where)
    {
        Button* b = Button::create();
        b->setName(nodeName);
        // One name and source pair serves all three pictures, since each load directly follows the
        // picture call that filled them. Only "normal" is logged when absent; the other two are
        // optional.
        std::string name;
        PictureSource source;
        if (!json.HasMember("normal"))
            log(where, "a Button needs a \"normal\" picture; built without one");
        else if (picture(json["normal"], where, "normal picture", name, source))
            b->loadTextureNormal(name, source);
        if (json.HasMember("pressed") && picture(json["pressed"], where, "pressed picture", name, source))
            b->loadTexturePressed(name, source);
        if (json.HasMember("disabled") && picture(json["disabled"], where, "disabled picture", name, source))
            b->loadTextureDisabled(name, source);
        std::string title, fnt;
        // The result is not needed: without a usable "title" the string stays as constructed, and
        // the font message below is not given.
        string(json, "title", where, title);
        Color3B titleColor;
        if (color(json, "titleColor", where, titleColor)) b->setTitleColor(titleColor);
        bool hasFont = font(json, where, fnt);
        // Tests for the member and not hasFont, because font has already logged one that is
        // ill-typed or not found and a second line would mislead.
        if (!title.empty() && !json.HasMember("font")) log(where, "a title needs a \"font\"; no title shown");
        if (hasFont) b->setTitleFontName(fnt);
        b->setTitleText(title);
        bool enabled = true;
        if (flag(json, "enabled", where, enabled)) b->setEnabled(enabled);
        return b;
    }

    Node* checkBox(const Value& json, const std::string& nodeName, const std::string& where)
    {
        CheckBox* c = CheckBox::create();
        c->setName(nodeName);
        std::string name;
        PictureSource source;
        if (!json.HasMember("background"))
            log(where, "a CheckBox needs a \"background\" picture; built without one");
        else if (picture(json["background"], where, "background picture", name, source))
            c->loadTextureBackground(name, source);
        if (json.HasMember("cross") && picture(json["cross"], where, "cross picture", name, source))
            c->loadTextureCross(name, source);
        // The initial value is never applied: each setter runs only after flag has stored a value
        // from the file, so an absent member leaves the CheckBox's own state.
        bool value = false;
        if (flag(json, "selected", where, value)) c->setSelected(value);
        if (flag(json, "enabled", where, value)) c->setEnabled(value);
        return c;
    }

    // Serves both text types on a node the caller has created. `wraps` is false for TextBMFont,
    // whose "maxWidth" and "align" are then skipped without a log line.
    Node* text(const Value& json, Text* t, const std::string& nodeName, const std::string& where, bool wraps)
    {
        t->setName(nodeName);
        std::string s, fnt;
        if (string(json, "text", where, s)) t->setString(s);
        if (wraps) {
            if (json.HasMember("maxWidth")) {
                const Value& w = json["maxWidth"];
                if (w.IsNumber() && w.GetDouble() >= 0)
                    t->setMaxLineWidth(static_cast<float>(w.GetDouble()));
                else
                    log(where, "\"maxWidth\" must be a number >= 0; ignored");
            }
            std::string align;
            if (string(json, "align", where, align)) {
                if (align == "left")
                    t->setTextHorizontalAlignment(TextHAlignment::LEFT);
                else if (align == "center")
                    t->setTextHorizontalAlignment(TextHAlignment::CENTER);
                else if (align == "right")
                    t->setTextHorizontalAlignment(TextHAlignment::RIGHT);
                else
                    log(where, format("\"align\" must be \"left\", \"center\" or \"right\", not \"%s\"; left",
                                      align.c_str()));
            }
        }
        if (!json.HasMember("font"))
            log(where, "a text needs a \"font\"; built without one");
        else if (font(json, where, fnt))
            t->setFontName(fnt);
        return t;
    }

    // Takes no node name, unlike the widgets above, since it loads no picture; build names the
    // Panel afterwards. "backgroundOpacity" has no visible effect without "backgroundColor",
    // because Panel draws its background only once a colour has been set.
    Node* panel(const Value& json, const std::string& where)
    {
        Panel* p = Panel::create();
        Color3B c;
        if (color(json, "backgroundColor", where, c)) p->setBackgroundColor(c);
        if (json.HasMember("backgroundOpacity")) {
            uint8_t o;
            if (byteValue(json["backgroundOpacity"], o))
                p->setBackgroundOpacity(o);
            else
                log(where, "\"backgroundOpacity\" must be a number from 0 to 255; ignored");
        }
        bool clip = false;
        if (flag(json, "clip", where, clip)) p->setClippingEnabled(clip);
        return p;
    }

    // Applies the members that all types share. Each one stands alone: a bad one is logged and the
    // rest still apply. `v` is scratch space for the pairs, so it must be used right after the
    // numberArray call that filled it.
    void common(const Value& json, Node* node, const std::string& where, bool sizeFromContent)
    {
        float v[2];
        if (json.HasMember("tag")) {
            if (json["tag"].IsInt())
                node->setTag(json["tag"].GetInt());
            else
                log(where, "\"tag\" must be an integer; ignored");
        }
        if (json.HasMember("anchor")) {
            if (numberArray(json["anchor"], 2, v))
                node->setAnchorPoint(Vec2(v[0], v[1]));
            else
                log(where, "\"anchor\" must be [ax, ay]; ignored");
        }
        if (json.HasMember("size")) {
            // The order of the tests matters, as v is filled only once numberArray has returned
            // true. A bad size is logged for every type, but a good one is applied only where the
            // content does not decide. On an ImageView, [200, 50] stretches the picture to 200 by
            // 50.
            if (!numberArray(json["size"], 2, v) || v[0] < 0 || v[1] < 0)
                log(where, "\"size\" must be [w, h] with w, h >= 0; ignored");
            else if (!sizeFromContent)
                node->setContentSize(Size(v[0], v[1]));
        }
        if (json.HasMember("position")) {
            if (numberArray(json["position"], 2, v))
                node->setPosition(Vec2(v[0], v[1]));
            else
                log(where, "\"position\" must be [x, y]; ignored");
        }
        if (json.HasMember("scale")) {
            const Value& s = json["scale"];
            // A single number scales both axes, so 2 means the same as [2, 2].
            if (s.IsNumber())
                node->setScale(static_cast<float>(s.GetDouble()));
            else if (numberArray(s, 2, v))
                node->setScale(v[0], v[1]);
            else
                log(where, "\"scale\" must be a number or [sx, sy]; ignored");
        }
        if (json.HasMember("rotation")) {
            if (json["rotation"].IsNumber())
                node->setRotation(static_cast<float>(json["rotation"].GetDouble()));
            else
                log(where, "\"rotation\" must be a number; ignored");
        }
        if (json.HasMember("opacity")) {
            uint8_t o;
            if (byteValue(json["opacity"], o))
                node->setOpacity(o);
            else
                log(where, "\"opacity\" must be a number from 0 to 255; ignored");
        }
        Color3B c;
        if (color(json, "color", where, c)) node->setColor(c);
        bool b = false;
        if (flag(json, "visible", where, b)) node->setVisible(b);
        if (flag(json, "flipX", where, b)) node->setFlippedX(b);
        if (flag(json, "flipY", where, b)) node->setFlippedY(b);
        // build calls this before the parent's addChild, so a child already has its z order when
        // it is added.
        if (json.HasMember("zOrder")) {
            if (json["zOrder"].IsInt())
                node->setLocalZOrder(json["zOrder"].GetInt());
            else
                log(where, "\"zOrder\" must be an integer; ignored");
        }
    }

    const std::string& _source;
};

// Builds a Timeline in three levels, build, track and keyFrame, each of which drops only its own
// bad element: a bad key frame costs that frame, a bad track that track. It refers to the source
// name without copying it, so the string must outlive the builder.
class TimelineBuilder {
public:
    explicit TimelineBuilder(const std::string& source) : _source(source) {}

    Timeline* build(const Value& json)
    {
        if (!json.IsObject()) {
            log("\"timeline\" must be an object; the timeline is empty");
            return Timeline::create({}, 0, _source);
        }
        // Stays -1 when no usable duration is given, which is distinct from an explicit 0.
        int duration = -1;
        if (json.HasMember("duration")) {
            const Value& d = json["duration"];
            // Rounds to whole frames, so 59.6 gives 60. clampToInt does the conversion because a
            // plain cast of a double beyond int's range is undefined.
            if (d.IsNumber() && d.GetDouble() >= 0)
                duration = clampToInt(std::round(d.GetDouble()));
            else
                log("\"duration\" must be a number >= 0; the last key frame is used");
        }
        std::vector<Timeline::Track> tracks;
        if (json.HasMember("tracks")) {
            const Value& list = json["tracks"];
            if (!list.IsArray()) {
                log("\"tracks\" must be an array; no tracks");
            } else {
                for (unsigned i = 0; i < list.Size(); ++i) {
                    Timeline::Track t;
                    // A track that fails may be half filled; it is a local of this pass and is
                    // dropped with it.
                    if (track(list[i], i, t)) tracks.push_back(std::move(t));
                }
            }
        }
        return Timeline::create(std::move(tracks), duration, _source);
    }

private:
    void log(const std::string& problem) const
    {
        ENGINE_LOG("LayoutLoader: %s: timeline: %s", _source.c_str(), problem.c_str());
    }

    // Fills `out` as the checks pass, so it is usable only after true. The node name is stored as
    // text and not looked up, since no tree is at hand here.
    bool track(const Value& json, unsigned index, Timeline::Track& out)
    {
        std::string where = format("track %u", index);
        if (!json.IsObject()) {
            log(where + " must be an object; skipped");
            return false;
        }
        if (!json.HasMember("node") || !json["node"].IsString()) {
            log(where + " needs \"node\", a node name; skipped");
            return false;
        }
        out.node = json["node"].GetString();
        where += " (\"" + out.node + "\")";
        std::string prop = json.HasMember("property") && json["property"].IsString() ? json["property"].GetString() : "";
        if (prop == "position") out.property = Timeline::Property::Position;
        else if (prop == "scale") out.property = Timeline::Property::Scale;
        else if (prop == "rotation") out.property = Timeline::Property::Rotation;
        else if (prop == "opacity") out.property = Timeline::Property::Opacity;
        else if (prop == "visible") out.property = Timeline::Property::Visible;
        else if (prop == "color") out.property = Timeline::Property::Color;
        else {
            log(where + format(": unknown \"property\" \"%s\"; skipped", prop.c_str()));
            return false;
        }
        if (!json.HasMember("frames") || !json["frames"].IsArray()) {
            log(where + ": \"frames\" must be an array; skipped");
            return false;
        }
        // Key frames are passed on in file order, duplicates included; nothing here sorts them.
        for (const Value& f : json["frames"].GetArray()) {
            Timeline::KeyFrame k;
            if (keyFrame(f, out.property, where, k)) out.frames.push_back(k);
        }
        // Keeps the rule that every track handed to Timeline has at least one key frame, even when
        // all entries of "frames" were refused.
        if (out.frames.empty()) {
            log(where + ": no usable key frames; skipped");
            return false;
        }
        return true;
    }

    // Packs the value of any property into the floats of k.value: two for position and scale,
    // three for colour, one for the others. On false `k` may be partly written, and track discards
    // it.
    bool keyFrame(const Value& f, Timeline::Property p, const std::string& where, Timeline::KeyFrame& k)
    {
        // Each test guards the next: HasMember needs an object and GetInt needs an int. A frame
        // written as 10.0 is refused, since rapidjson reads it as a double.
        if (!f.IsObject() || !f.HasMember("frame") || !f["frame"].IsInt() || f["frame"].GetInt() < 0) {
            log(where + ": a key frame needs \"frame\", an integer >= 0; skipped");
            return false;
        }
        k.frame = f["frame"].GetInt();
        std::string at = where + format(", key frame %d", k.frame);
        if (!f.HasMember("value")) {
            log(at + ": no \"value\"; skipped");
            return false;
        }
        const Value& v = f["value"];
        bool ok = false;
        switch (p) {
            case Timeline::Property::Position: ok = numberArray(v, 2, k.value); break;
            case Timeline::Property::Scale:
                if (v.IsNumber()) {
                    // One number fills both axes, so 1.5 is stored as 1.5, 1.5.
                    k.value[0] = k.value[1] = static_cast<float>(v.GetDouble());
                    ok = true;
                } else {
                    ok = numberArray(v, 2, k.value);
                }
                break;
            case Timeline::Property::Rotation:
                ok = v.IsNumber();
                if (ok) k.value[0] = static_cast<float>(v.GetDouble());
                break;
            case Timeline::Property::Opacity:
                // Has the range of a node's "opacity" but is not rounded: 127.5 stays 127.5 here,
                // while byteValue would make it 128.
                ok = v.IsNumber() && v.GetDouble() >= 0 && v.GetDouble() <= 255;
                if (ok) k.value[0] = static_cast<float>(v.GetDouble());
                break;
            case Timeline::Property::Visible:
                ok = v.IsBool();
                if (ok) k.value[0] = v.GetBool() ? 1.0f : 0.0f;
                break;
            case Timeline::Property::Color: {
                // Goes through colorArray, so components are checked and rounded to whole bytes
                // before they are stored as floats.
                Color3B c;
                ok = colorArray(v, c);
                if (ok) {
                    k.value[0] = c.r;
                    k.value[1] = c.g;
                    k.value[2] = c.b;
                }
                break;
            }
        }
        if (!ok) {
            log(at + ": \"value\" has the wrong form for this property; skipped");
            return false;
        }
        // Comes after the value has been accepted, and a bad "ease" costs only the ease: the key
        // frame is kept with the one it was constructed with.
        if (f.HasMember("ease")) {
            std::string e = f["ease"].IsString() ? f["ease"].GetString() : "";
            if (e == "linear") k.ease = Timeline::Ease::Linear;
            else if (e == "in") k.ease = Timeline::Ease::In;
            else if (e == "out") k.ease = Timeline::Ease::Out;
            else if (e == "inout") k.ease = Timeline::Ease::InOut;
            else if (e == "step") k.ease = Timeline::Ease::Step;
            else log(at + ": \"ease\" must be linear, in, out, inout or step; linear used");
        }
        return true;
    }

    const std::string& _source;
};

}  // namespace

Node* LayoutLoader::createNodeFromString(const std::string& json, const std::string& source)
{
    rapidjson::Document doc;
    if (!parseDocument(json, source, doc)) return nullptr;
    if (!doc.HasMember("root") || !doc["root"].IsObject()) {
        ENGINE_LOG("LayoutLoader: %s is not a layout: it has no \"root\" node object", source.c_str());
        return nullptr;
    }
    // "root" is known to be an object by now, so the null that build returns for anything else can
    // arise only for children. The builder copies names into std::string, as the document is
    // destroyed on return.
    return NodeBuilder(source).build(doc["root"], "root");
}

Timeline* LayoutLoader::createTimelineFromString(const std::string& json, const std::string& source)
{
    rapidjson::Document doc;
    if (!parseDocument(json, source, doc)) return Timeline::create({}, 0, source);
    // A layout without a timeline is not an error, so unlike a failed parse it gives the empty
    // timeline with no log line.
    if (!doc.HasMember("timeline")) return Timeline::create({}, 0, source);
    return TimelineBuilder(source).build(doc["timeline"]);
}

Node* LayoutLoader::createNode(const std::string& file)
{
    std::string json;
    if (!readFile(file, json)) return nullptr;
    // The file name doubles as the source: it heads the log lines and is passed to isResourcePath
    // with each file the layout names.
    return createNodeFromString(json, file);
}

Timeline* LayoutLoader::createTimeline(const std::string& file)
{
    std::string json;
    if (!readFile(file, json)) return Timeline::create({}, 0, file);
    return createTimelineFromString(json, file);
}

Node* findByName(Node* root, const std::string& name)
{
    // Lets the null result of a failed createNode be passed straight in.
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    return root->findDescendantByName(name);
}

}  // namespace engine::ui
