#include "Controls.h"

#include "core/GameInput.h"

using engine::GamepadButton;
using engine::KeyCode;

void Controls::install(engine::GameInput* input)
{
    input->clearBindings();
    input->bindKey(KeyCode::Space, kKiller);
    input->bindKey(KeyCode::K, kKiller);
    input->bindKey(KeyCode::L, kShield);
    input->bindKey(KeyCode::P, kPause);
    input->bindKey(KeyCode::Escape, kPause);
    input->bindButton(GamepadButton::A, kKiller);
    input->bindButton(GamepadButton::B, kShield);
    input->bindButton(GamepadButton::Start, kPause);
}
