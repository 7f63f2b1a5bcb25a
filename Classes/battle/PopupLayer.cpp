#include "battle/PopupLayer.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"

using namespace engine;

bool PopupLayer::init()
{
    Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, kShade), win.width, win.height)) return false;
    touchListener = EventListenerTouchOneByOne::create(this, &PopupLayer::onTouchBegan, &PopupLayer::onTouchMoved,
                                                       &PopupLayer::onTouchEnded, nullptr, true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener.get(), this);
    return doInit();
}

PopupLayer::~PopupLayer()
{
    if (touchListener) Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener.get());
}

bool PopupLayer::onTouchBegan(Touch*, Event*) { return true; }

void PopupLayer::onTouchMoved(Touch*, Event*) {}

void PopupLayer::onTouchEnded(Touch*, Event*) {}
