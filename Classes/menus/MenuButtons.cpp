#include "menus/MenuButtons.h"

#include "Common/Utils.h"
#include "Sound.h"
#include "actions/IntervalActions.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"

#include <cstdio>

using namespace engine;

namespace menus {

ui::Button* bindButton(Node* root, const std::string& name, const std::function<void()>& action, const char* who)
{
    auto* button = root ? ui::findByName<ui::Button>(root, name) : nullptr;
    if (!button) {
        GAME_ERROR("%s: the layout has no button %s", who, name.c_str());
        return nullptr;
    }
    button->addTouchEventListener([action](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::Ended) return;
        Sound::playSound(kClickSound, false);
        action();
    });
    return button;
}

std::string decimal(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

void popIn(Node* node, float from, float to, float seconds)
{
    node->setVisible(true);
    node->setOpacity(0);
    node->setScale(from);
    node->runAction(Spawn::create({FadeTo::create(seconds, 255), ScaleTo::create(seconds, to)}));
}

}  // namespace menus
