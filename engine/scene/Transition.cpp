/*
 * Runs an old and a new scene together for a set time, then has the Director replace the
 * transition with the new one. onEnter enters the new scene and starts the clock, update counts
 * the time, and onExit ends the old scene and turns events back on. On each visit the subclass's
 * drawScenes mixes the two pictures according to the progress.
 */
#include "scene/Transition.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "renderer/Renderer.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* inScene)
{
    if (!inScene) {
        ENGINE_LOG("Transition: no scene to go to");
        return false;
    }
    Scene::init();
    _duration = duration;
    _inScene = inScene;
    Scene* running = Director::getInstance()->getRunningScene();
    // With nothing running, an empty scene stands in, so the other methods can use _outScene
    // without a null check.
    _outScene = running ? running : Scene::create();
    if (_outScene == _inScene) {
        ENGINE_LOG("Transition: the new scene is the running scene");
        return false;
    }
    return true;
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // Whether the transition itself replaced (clean up the old scene) or was pushed (keep it).
    _cleanupOut = Director::getInstance()->isSendCleanupToScene();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    // The old scene may already have been exited elsewhere; the check keeps it from exiting twice.
    // The new scene is not exited, as it carries on after the transition.
    if (_outScene->isRunning()) _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_cleanupOut) _outScene->cleanup();
}

void TransitionScene::update(float dt)
{
    _elapsed += dt;
    // With a duration of 1 and 0.9 elapsed, a step of 0.2 gives 1.1 and finishes. A duration of
    // zero finishes on the first update.
    if (_elapsed >= _duration) finish();
}

void TransitionScene::finish()
{
    // Makes the handover happen once, however often finish is called.
    if (_finished) return;
    _finished = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(_inScene.get());
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!renderer) return;
    drawScenes(renderer, parentTransform, getProgress());
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* inScene)
{
    auto* t = new TransitionCrossFade;
    if (!t->initWithDuration(duration, inScene)) {
        // Deleted directly, as it has not been given to the autorelease pool yet.
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionCrossFade::onEnter()
{
    TransitionScene::onEnter();
    Size s = Director::getInstance()->getWinSize();
    _inTexture = RenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
}

// The new scene is drawn into a texture first so that it fades as one picture; fading its nodes
// singly would let overlapping ones show through each other. At t = 0.5 the opacity is 127.
// Without a texture only the old scene is drawn.
void TransitionCrossFade::drawScenes(Renderer* renderer, const AffineTransform& view, float t)
{
    _outScene->visit(renderer, view, FLAGS_TRANSFORM_DIRTY);
    if (!_inTexture) return;
    _inTexture->beginWithClear(0, 0, 0, 0);
    _inTexture->drawNode(_inScene.get());
    _inTexture->end();
    _inTexture->setOpacity(static_cast<uint8_t>(255 * t));
    _inTexture->visit(renderer, view, FLAGS_TRANSFORM_DIRTY);
}

TransitionProgressInOut* TransitionProgressInOut::create(float duration, Scene* inScene)
{
    auto* t = new TransitionProgressInOut;
    if (!t->initWithDuration(duration, inScene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionProgressInOut::drawScenes(Renderer* renderer, const AffineTransform& view, float t)
{
    _outScene->visit(renderer, view, FLAGS_TRANSFORM_DIRTY);
    Size s = Director::getInstance()->getWinSize();
    // The opening grows evenly about the centre: for an 800 by 600 window at t = 0.25 it starts at
    // (300, 225) and measures 200 by 150. The clip is set through `view`, as the scenes are, and
    // must be popped once the new scene is drawn.
    Rect open(s.width * (1 - t) * 0.5f, s.height * (1 - t) * 0.5f, s.width * t, s.height * t);
    renderer->pushClip(view.applyRect(open), 0);
    _inScene->visit(renderer, view, FLAGS_TRANSFORM_DIRTY);
    renderer->popClip(0);
}

}  // namespace engine
