#include "core/GameInput.h"

#include <algorithm>

#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace engine {

namespace {
// Held keys and buttons are bits of one word each.
static_assert(static_cast<unsigned>(KeyCode::W) < 32, "every KeyCode must fit the held-keys word");
static_assert(static_cast<unsigned>(GamepadButton::DpadRight) < 32, "every button must fit the held-buttons word");

unsigned buttonBit(GamepadButton b) { return 1u << static_cast<unsigned>(b); }

Vec2 dpadDirection(unsigned buttons)
{
    Vec2 d;
    if (buttons & buttonBit(GamepadButton::DpadLeft)) d.x -= 1;
    if (buttons & buttonBit(GamepadButton::DpadRight)) d.x += 1;
    if (buttons & buttonBit(GamepadButton::DpadUp)) d.y += 1;
    if (buttons & buttonBit(GamepadButton::DpadDown)) d.y -= 1;
    return d;
}
}  // namespace

GameInput::GameInput(EventDispatcher* dispatcher) : _dispatcher(dispatcher) {}

void GameInput::bindKey(KeyCode key, const std::string& action) { _keyActions[key] = action; }

void GameInput::bindButton(GamepadButton button, const std::string& action) { _buttonActions[button] = action; }

void GameInput::clearBindings()
{
    _keyActions.clear();
    _buttonActions.clear();
}

void GameInput::keyChanged(KeyCode key, bool pressed)
{
    bool wasHeld = held(key);
    std::uint32_t bit = 1u << static_cast<unsigned>(key);
    _keys = pressed ? (_keys | bit) : (_keys & ~bit);
    _dispatcher->handleKey(key == KeyCode::Escape || key == KeyCode::Backspace ? KeyCode::Back : key, pressed);
    if (!pressed || wasHeld) return;
    auto it = _keyActions.find(key);
    if (it != _keyActions.end()) _dispatcher->handleAction(it->second);
}

void GameInput::buttonChanged(int pad, GamepadButton button, bool pressed)
{
    Pad& p = _pads[pad];
    bool wasHeld = p.buttons & buttonBit(button);
    p.buttons = pressed ? (p.buttons | buttonBit(button)) : (p.buttons & ~buttonBit(button));
    if (button == GamepadButton::Back && pressed != wasHeld) _dispatcher->handleKey(KeyCode::Back, pressed);
    if (!pressed || wasHeld) return;
    auto it = _buttonActions.find(button);
    if (it != _buttonActions.end()) _dispatcher->handleAction(it->second);
}

void GameInput::stickMoved(int pad, const Vec2& value) { _pads[pad].stick = value; }

void GameInput::padRemoved(int pad)
{
    auto it = _pads.find(pad);
    if (it == _pads.end()) return;
    bool backHeld = it->second.buttons & buttonBit(GamepadButton::Back);
    _pads.erase(it);
    if (backHeld) _dispatcher->handleKey(KeyCode::Back, false);
}

Vec2 GameInput::getDirection() const
{
    Vec2 d;
    if (held(KeyCode::Left) || held(KeyCode::A)) d.x -= 1;
    if (held(KeyCode::Right) || held(KeyCode::D)) d.x += 1;
    if (held(KeyCode::Up) || held(KeyCode::W)) d.y += 1;
    if (held(KeyCode::Down) || held(KeyCode::S)) d.y -= 1;
    for (const auto& kv : _pads) {
        d += dpadDirection(kv.second.buttons);
        // Past the dead zone the stick's reach is rescaled to 0..1, so a light push moves slowly.
        float reach = kv.second.stick.length();
        if (reach > kStickDeadZone)
            d += kv.second.stick * ((std::min(reach, 1.0f) - kStickDeadZone) / (1 - kStickDeadZone) / reach);
    }
    return d.length() > 1 ? d.getNormalized() : d;
}

void GameInput::update(float dt)
{
    Vec2 d = _steering ? getDirection() : Vec2();
    if (d == Vec2()) {
        liftFinger();
        return;
    }
    // A scene change cancels every touch; the finger then comes down again on the new scene.
    if (!_fingerDown || !_dispatcher->isTouchActive(kFingerId)) {
        _finger = _anchorSet ? _anchor : Vec2(Director::getInstance()->getWinSize().width / 2,
                                               Director::getInstance()->getWinSize().height / 2);
        _fingerDown = true;
        _dispatcher->handleTouch(TouchPhase::Began, kFingerId, _finger);
    }
    _finger += d * (_speed * dt);
    _dispatcher->handleTouch(TouchPhase::Moved, kFingerId, _finger);
}

void GameInput::liftFinger()
{
    if (!_fingerDown) return;
    _fingerDown = false;
    if (_dispatcher->isTouchActive(kFingerId)) _dispatcher->handleTouch(TouchPhase::Ended, kFingerId, _finger);
}

void GameInput::reset()
{
    _keys = 0;
    _pads.clear();
    _fingerDown = false;
    _steering = false;
    _anchorSet = false;
    _speed = kDefaultSpeed;
}

}  // namespace engine
