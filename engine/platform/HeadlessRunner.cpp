#include "platform/HeadlessRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/BackgroundWork.h"
#include "platform/GLView.h"

namespace engine {

HeadlessRunner::HeadlessRunner(bool render, int width, int height)
{
    if (render) {
        _view = GLViewHeadless::create(width, height);
        if (_view) Director::getInstance()->setOpenGLView(_view.get());
    }
}

HeadlessRunner::~HeadlessRunner()
{
    Director* d = Director::getInstance();
    d->reset();
    if (_view && d->getOpenGLView() == _view.get()) d->setOpenGLView(nullptr);
}

void HeadlessRunner::injectDue()
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    while (_scriptPos < _script.size() && _script[_scriptPos].frame <= _frame) {
        const ScriptEvent& e = _script[_scriptPos++];
        dispatcher->handleTouch(e.phase, 0, e.location);
    }
}

void HeadlessRunner::step(int frames)
{
    Director* d = Director::getInstance();
    for (int i = 0; i < frames && !d->isEnding(); ++i) {
        injectDue();
        if (d->isAnimating()) d->stepLogic(kFrameTime);
        // Loads handed out this frame are done before the next one starts, whatever the machine.
        if (_waitForBackground) BackgroundWork::waitIdle();
        if (_renderEachFrame) d->render();
        ++_frame;
    }
}

void HeadlessRunner::touchDown(const Vec2& p, int id)
{
    Director::getInstance()->getEventDispatcher()->handleTouch(TouchPhase::Began, id, p);
}

void HeadlessRunner::touchMove(const Vec2& p, int id)
{
    Director::getInstance()->getEventDispatcher()->handleTouch(TouchPhase::Moved, id, p);
}

void HeadlessRunner::touchUp(const Vec2& p, int id)
{
    Director::getInstance()->getEventDispatcher()->handleTouch(TouchPhase::Ended, id, p);
}

void HeadlessRunner::tap(const Vec2& p, int id)
{
    touchDown(p, id);
    touchUp(p, id);
}

void HeadlessRunner::key(KeyCode code, bool pressed)
{
    Director::getInstance()->getEventDispatcher()->handleKey(code, pressed);
}

bool HeadlessRunner::parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        unsigned long frame = 0;
        char kind[16] = {0};
        float x = 0, y = 0;
        char extra = 0;
        if (std::sscanf(line.c_str(), " %lu %15s %f %f %c", &frame, kind, &x, &y, &extra) != 4) {
            error = "line " + std::to_string(lineNo) + ": expected \"frame down|move|up x y\"";
            return false;
        }
        std::string k = kind;
        TouchPhase phase;
        if (k == "down")
            phase = TouchPhase::Began;
        else if (k == "move")
            phase = TouchPhase::Moved;
        else if (k == "up")
            phase = TouchPhase::Ended;
        else {
            error = "line " + std::to_string(lineNo) + ": unknown event \"" + k + "\"";
            return false;
        }
        out.push_back(ScriptEvent{frame, phase, Vec2(x, y)});
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

void HeadlessRunner::setScript(std::vector<ScriptEvent> events)
{
    _script = std::move(events);
    _scriptPos = 0;
}

void HeadlessRunner::render() { Director::getInstance()->render(); }

Color4B HeadlessRunner::pixelAt(const Vec2& p) const
{
    if (!_view || !_view->getSurface()) return Color4B(0, 0, 0, 0);
    SDL_Surface* s = _view->getSurface();
    Size design = _view->getDesignResolutionSize();
    int px = static_cast<int>(p.x * s->w / design.width);
    int py = static_cast<int>((design.height - p.y) * s->h / design.height);
    if (px < 0 || py < 0 || px >= s->w || py >= s->h) return Color4B(0, 0, 0, 0);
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
