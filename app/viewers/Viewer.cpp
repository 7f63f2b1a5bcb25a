#include "Viewer.h"

#include <cstdio>

#include "AppDelegate.h"
#include "Common/ScrolledBackground.h"
#include "actions/Animate.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "AssetNames.h"
#include "Common/Utils.h"
#include "armature/ArmatureDataManager.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "platform/Application.h"
#include "progress/GameData.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

namespace {

const Viewer kViewers[] = {
    {"--weapon", "--weapon ID   one weapon firing; the mouse moves its target, Space outlines bodies,\n"
                 "                Left/Right step through the weapons, Escape quits", &weaponViewerScene},
    {"--track", "--track ID    every enemy type flying one track in turn; Left/Right change the track,\n"
                "                Escape quits", &trackViewerScene},
    {"--level", "--level ID    plays level ID from its Ready-Go, the mouse as the finger", &levelScene},
};

}  // namespace

bool loadViewerData(std::string& error)
{
    if (!GlobalData::getInstance()->initialize()) {
        error = "the configuration database could not be loaded (see the lines above)";
        return false;
    }
    // Read only: a viewer never saves, so the player's progress is safe whatever happens here.
    if (!GameData::getInstance()->loadData()) GAME_ERROR("viewer: the progress could not be read; using the defaults");
    for (const char* prefix : AssetNames::kLoadingSheets)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(prefix) + ".plist");
    for (const TArmatureData* a : GlobalData::getInstance()->armatureList)
        engine::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo(a->pngFile, a->plistFile, a->jsonFile);
    return true;
}

namespace {

class ViewerApp : public engine::Application {
public:
    ViewerApp(const Viewer& v, int i) : viewer(v), id(i) {}

    bool applicationDidFinishLaunching() override
    {
        if (!AppDelegate::prepareDirector()) return false;
        std::string error;
        engine::Scene* scene = loadViewerData(error) ? viewer.scene(id, error) : nullptr;
        if (!scene) {
            std::fprintf(stderr, "vortex %s %d: %s\n", viewer.flag, id, error.c_str());
            status = 2;
            return false;
        }
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }

    int status = 0;

private:
    const Viewer& viewer;
    int id;
};

}  // namespace

std::vector<const Viewer*> allViewers()
{
    std::vector<const Viewer*> all;
    for (const Viewer& v : kViewers) all.push_back(&v);
    return all;
}

const Viewer* findViewer(const std::string& flag)
{
    for (const Viewer& v : kViewers)
        if (flag == v.flag) return &v;
    return nullptr;
}

std::string viewerUsage()
{
    std::string text = "viewers (with --headless --frames N --screenshot FILE for a picture):\n";
    for (const Viewer& v : kViewers) text += std::string("  ") + v.usage + "\n";
    return text;
}

int runViewer(const Viewer& viewer, int id, const engine::LaunchOptions& options)
{
    ViewerApp app(viewer, id);
    int status = app.run(options);
    return app.status ? app.status : status;
}

void addViewerBackground(engine::Node* layer)
{
    GlobalData* g = GlobalData::getInstance();
    if (g->levelList.empty()) return;
    if (ScrolledBackground* bg = ScrolledBackground::createWithSpriteFrameName(g->levelList.front()->background)) {
        layer->addChild(bg, -9999999);
        bg->setSpeedY(-2);
    }
}

void playFramesOnce(engine::Node* parent, const engine::Vec2& position, const std::vector<std::string>& frames,
                    float dura, float scale)
{
    using namespace engine;
    if (frames.empty()) return;
    Sprite* blast = Sprite::createWithSpriteFrameName(frames.front());
    if (!blast) return;
    Vector<SpriteFrame*> shown;
    for (const std::string& name : frames)
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) shown.pushBack(f);
    blast->setPosition(position);
    blast->setScale(scale);
    parent->addChild(blast, 4000);
    blast->runAction(Sequence::create({Animate::create(Animation::createWithSpriteFrames(shown, dura)),
                                       CallFuncN::create([](Node* n) { n->removeFromParent(); })}));
}
