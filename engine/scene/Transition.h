#pragma once

#include "base/RefPtr.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"

namespace engine {

// A scene that shows the way from the running scene to a new one, then hands over to it.
// Input is off while it runs.
class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    bool initWithDuration(float duration, Scene* inScene);
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    Scene* getInScene() const { return _inScene.get(); }
    Scene* getOutScene() const { return _outScene.get(); }
    float getDuration() const { return _duration; }
    // Progress 0..1.
    float getProgress() const { return _duration > 0 ? std::min(1.0f, _elapsed / _duration) : 1.0f; }

protected:
    TransitionScene() = default;
    virtual void drawScenes(Renderer* renderer, const AffineTransform& view, float t) = 0;
    void finish();
    RefPtr<Scene> _inScene, _outScene;
    float _duration = 0;
    float _elapsed = 0;
    bool _cleanupOut = true;
    bool _finished = false;
};

// The new scene fades in over the old one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* inScene);
    void onEnter() override;

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& view, float t) override;
    RefPtr<RenderTexture> _inTexture;
};

// The new scene opens from the centre outwards.
class TransitionProgressInOut : public TransitionScene {
public:
    static TransitionProgressInOut* create(float duration, Scene* inScene);

protected:
    void drawScenes(Renderer* renderer, const AffineTransform& view, float t) override;
};

}  // namespace engine
