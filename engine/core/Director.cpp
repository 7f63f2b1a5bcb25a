/*
 * Runs the frame: input, actions and timers are updated, then the running scene is drawn. Calls
 * that change the scene only edit the stack and note the target in _nextScene; stepLogic() makes
 * the switch before or after the updates, so a callback asking for a new scene does not have its
 * own torn down around it. The transform flag carries scene, view and size changes over to the
 * next render.
 */
#include "core/Director.h"

#include "actions/ActionManager.h"
#include "base/Log.h"
#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "core/Scheduler.h"
#include "platform/GLView.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"

namespace engine {

Director* Director::getInstance()
{
    static Director* director = new Director;
    return director;
}

Director::Director()
    : _scheduler(new Scheduler), _actionManager(new ActionManager), _eventDispatcher(new EventDispatcher),
      _gameInput(new GameInput(_eventDispatcher))
{
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        ENGINE_LOG("Director::runWithScene: null scene");
        return;
    }
    if (_runningScene || !_scenes.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        ENGINE_LOG("Director::replaceScene: null scene");
        return;
    }
    if (_scenes.empty()) {
        pushScene(scene);
        return;
    }
    // Asking again for the scene already pending changes nothing.
    if (scene == _nextScene.get()) return;
    _sendCleanupToScene = true;
    // Only the top of the stack is exchanged; the outgoing scene lives on through _runningScene
    // until the switch.
    _scenes.replace(_scenes.size() - 1, scene);
    _nextScene = scene;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        ENGINE_LOG("Director::pushScene: null scene");
        return;
    }
    // The scene below stays on the stack and may come back, so it exits without cleanup.
    _sendCleanupToScene = false;
    _scenes.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_scenes.empty()) return;
    _scenes.popBack();
    // With nothing left to return to, no next scene is set.
    if (_scenes.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _scenes.back();
}

void Director::setNextScene()
{
    // Fingers down on the outgoing scene end there, while its listeners can still hear it.
    _eventDispatcher->cancelAllTouches();
    // Taken over and emptied before the callbacks run, so that a scene change requested from
    // onExit() or onEnter() stays pending instead of being wiped.
    RefPtr<Scene> next = _nextScene;
    _nextScene = nullptr;
    bool runningIsTransition = _runningScene && _runningScene->isTransition();
    bool nextIsTransition = next->isTransition();

    // A transition arriving keeps the outgoing scene alive and entered; it handles both itself.
    if (_runningScene && !nextIsTransition) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) _runningScene->cleanup();
    }
    _runningScene = next;
    // After a transition the new scene is not entered here, since the transition has handled that.
    if (!runningIsTransition) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
    _transformsInvalid = true;
}

void Director::stepLogic(float dt)
{
    // Picks up changes requested since the last step, so the updates below already run for the new
    // scene.
    if (_nextScene) setNextScene();
    _gameInput->update(dt);
    _actionManager->update(dt);
    _scheduler->update(dt);
    // Changes requested by the updates take effect before this frame is drawn.
    if (_nextScene) setNextScene();
    // Drained after the updates and the switch, so objects autoreleased in them stay valid until
    // then.
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
}

void Director::render(bool present)
{
    Renderer* renderer = getRenderer();
    // Without a view there is no renderer; stepLogic() still works, only drawing is skipped.
    if (!renderer || !_runningScene) return;
    renderer->beginFrame();
    const AffineTransform view = renderer->getViewTransform();
    _runningScene->updateTransforms(view, _transformsInvalid);
    _transformsInvalid = false;
    _runningScene->visit(renderer, view, 0);
    renderer->endFrame();
    if (_view && present) _view->present();
}

void Director::mainLoop(float dt)
{
    stepLogic(dt);
    render();
}

void Director::setOpenGLView(GLView* view)
{
    _view = view;
    // Hands over a design size that may have been set before there was a view.
    if (view) view->setDesignResolutionSize(_designSize.width, _designSize.height);
    _transformsInvalid = true;
}

Renderer* Director::getRenderer() const { return _view ? _view->getRenderer() : nullptr; }

void Director::setDesignResolutionSize(float width, float height)
{
    _designSize = Size(width, height);
    if (_view) _view->setDesignResolutionSize(width, height);
    _transformsInvalid = true;
}

Size Director::getFrameSize() const { return _view ? _view->getFrameSize() : _designSize; }

void Director::reset()
{
    // Dropped first, so a pending scene is not entered by a later step.
    _nextScene = nullptr;
    if (_runningScene) {
        // Keeps the scene alive through its last callbacks, while _runningScene already reads
        // null.
        RefPtr<Scene> running = _runningScene;
        _runningScene = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    // The running scene is normally on the stack as well, so its cleanup() has to bear a second
    // call.
    while (!_scenes.empty()) {
        RefPtr<Scene> s = _scenes.back();
        _scenes.popBack();
        s->cleanup();
    }
    // Scenes go first, while the services they may call still have their state; whatever they left
    // registered is removed here, and the pool is drained last.
    _gameInput->reset();
    _eventDispatcher->cancelAllTouches();
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    AutoreleasePool::getInstance()->clear();
    _ending = false;
    _animating = true;
    _transformsInvalid = true;
}

}  // namespace engine
