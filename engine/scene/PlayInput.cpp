#include "scene/PlayInput.h"

#include "base/Macros.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "platform/GLView.h"

namespace engine {

PlayInput* PlayInput::create(ActionHandler onAction)
{
    return initAndAutorelease(new PlayInput, std::move(onAction));
}

bool PlayInput::init(ActionHandler onAction)
{
    if (!Node::init()) return false;
    _onAction = std::move(onAction);
    auto* listener = EventListenerAction::create();
    listener->onAction = [this](const std::string& name, Event*) {
        if (_onAction) _onAction(name);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void PlayInput::onEnter()
{
    Node::onEnter();
    Director* director = Director::getInstance();
    director->getGameInput()->setSteering(true);
    if (GLView* view = director->getOpenGLView()) view->setCursorVisible(false);
}

void PlayInput::onExit()
{
    Director* director = Director::getInstance();
    director->getGameInput()->setSteering(false);
    if (GLView* view = director->getOpenGLView()) view->setCursorVisible(true);
    Node::onExit();
}

}  // namespace engine
