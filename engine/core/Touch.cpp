#include "core/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location)
{
    auto* t = new Touch;
    t->_id = id;
    t->_location = t->_previous = t->_start = location;
    t->autorelease();
    return t;
}

namespace {
struct KeyName {
    KeyCode key;
    const char* name;
};
const KeyName kKeyNames[] = {
    {KeyCode::Back, "back"},     {KeyCode::Menu, "menu"},     {KeyCode::Enter, "enter"},
    {KeyCode::Space, "space"},   {KeyCode::Left, "left"},     {KeyCode::Right, "right"},
    {KeyCode::Up, "up"},         {KeyCode::Down, "down"},     {KeyCode::P, "p"},
    {KeyCode::Escape, "escape"}, {KeyCode::Backspace, "backspace"}, {KeyCode::A, "a"},
    {KeyCode::D, "d"},           {KeyCode::K, "k"},           {KeyCode::L, "l"},
    {KeyCode::S, "s"},           {KeyCode::W, "w"},
};
}  // namespace

const char* keyCodeName(KeyCode key)
{
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return "";
}

KeyCode keyCodeFromName(const std::string& name)
{
    for (const KeyName& k : kKeyNames)
        if (name == k.name) return k.key;
    return KeyCode::Unknown;
}

}  // namespace engine
