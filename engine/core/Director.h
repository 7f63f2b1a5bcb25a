#pragma once

#include "base/RefPtr.h"
#include "base/Types.h"
#include "base/Vector.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GameInput;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// Runs the scene stack and the frame step: actions, then scheduled updates, then the
// autorelease pool. Rendering happens when a view is attached.
class Director {
public:
    static Director* getInstance();

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Pops the top scene; popping the last one ends the director.
    void popScene();
    Scene* getRunningScene() const { return _runningScene.get(); }
    Scene* getNextScene() const { return _nextScene.get(); }
    std::size_t getSceneCount() const { return _scenes.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // One fixed logic step of dt seconds.
    void stepLogic(float dt);
    // Draws the running scene to the view, if there is one, and shows it unless `present` is false
    // (a screenshot reads the frame before it is shown).
    void render(bool present = true);
    // stepLogic then render.
    void mainLoop(float dt);
    unsigned long getTotalFrames() const { return _totalFrames; }

    // Sizes. The design area is what the game works in; with exact fit it is also the visible area.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view.get(); }
    Renderer* getRenderer() const;
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Window (frame buffer) size in pixels; the design size when headless without a view.
    Size getFrameSize() const;

    void setAnimationInterval(float seconds) { _animationInterval = seconds; }
    float getAnimationInterval() const { return _animationInterval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // Asks the run loop to finish.
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    // Leaves every scene and drops all actions, schedules and listeners; the director can run again.
    void reset();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // Keys and controllers as touches and named actions; stepped at the start of each logic step.
    GameInput* getGameInput() const { return _gameInput; }

    // Render textures visit the tree with their own transform; the next frame recomputes.
    void invalidateTransforms() { _transformsInvalid = true; }

private:
    Director();
    void setNextScene();

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    GameInput* _gameInput;
    RefPtr<GLView> _view;
    Vector<Scene*> _scenes;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    bool _sendCleanupToScene = false;
    Size _designSize{480, 800};
    float _animationInterval = 1.0f / 60;
    bool _animating = true;
    bool _ending = false;
    bool _transformsInvalid = true;
    unsigned long _totalFrames = 0;
};

}  // namespace engine
