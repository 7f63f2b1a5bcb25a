#include "armature/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <rapidjson/document.h>

#include "platform/JsonReader.h"

namespace engine::armature {

using rapidjson::Value;

AffineTransform turnedAxes(float rotation, float skew, float scaleX, float scaleY)
{
    if (skew == 0) return AffineTransform::makeRotationClockwise(rotation).scaled(scaleX, scaleY);
    const float rx = degToRad(rotation), ry = degToRad(rotation + skew);
    return {scaleX * std::cos(rx), -scaleX * std::sin(rx), scaleY * std::sin(ry), scaleY * std::cos(ry), 0, 0};
}

AffineTransform TransformData::toAffine() const
{
    AffineTransform t = AffineTransform::makeTranslation(x, y);
    if (rotation != 0 || skew != 0 || scaleX != 1 || scaleY != 1) t = t.concat(turnedAxes(rotation, skew, scaleX, scaleY));
    return t;
}

int ArmatureData::boneIndex(const std::string& bone) const
{
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone) return static_cast<int>(i);
    return -1;
}

int ArmatureData::slotIndex(const std::string& slot) const
{
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slot) return static_cast<int>(i);
    return -1;
}

const MovementData* ArmatureData::movement(const std::string& name) const
{
    for (const MovementData& m : movements)
        if (m.name == name) return &m;
    return nullptr;
}

namespace {

const Value* member(const Value& object, const char* key)
{
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

float number(const Value& object, const char* key, float fallback)
{
    const Value* v = member(object, key);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : fallback;
}

std::string text(const Value& object, const char* key)
{
    const Value* v = member(object, key);
    return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// An array member, or null (absent or not an array).
const Value* array(const Value& object, const char* key)
{
    const Value* v = member(object, key);
    return v && v->IsArray() ? v : nullptr;
}

// The file's y grows downwards; ours grows upwards. Clockwise angles stay as they are.
TransformData readTransform(const Value& owner)
{
    TransformData t;
    const Value* v = member(owner, "transform");
    if (!v || !v->IsObject()) return t;
    t.x = number(*v, "x", 0);
    t.y = -number(*v, "y", 0);
    // skY turns the x axis, skX the y axis (clockwise on screen, as in Flash); each is 0 when left
    // out, as the editor leaves out every default, so a turn gives both.
    const float skX = number(*v, "skX", 0);
    t.rotation = number(*v, "skY", 0);
    t.skew = std::remainder(skX - t.rotation, 360.0f);  // 179 and -179 are 2 apart, not 358
    t.scaleX = number(*v, "scX", 1);
    t.scaleY = number(*v, "scY", 1);
    return t;
}

ColorData readColor(const Value* v)
{
    ColorData c;
    if (!v || !v->IsObject()) return c;
    auto percent = [&](const char* key) { return std::clamp(number(*v, key, 100) / 100.0f, 0.0f, 1.0f); };
    c.r = percent("rM");
    c.g = percent("gM");
    c.b = percent("bM");
    c.a = percent("aM");
    return c;
}

class Parser {
public:
    Parser(float fileFrameRate, std::vector<std::string>& problems) : _fileFrameRate(fileFrameRate), _problems(problems) {}

    bool armature(const Value& a, ArmatureData& out)
    {
        out.name = text(a, "name");
        if (out.name.empty()) {
            _problems.push_back("an armature without a \"name\" is left out");
            return false;
        }
        _prefix = "armature \"" + out.name + "\": ";
        out.frameRate = number(a, "frameRate", _fileFrameRate);
        if (!(out.frameRate > 0)) {
            problem("frameRate must be positive; 24 used");
            out.frameRate = 24;
        }
        if (const Value* bones = array(a, "bone"))
            for (const Value& b : bones->GetArray()) bone(b, out);
        unsupportedOfBones();
        if (const Value* ik = array(a, "ik"))
            for (const Value& k : ik->GetArray()) constraint(k, out);
        if (const Value* slots = array(a, "slot"))
            for (const Value& s : slots->GetArray()) slot(s, out);
        if (const Value* skins = array(a, "skin"); skins && !skins->Empty())
            skin((*skins)[0], out);
        if (const Value* anims = array(a, "animation"))
            for (const Value& m : anims->GetArray()) movement(m, out);
        if (const Value* actions = array(a, "defaultActions"))
            for (const Value& act : actions->GetArray()) {
                std::string name = text(act, "gotoAndPlay");
                if (!name.empty()) {
                    out.defaultMovement = name;
                    break;
                }
            }
        return true;
    }

private:
    void problem(const std::string& what) { _problems.push_back(_prefix + what); }

    void bone(const Value& b, ArmatureData& out)
    {
        BoneData bone;
        bone.name = text(b, "name");
        if (bone.name.empty()) {
            problem("a bone without a \"name\" is left out");
            return;
        }
        if (out.boneIndex(bone.name) >= 0) {
            problem("bone \"" + bone.name + "\" is listed twice; the second is left out");
            return;
        }
        std::string parent = text(b, "parent");
        if (!parent.empty()) {
            bone.parent = out.boneIndex(parent);
            if (bone.parent < 0)
                problem("bone \"" + bone.name + "\": parent \"" + parent +
                        "\" is not a bone listed before it; the bone hangs from the armature");
        }
        bone.transform = readTransform(b);
        bone.length = std::max(0.0f, number(b, "length", 0));
        auto isFalse = [&](const char* key) {
            const Value* v = member(b, key);
            return v && v->IsFalse();
        };
        bone.inheritRotation = !isFalse("inheritRotation");
        bone.inheritScale = !isFalse("inheritScale");
        if (isFalse("inheritTranslation")) _notInheriting["inheritTranslation"].push_back(bone.name);
        out.bones.push_back(std::move(bone));
    }

    void constraint(const Value& k, ArmatureData& out)
    {
        IkData ik;
        ik.name = text(k, "name");
        std::string what = "ik \"" + ik.name + "\": ";
        ik.bone = out.boneIndex(text(k, "bone"));
        ik.target = out.boneIndex(text(k, "target"));
        if (ik.bone < 0 || ik.target < 0) {
            problem(what + "\"bone\" and \"target\" must name bones; left out");
            return;
        }
        ik.chain = clampToInt(number(k, "chain", 0));
        if (ik.chain != 0 && ik.chain != 1) {
            problem(what + "a chain of " + std::to_string(ik.chain) + " bones is not supported; left out");
            return;
        }
        if (ik.chain == 1 && out.bones[static_cast<std::size_t>(ik.bone)].parent < 0) {
            problem(what + "a chain of one needs a bone with a parent; left out");
            return;
        }
        if (ik.target == ik.bone || (ik.chain == 1 && ik.target == out.bones[static_cast<std::size_t>(ik.bone)].parent)) {
            problem(what + "the target is a bone of the chain; left out");
            return;
        }
        const Value* bend = member(k, "bendPositive");
        ik.bendPositive = !(bend && bend->IsFalse());
        ik.weight = std::clamp(number(k, "weight", 1), 0.0f, 1.0f);
        out.ik.push_back(ik);
    }

    // What the bones use that is not supported, one line each: nothing is dropped without a word.
    void unsupportedOfBones()
    {
        for (const auto& [key, names] : _notInheriting)
            problem(std::string(key) + " false is not supported (the bone follows its parent): " + quoted(names));
        _notInheriting.clear();
    }

    static std::string quoted(const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
        return out;
    }

    void slot(const Value& s, ArmatureData& out)
    {
        SlotData slot;
        slot.name = text(s, "name");
        if (slot.name.empty()) {
            problem("a slot without a \"name\" is left out");
            return;
        }
        if (out.slotIndex(slot.name) >= 0) {
            problem("slot \"" + slot.name + "\" is listed twice; the second is left out");
            return;
        }
        std::string parent = text(s, "parent");
        slot.bone = out.boneIndex(parent);
        if (slot.bone < 0) {
            problem("slot \"" + slot.name + "\": parent \"" + parent + "\" is not a bone; slot left out");
            return;
        }
        slot.displayIndex = clampToInt(number(s, "displayIndex", 0));
        slot.color = readColor(member(s, "color"));
        slot.additive = text(s, "blendMode") == "add";
        out.slots.push_back(std::move(slot));
    }

    void skin(const Value& skin, ArmatureData& out)
    {
        const Value* slots = array(skin, "slot");
        if (!slots) return;
        for (const Value& ss : slots->GetArray()) {
            std::string name = text(ss, "name");
            int index = out.slotIndex(name);
            if (index < 0) {
                problem("skin names slot \"" + name + "\", which is not in \"slot\"; left out");
                continue;
            }
            SlotData& slot = out.slots[static_cast<std::size_t>(index)];
            if (const Value* displays = array(ss, "display"))
                for (const Value& d : displays->GetArray()) slot.displays.push_back(display(d, slot.name));
        }
    }

    // Always returns a display, so the indices of the slot's later displays stay right; one that
    // cannot be used shows nothing.
    DisplayData display(const Value& d, const std::string& slot)
    {
        DisplayData out;
        out.name = text(d, "name");
        out.transform = readTransform(d);
        std::string type = text(d, "type");
        if (type.empty() || type == "image") return out;
        if (type == "armature") {
            out.type = DisplayData::Type::Armature;
            if (const Value* actions = array(d, "actions"))
                for (const Value& act : actions->GetArray())
                    if (out.movement.empty()) out.movement = text(act, "gotoAndPlay");
            if (out.name.empty()) problem("slot \"" + slot + "\": an armature display without a \"name\" shows nothing");
            return out;
        }
        if (type != "boundingBox") {
            problem("slot \"" + slot + "\": display \"" + out.name + "\" of type \"" + type + "\" is not supported");
            out.name.clear();
            return out;
        }
        out.type = DisplayData::Type::BoundingBox;
        std::string subType = text(d, "subType");
        if (subType.empty() || subType == "polygon") {
            const Value* v = array(d, "vertices");
            bool ok = v && v->Size() >= 6 && v->Size() % 2 == 0;
            if (ok)
                for (const Value& n : v->GetArray()) ok = ok && n.IsNumber();
            if (!ok) {
                problem("slot \"" + slot + "\": bounding box \"" + out.name +
                        "\" needs \"vertices\" of at least three x, y pairs; left out");
                return out;
            }
            for (rapidjson::SizeType i = 0; i < v->Size(); i += 2)
                out.vertices.emplace_back(static_cast<float>((*v)[i].GetDouble()),
                                          -static_cast<float>((*v)[i + 1].GetDouble()));
        } else if (subType == "rectangle" || subType == "ellipse") {
            float w = number(d, "width", 0) * 0.5f, h = number(d, "height", 0) * 0.5f;
            if (!(w > 0 && h > 0)) {
                problem("slot \"" + slot + "\": bounding box \"" + out.name + "\" needs a width and a height; left out");
                return out;
            }
            if (subType == "rectangle") {
                out.vertices = {Vec2(-w, -h), Vec2(w, -h), Vec2(w, h), Vec2(-w, h)};
            } else {
                constexpr int kSides = 16;
                for (int i = 0; i < kSides; ++i) {
                    float a = 2 * kPi * static_cast<float>(i) / kSides;
                    out.vertices.emplace_back(w * std::cos(a), h * std::sin(a));
                }
            }
        } else {
            problem("slot \"" + slot + "\": bounding box \"" + out.name + "\" has unknown subType \"" + subType + "\"");
        }
        return out;
    }

    // Keys last `duration` frames each; a null tweenEasing is a step, and so is an absent one where
    // `tweenByDefault` is false (the 5.0 layout).
    template <typename T, typename Read>
    std::vector<KeyFrame<T>> keys(const Value& owner, const char* key, float frameRate, Read read,
                                  bool tweenByDefault = true)
    {
        std::vector<KeyFrame<T>> out;
        const Value* frames = array(owner, key);
        if (!frames) return out;
        float frame = 0;
        out.reserve(frames->Size());
        for (const Value& f : frames->GetArray()) {
            KeyFrame<T> k;
            float duration = std::max(0.0f, number(f, "duration", 1));
            k.start = frame / frameRate;
            k.duration = duration / frameRate;
            const Value* easing = member(f, "tweenEasing");
            k.tween = easing ? !easing->IsNull() : (tweenByDefault || member(f, "curve"));
            if (const Value* curve = member(f, "curve")) {
                bool ok = curve->IsArray() && curve->Size() == 4;
                for (rapidjson::SizeType i = 0; ok && i < 4; ++i) ok = (*curve)[i].IsNumber();
                if (ok) {
                    k.curved = true;
                    for (rapidjson::SizeType i = 0; i < 4; ++i) k.curve[i] = static_cast<float>((*curve)[i].GetDouble());
                    // The x of both control points within 0..1 keeps the curve a function of time.
                    k.curve[0] = std::clamp(k.curve[0], 0.0f, 1.0f);
                    k.curve[2] = std::clamp(k.curve[2], 0.0f, 1.0f);
                } else {
                    _curves = true;
                }
            }
            k.value = read(f);
            out.push_back(k);
            frame += duration;
        }
        return out;
    }

    template <typename T>
    static float lengthOf(const std::vector<KeyFrame<T>>& keys)
    {
        return keys.empty() ? 0 : keys.back().start + keys.back().duration;
    }

    // One part of each key's value, with the key's timing and easing.
    template <typename From, typename Part>
    static auto part(const std::vector<KeyFrame<From>>& keys, Part get)
    {
        std::vector<KeyFrame<decltype(get(keys.front().value))>> out(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            out[i].start = keys[i].start;
            out[i].duration = keys[i].duration;
            out[i].tween = keys[i].tween;
            out[i].curved = keys[i].curved;
            std::copy(std::begin(keys[i].curve), std::end(keys[i].curve), out[i].curve);
            out[i].value = get(keys[i].value);
        }
        return out;
    }

    // Angles tween the way each key's "clockwise" says: absent or 0 the shorter way round, n > 0
    // clockwise (growing) with n - 1 whole turns more, n < 0 the other way. The values are unwound
    // so that a straight tween between them turns so.
    static void turnAsTold(std::vector<KeyFrame<float>>& keys, const Value& frames)
    {
        for (std::size_t i = 1; i < keys.size() && i < frames.Size(); ++i) {
            const float from = keys[i - 1].value;
            float& to = keys[i].value;
            const int clockwise = clampToInt(number(frames[static_cast<rapidjson::SizeType>(i - 1)], "clockwise", 0));
            if (clockwise == 0) {
                to = from + std::remainder(to - from, 360.0f);
            } else if (clockwise > 0) {
                if (to < from) to += 360.0f * std::ceil((from - to) / 360.0f);
                to += 360.0f * static_cast<float>(std::min(clockwise, 100) - 1);
            } else {
                if (to > from) to -= 360.0f * std::ceil((to - from) / 360.0f);
                to -= 360.0f * static_cast<float>(-std::max(clockwise, -100) - 1);
            }
        }
    }

    void movement(const Value& m, ArmatureData& out)
    {
        MovementData mv;
        mv.name = text(m, "name");
        if (mv.name.empty()) {
            problem("an animation without a \"name\" is left out");
            return;
        }
        if (out.movement(mv.name)) {
            problem("animation \"" + mv.name + "\" is listed twice; the second is left out");
            return;
        }
        const float fps = out.frameRate;
        mv.playTimes = clampToInt(number(m, "playTimes", 1), 1);
        if (mv.playTimes < 0) {
            problem("animation \"" + mv.name + "\": playTimes must not be negative; 1 used");
            mv.playTimes = 1;
        }
        float longest = 0;
        if (const Value* bones = array(m, "bone")) {
            for (const Value& b : bones->GetArray()) {
                std::string name = text(b, "name");
                BoneTimeline tl;
                tl.bone = out.boneIndex(name);
                if (tl.bone < 0) {
                    problem("animation \"" + mv.name + "\" moves bone \"" + name + "\", which does not exist");
                    continue;
                }
                if (array(b, "frame") && !array(b, "translateFrame") && !array(b, "rotateFrame") && !array(b, "scaleFrame")) {
                    // The 5.0 layout: one list of keys, each with a whole "transform" added to the setup pose.
                    const auto whole = keys<TransformData>(b, "frame", fps, readTransform, false);
                    tl.translate = part(whole, [](const TransformData& t) { return Vec2(t.x, t.y); });
                    tl.rotate = part(whole, [](const TransformData& t) { return t.rotation; });
                    tl.skew = part(whole, [](const TransformData& t) { return t.skew; });
                    tl.scale = part(whole, [](const TransformData& t) { return Vec2(t.scaleX, t.scaleY); });
                    turnAsTold(tl.rotate, *array(b, "frame"));
                    turnAsTold(tl.skew, *array(b, "frame"));
                } else {
                    tl.translate = keys<Vec2>(b, "translateFrame", fps, [](const Value& f) {
                        return Vec2(number(f, "x", 0), -number(f, "y", 0));
                    });
                    tl.rotate = keys<float>(b, "rotateFrame", fps, [](const Value& f) { return number(f, "rotate", 0); });
                    if (const Value* frames = array(b, "rotateFrame")) {
                        turnAsTold(tl.rotate, *frames);
                        for (const Value& f : frames->GetArray())
                            if (member(f, "skew")) {
                                tl.skew = keys<float>(b, "rotateFrame", fps, [](const Value& k) { return number(k, "skew", 0); });
                                turnAsTold(tl.skew, *frames);
                                break;
                            }
                    }
                    tl.scale = keys<Vec2>(b, "scaleFrame", fps, [](const Value& f) {
                        return Vec2(number(f, "x", 1), number(f, "y", 1));
                    });
                }
                if (std::all_of(tl.skew.begin(), tl.skew.end(), [](const KeyFrame<float>& k) { return k.value == 0; }))
                    tl.skew.clear();
                longest = std::max({longest, lengthOf(tl.translate), lengthOf(tl.rotate), lengthOf(tl.scale)});
                mv.bones.push_back(std::move(tl));
            }
        }
        if (const Value* slots = array(m, "slot")) {
            for (const Value& s : slots->GetArray()) {
                std::string name = text(s, "name");
                SlotTimeline tl;
                tl.slot = out.slotIndex(name);
                if (tl.slot < 0) {
                    problem("animation \"" + mv.name + "\" changes slot \"" + name + "\", which does not exist");
                    continue;
                }
                if (array(s, "frame") && !array(s, "colorFrame") && !array(s, "displayFrame")) {
                    // The 5.0 layout: each key with its "color" and its "displayIndex".
                    tl.color = keys<ColorData>(
                        s, "frame", fps, [](const Value& f) { return readColor(member(f, "color")); }, false);
                    tl.display = keys<int>(s, "frame", fps,
                                           [](const Value& f) { return clampToInt(number(f, "displayIndex", 0)); });
                } else {
                    tl.color = keys<ColorData>(s, "colorFrame", fps, [](const Value& f) { return readColor(member(f, "value")); });
                    tl.display = keys<int>(s, "displayFrame", fps,
                                           [](const Value& f) { return clampToInt(number(f, "value", 0)); });
                }
                longest = std::max({longest, lengthOf(tl.color), lengthOf(tl.display)});
                mv.slots.push_back(std::move(tl));
            }
        }
        if (_curves)
            problem("animation \"" + mv.name + "\": a \"curve\" other than four control values plays as linear");
        _curves = false;
        std::vector<std::string> ignored;
        for (const char* key : {"ffd", "zOrder", "ik", "frame"})
            if (const Value* timeline = array(m, key); timeline && !timeline->Empty()) ignored.push_back(key);
        if (!ignored.empty())
            problem("animation \"" + mv.name + "\": timelines not supported and ignored: " + quoted(ignored));
        const Value* duration = member(m, "duration");
        mv.duration = duration && duration->IsNumber() ? std::max(0.0f, static_cast<float>(duration->GetDouble())) / fps
                                                       : longest;
        out.movements.push_back(std::move(mv));
    }

    float _fileFrameRate;
    std::vector<std::string>& _problems;
    std::string _prefix;
    std::map<std::string, std::vector<std::string>> _notInheriting;  // by member name
    bool _curves = false;
};

// Times are sums of frame steps; a key is reached when the time is within this of its start.
constexpr float kKeyEpsilon = 1e-4f;

template <typename T>
const KeyFrame<T>* keyAt(const std::vector<KeyFrame<T>>& keys, float t, float& fraction)
{
    // Timelines are short; a backwards scan finds the key that started last.
    std::size_t i = keys.size();
    while (i > 1 && keys[i - 1].start > t + kKeyEpsilon) --i;
    const KeyFrame<T>& k = keys[i - 1];
    fraction = 0;
    if (k.tween && i < keys.size() && k.duration > 0) fraction = std::clamp((t - k.start) / k.duration, 0.0f, 1.0f);
    if (k.curved && fraction > 0) fraction = easeByCurve(k.curve, fraction);
    return &k;
}

}  // namespace

float easeByCurve(const float curve[4], float fraction)
{
    auto bezier = [](float p1, float p2, float t) {
        float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // x(t) rises from 0 to 1 (its control points lie within 0..1): find t where it meets the fraction.
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) / 2;
        (bezier(curve[0], curve[2], mid) < fraction ? lo : hi) = mid;
    }
    return bezier(curve[1], curve[3], (lo + hi) / 2);
}

bool parseSkeleton(const std::string& json, SkeletonFile& out, std::vector<std::string>& problems)
{
    rapidjson::Document doc;
    JsonError error;
    if (!parseJson(json, doc, error)) {
        problems.insert(problems.begin(), (error.tooDeep ? "refused: " : "not JSON: ") + error.message + " at offset " +
                                              std::to_string(error.offset));
        return false;
    }
    const Value* armatures = array(doc, "armature");
    if (!armatures || armatures->Empty()) {
        problems.insert(problems.begin(), "no \"armature\" list");
        return false;
    }
    float frameRate = number(doc, "frameRate", 24);
    if (!(frameRate > 0)) frameRate = 24;
    // Before 5.0 a file could give every pose in the armature's space instead of the parent's
    // ("isGlobal", on by default up to 4.5).
    const Value* global = member(doc, "isGlobal");
    const std::string version = text(doc, "version");
    if ((global && (global->IsTrue() || (global->IsNumber() && global->GetDouble() != 0))) ||
        (!global && !version.empty() && std::atof(version.c_str()) < 5))
        problems.push_back("poses in the armature's space (\"isGlobal\", before 5.0) are not supported; "
                           "they are read as relative to the parent");
    Parser parser(frameRate, problems);
    for (const Value& a : armatures->GetArray()) {
        ArmatureData data;
        if (parser.armature(a, data)) out.armatures.push_back(std::move(data));
    }
    if (out.armatures.empty()) {
        problems.insert(problems.begin(), "no usable armature");
        return false;
    }
    return true;
}

Vec2 sampleTimeline(const std::vector<KeyFrame<Vec2>>& keys, float t, const Vec2& fallback)
{
    if (keys.empty()) return fallback;
    float f;
    const KeyFrame<Vec2>* k = keyAt(keys, t, f);
    if (f == 0) return k->value;
    const Vec2& b = (k + 1)->value;
    return k->value + (b - k->value) * f;
}

float sampleTimeline(const std::vector<KeyFrame<float>>& keys, float t, float fallback)
{
    if (keys.empty()) return fallback;
    float f;
    const KeyFrame<float>* k = keyAt(keys, t, f);
    if (f == 0) return k->value;
    return k->value + ((k + 1)->value - k->value) * f;
}

ColorData sampleTimeline(const std::vector<KeyFrame<ColorData>>& keys, float t, const ColorData& fallback)
{
    if (keys.empty()) return fallback;
    float f;
    const KeyFrame<ColorData>* k = keyAt(keys, t, f);
    if (f == 0) return k->value;
    const ColorData& a = k->value;
    const ColorData& b = (k + 1)->value;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

int sampleTimeline(const std::vector<KeyFrame<int>>& keys, float t, int fallback)
{
    if (keys.empty()) return fallback;
    std::size_t i = keys.size();
    while (i > 1 && keys[i - 1].start > t + kKeyEpsilon) --i;
    return keys[i - 1].value;
}

}  // namespace engine::armature
