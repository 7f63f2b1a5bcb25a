/*
 * Plays the engine frame by frame on the calling thread. Each pass of step opens the frame in
 * InputFeed, injects the script's due events, lets the director advance by kFrameTime, then closes
 * the frame and may draw it. Touches and keys sent by the caller between steps enter the same
 * InputFeed as the script. Pixels are read back from the view's surface, so without a view pixelAt
 * gives transparent black and saveScreenshot fails.
 */
#include "platform/HeadlessRunner.h"

#include <SDL.h>

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "core/InputFeed.h"
#include "platform/BackgroundWork.h"
#include "platform/GLView.h"

namespace engine {

HeadlessRunner::HeadlessRunner(bool render, int width, int height)
{
    // Input from now on is due before this runner's first step.
    InputFeed::getInstance()->beginStep(0);
    if (render) {
        _view = GLViewHeadless::create(width, height);
        if (_view) Director::getInstance()->setOpenGLView(_view.get());
    }
}

HeadlessRunner::~HeadlessRunner()
{
    Director* d = Director::getInstance();
    d->reset();
    // A view that someone else has attached in the meantime stays with the director.
    if (_view && d->getOpenGLView() == _view.get()) d->setOpenGLView(nullptr);
}

void HeadlessRunner::step(int frames)
{
    Director* d = Director::getInstance();
    for (int i = 0; i < frames && !d->isEnding(); ++i) {
        InputFeed* feed = InputFeed::getInstance();
        feed->beginStep(_frame);
        _script.injectDue(_frame);
        feed->pumpSource();
        // A director that is not animating skips its logic, but _frame still advances, so scripted
        // input keeps coming due.
        if (d->isAnimating()) d->stepLogic(kFrameTime);
        feed->endStep(_frame);
        // Loads handed out this frame are done before the next one starts, whatever the machine.
        if (_waitForBackground) BackgroundWork::waitIdle();
        if (_renderEachFrame) d->render();
        ++_frame;
    }
}

void HeadlessRunner::touchDown(const Vec2& p, int id)
{
    InputFeed::getInstance()->touch(TouchPhase::Began, id, p, InputFeed::Origin::Platform);
}

void HeadlessRunner::touchMove(const Vec2& p, int id)
{
    InputFeed::getInstance()->touch(TouchPhase::Moved, id, p, InputFeed::Origin::Platform);
}

void HeadlessRunner::touchUp(const Vec2& p, int id)
{
    InputFeed::getInstance()->touch(TouchPhase::Ended, id, p, InputFeed::Origin::Platform);
}

void HeadlessRunner::tap(const Vec2& p, int id)
{
    touchDown(p, id);
    touchUp(p, id);
}

void HeadlessRunner::key(KeyCode code, bool pressed)
{
    InputFeed::getInstance()->key(code, pressed, InputFeed::Origin::Platform);
}

void HeadlessRunner::render() { Director::getInstance()->render(); }

Color4B HeadlessRunner::pixelAt(const Vec2& p) const
{
    if (!_view || !_view->getSurface()) return Color4B(0, 0, 0, 0);
    SDL_Surface* s = _view->getSurface();
    Vec2 f = _view->designToFrame(p);
    int px = static_cast<int>(f.x), py = static_cast<int>(f.y);
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return Color4B(0, 0, 0, 0);
    // The pitch is the row length in bytes and may exceed the width of the pixels, so the row is
    // found in bytes first and only then read as 32-bit pixels.
    auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

bool HeadlessRunner::saveScreenshot(const std::string& path)
{
    if (!_view) {
        ENGINE_LOG("HeadlessRunner: no view to take a screenshot from");
        return false;
    }
    render();
    return _view->saveFrame(path);
}

}  // namespace engine
