// The artists' viewers: `vortex --armature PATH_ske.json [--movement NAME]` shows a DragonBones export
// centred on a plain background, playing one movement for ever or each in turn; `vortex --font
// PATH.fnt --text TEXT` draws a text with a BMFont file. Escape quits.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Viewer.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "platform/FileUtils.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

using namespace engine;
using engine::armature::Armature;
using engine::armature::ArmatureDataManager;

namespace {

const char* const kCaptionFont = "Achievement/achievement.fnt";
const Size kDesign(480, 800);
const Size kShowArea(420, 600);     // the largest an export is shown; larger ones are scaled down
constexpr float kMinShowTime = 2.0f;  // seconds each movement plays at least, when they play in turn

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "" or why the file cannot be read.
std::string unreadable(const std::string& path)
{
    std::vector<unsigned char> data;
    std::string reason;
    switch (FileUtils::getInstance()->readFile(path, data, &reason)) {
    case FileUtils::ReadStatus::Ok: break;
    case FileUtils::ReadStatus::Missing: return "does not exist";
    case FileUtils::ReadStatus::NotAFile: return "is not a file";
    default: return "cannot be read" + (reason.empty() ? std::string() : ": " + reason);
    }
    if (data.empty()) return "is empty";
    return "";
}

Scene* sceneWith(Layer* layer)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(58, 62, 70, 255)), -1);
    scene->addChild(layer);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [](KeyCode key, Event*) {
        if (key == KeyCode::Back) Director::getInstance()->end();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    return scene;
}

Label* caption(Node* parent, const std::string& text, float y)
{
    Label* label = Label::createWithBMFont(kCaptionFont, text, TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setScale(0.6f);
    label->setPosition(kDesign.width / 2, y);
    parent->addChild(label, 10);
    return label;
}

// The armature of a file that no other armature of it shows inside itself: the export's main one.
std::string mainArmature(const std::vector<std::string>& names)
{
    auto* manager = ArmatureDataManager::getInstance();
    for (const std::string& name : names) {
        bool nested = false;
        for (const std::string& other : names) {
            auto data = manager->getArmatureData(other);
            if (!data || other == name) continue;
            for (const auto& slot : data->slots)
                for (const auto& display : slot.displays)
                    nested = nested || (display.type == armature::DisplayData::Type::Armature && display.name == name);
        }
        if (!nested) return name;
    }
    return names.empty() ? "" : names.front();
}

class ArmatureViewerLayer : public Layer {
public:
    static ArmatureViewerLayer* create(Armature* shown, const std::string& only)
    {
        auto* layer = new ArmatureViewerLayer;
        layer->init(shown, only);
        layer->autorelease();
        return layer;
    }

    void update(float dt) override
    {
        if (!only.empty() || movements.size() < 2) return;
        shownFor += dt;
        const float duration = armature->getArmatureData()->movements[current].duration;
        if (shownFor >= std::max(kMinShowTime, 2 * duration)) playMovement((current + 1) % movements.size());
    }

private:
    void init(Armature* shown, const std::string& movement)
    {
        Layer::init();
        armature = shown;
        only = movement;
        for (const auto& m : armature->getArmatureData()->movements) movements.push_back(m.name);

        // Centred on the design area, scaled down to fit when it is larger.
        const Rect bounds = armature->getSetupBounds();
        float scale = 1;
        if (bounds.size.width > 0 && bounds.size.height > 0)
            scale = std::min({1.0f, kShowArea.width / bounds.size.width, kShowArea.height / bounds.size.height});
        armature->setScale(scale);
        armature->setPosition(kDesign.width / 2 - (bounds.getMidX()) * scale, kDesign.height / 2 - bounds.getMidY() * scale);
        addChild(armature);

        // The skeleton's origin, where the export's ground usually is.
        DrawNode* origin = DrawNode::create();
        const Vec2 o = armature->getPosition();
        origin->drawLine(Vec2(o.x - 12, o.y), Vec2(o.x + 12, o.y), Color4F(1, 1, 1, 0.4f), 1);
        origin->drawLine(Vec2(o.x, o.y - 12), Vec2(o.x, o.y + 12), Color4F(1, 1, 1, 0.4f), 1);
        addChild(origin, -1);

        caption(this, armature->getArmatureName(), 770);
        movementLabel = caption(this, "", 40);
        if (!only.empty()) {
            armature->getAnimation()->play(only, 0);
            if (movementLabel) movementLabel->setString(only);
        } else if (!movements.empty()) {
            playMovement(0);
        } else if (movementLabel) {
            movementLabel->setString("(no movement: the setup pose)");
        }
        scheduleUpdate();
    }

    void playMovement(std::size_t index)
    {
        current = index;
        shownFor = 0;
        armature->getAnimation()->play(movements[index], 0);
        if (movementLabel)
            movementLabel->setString(movements[index] + "  (" + std::to_string(index + 1) + "/" +
                                     std::to_string(movements.size()) + ")");
        ENGINE_LOG("armature viewer: playing %s", movements[index].c_str());
    }

    Armature* armature = nullptr;
    Label* movementLabel = nullptr;
    std::string only;
    std::vector<std::string> movements;
    std::size_t current = 0;
    float shownFor = 0;
};

}  // namespace

Scene* armatureViewerScene(const std::string& skeleton, const std::string& movement, std::string& error)
{
    std::string problem = unreadable(skeleton);
    if (!problem.empty()) {
        error = skeleton + " " + problem;
        return nullptr;
    }
    // NAME_ske.json beside NAME_tex.json and NAME_tex.png; X.json beside X.plist and X.png.
    std::string stem = skeleton.substr(0, skeleton.size() - (endsWith(skeleton, ".json") ? 5 : 0));
    std::string atlas, picture;
    if (endsWith(stem, "_ske")) {
        stem.resize(stem.size() - 4);
        atlas = stem + "_tex.json";
        picture = stem + "_tex.png";
    } else {
        atlas = stem + ".plist";
        picture = stem + ".png";
    }
    for (const std::string& part : {atlas, picture}) {
        problem = unreadable(part);
        if (!problem.empty()) ENGINE_LOG("armature viewer: %s %s; the parts will not show", part.c_str(), problem.c_str());
    }
    auto* manager = ArmatureDataManager::getInstance();
    if (!manager->addArmatureFileInfo(picture, atlas, skeleton)) {
        error = skeleton + " holds no armature that could be built (the line above says why)";
        return nullptr;
    }
    const std::string name = mainArmature(manager->getArmatureNamesOfFile(skeleton));
    Armature* armature = name.empty() ? nullptr : Armature::create(name);
    if (!armature) {
        error = skeleton + " holds no armature that could be built";
        return nullptr;
    }
    if (!movement.empty() && !armature->getAnimation()->hasMovement(movement)) {
        std::string known;
        for (const auto& m : armature->getArmatureData()->movements) known += (known.empty() ? "" : ", ") + m.name;
        error = "the armature " + name + " has no movement " + movement + " (it has: " +
                (known.empty() ? std::string("none") : known) + ")";
        return nullptr;
    }

    std::string bones;
    for (const auto& b : armature->getArmatureData()->bones) bones += (bones.empty() ? "" : ", ") + b.name;
    ENGINE_LOG("armature viewer: %s from %s, %zu bones: %s", name.c_str(), skeleton.c_str(),
               armature->getArmatureData()->bones.size(), bones.c_str());
    return sceneWith(ArmatureViewerLayer::create(armature, movement));
}

Scene* fontViewerScene(const std::string& font, const std::string& text, std::string& error)
{
    std::string problem = unreadable(font);
    if (!problem.empty()) {
        error = font + " " + problem;
        return nullptr;
    }
    // "\n" typed on a command line breaks the line.
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            shown += '\n';
            ++i;
        } else {
            shown += text[i];
        }
    }
    Label* label = Label::createWithBMFont(font, shown, TextHAlignment::CENTER);
    if (!label || !label->getFontConfiguration()) {
        error = font + " is not a BMFont file that could be used (the line above says why)";
        return nullptr;
    }
    Layer* layer = Layer::create();
    const Size size = label->getContentSize();
    float scale = 1;
    if (size.width > 0 && size.height > 0)
        scale = std::min({1.0f, kShowArea.width / size.width, kShowArea.height / size.height});
    label->setScale(scale);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(kDesign.width / 2, kDesign.height / 2);
    layer->addChild(label);
    caption(layer, font.substr(font.find_last_of('/') + 1), 770);
    ENGINE_LOG("font viewer: %s, %zu characters on %d lines", font.c_str(), Label::decodeUtf8(shown).size(),
               label->getStringNumLines());
    return sceneWith(layer);
}
