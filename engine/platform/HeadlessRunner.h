#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "base/Types.h"
#include "core/Touch.h"
#include "platform/InputScript.h"

namespace engine {

class GLViewHeadless;

// Drives the director without a window: fixed 1/60 s steps, touches injected in design
// coordinates, frames rendered on demand into memory. Tests, benchmarks and --headless use it.
class HeadlessRunner {
public:
    // With `render`, a software-rendered view of width x height pixels is attached.
    explicit HeadlessRunner(bool render = true, int width = 480, int height = 800);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    static constexpr float kFrameTime = 1.0f / 60.0f;

    // Runs `frames` logic steps; scripted input due at a frame is injected before its step.
    // Draws after every step when `renderEachFrame`, else only when asked.
    void step(int frames = 1);
    void setRenderEachFrame(bool on) { _renderEachFrame = on; }
    // On by default: after each step, wait for the engine's loader threads (deterministic frames).
    void setWaitForBackground(bool on) { _waitForBackground = on; }
    unsigned long frame() const { return _frame; }

    void touchDown(const Vec2& p, int id = 0);
    void touchMove(const Vec2& p, int id = 0);
    void touchUp(const Vec2& p, int id = 0);
    // Down and up at one point, no step between.
    void tap(const Vec2& p, int id = 0);
    // A key as the keyboard gives it: through GameInput, so it also steers and raises actions.
    void key(KeyCode code, bool pressed);

    // Scripted input, injected before the step of its frame.
    void setScript(std::vector<InputScript::Event> events) { _script.setEvents(std::move(events)); }

    // Renders the running scene now.
    void render();
    GLViewHeadless* getView() const { return _view.get(); }
    // Colour of the last rendered frame at a design point (y up), through the view's letterbox.
    Color4B pixelAt(const Vec2& designPoint) const;
    bool saveScreenshot(const std::string& path);

private:
    RefPtr<GLViewHeadless> _view;
    InputScript _script;
    unsigned long _frame = 0;
    bool _renderEachFrame = false;
    bool _waitForBackground = true;
};

}  // namespace engine
