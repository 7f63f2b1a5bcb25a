#include "battle/CountDownLayer.h"

#include "Sound.h"
#include "battle/PopupLayer.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "scene/Sprite.h"

using namespace engine;

Scene* CountDownLayer::scene(Texture2D* picture)
{
    Scene* scene = sceneOverPicture(picture);
    if (CountDownLayer* layer = CountDownLayer::create()) scene->addChild(layer, 1);
    return scene;
}

bool CountDownLayer::init()
{
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    visibleSize = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    Vec2 centre(origin.x + visibleSize.width / 2, origin.y + visibleSize.height / 2);
    one = Sprite::createWithSpriteFrameName("1.png");
    two = Sprite::createWithSpriteFrameName("2.png");
    three = Sprite::createWithSpriteFrameName("3.png");
    for (Sprite* digit : {three, two, one}) {
        digit->setPosition(centre);
        addChild(digit);
    }
    two->setVisible(false);
    one->setVisible(false);
    Sound::playSound(109, false);
    displayThree();
    return true;
}

void CountDownLayer::count(Sprite* digit, const std::function<void()>& then)
{
    digit->runAction(Sequence::create({
        Spawn::create({ScaleTo::create(kDigitTime, 1.4f), FadeTo::create(kDigitTime, 150)}),
        CallFunc::create(then),
    }));
}

void CountDownLayer::displayThree() { count(three, [this] { displayTwo(); }); }

void CountDownLayer::displayTwo()
{
    three->setVisible(false);
    two->setVisible(true);
    count(two, [this] { displayOne(); });
}

void CountDownLayer::displayOne()
{
    two->setVisible(false);
    one->setVisible(true);
    count(one, [] { Director::getInstance()->popScene(); });
}
