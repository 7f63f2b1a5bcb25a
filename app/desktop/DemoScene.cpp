/*
 * Builds one scene that shows the engine's features side by side and returns it with its motion
 * already set up. The sheets are loaded first because animatedSprite and the bar look their
 * pictures up by frame name. Movement comes from repeating actions attached to the nodes, while
 * the bar and the counter are driven by scheduled callbacks that carry their own state.
 */
#include "DemoScene.h"

#include <string>

#include "actions/Animate.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystem.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;

namespace {

Sprite* animatedSprite(const std::string& base)
{
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    Sprite* sprite = Sprite::createWithSpriteFrameName(base + "_1.png");
    Vector<SpriteFrame*> list;
    for (const char* suffix : {"_1.png", "_2.png"})
        if (SpriteFrame* f = frames->getSpriteFrameByName(base + suffix)) list.pushBack(f);
    // A missing frame leaves the sprite still: the animation, at 0.12 seconds a frame, starts only
    // when both were found.
    if (list.size() == 2)
        sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(list, 0.12f))));
    return sprite;
}

}  // namespace

Scene* createDemoScene()
{
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const char* sheet : {"img/player/p01-1.plist", "img/enemy/e-01.plist", "img/common/hp.plist",
                              "img/bullet/bullet.plist", "img/wingman/wingman.plist"})
        frames->addSpriteFramesWithFile(sheet);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 40, 80, 255)));

    // Two copies of a background scrolling down and wrapping.
    for (int i = 0; i < 2; ++i) {
        Sprite* bg = Sprite::create("img/bg/bg01.png");
        bg->setAnchorPoint(Vec2::ZERO);
        // A picture without a height falls back to 800 so the scroll still has a distance to
        // cover.
        float h = bg->getContentSize().height > 0 ? bg->getContentSize().height : 800;
        bg->setPosition(0, i * h);
        bg->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(8.0f * (i + 1) / 2, Vec2(0, -h * (i + 1))), Place::create(Vec2(0, h))})));
        scene->addChild(bg);
    }

    // The player's planes sweep across on curves.
    for (int n = 1; n <= 6; ++n) {
        Sprite* plane = animatedSprite("player" + std::to_string(n));
        plane->setPosition(40.0f + 80.0f * (n - 1), 140);
        // Odd planes swing right first and even ones left. The curve ends 60 above the start and
        // the MoveTo brings the plane back, so repeats do not drift.
        float dx = n % 2 ? 60.f : -60.f;
        plane->runAction(RepeatForever::create(Sequence::create(
            {BezierTo::create(2.0f, plane->getPosition() + Vec2(dx, 120), plane->getPosition() + Vec2(-dx, 240),
                              plane->getPosition() + Vec2(0, 60)),
             MoveTo::create(1.5f, plane->getPosition())})));
        scene->addChild(plane, 5);
    }

    // Enemies turning and fading.
    for (int n = 1; n <= 4; ++n) {
        char name[16];
        // Gives enemy02, enemy04, enemy06 and enemy08.
        std::snprintf(name, sizeof name, "enemy%02d", n * 2);
        Sprite* enemy = animatedSprite(name);
        enemy->setPosition(90.0f + 100.0f * (n - 1), 560);
        // This loop and the next both last 4 seconds and undo their own turn and shift, so the
        // enemy ends a round where it began, at full opacity.
        enemy->runAction(RepeatForever::create(Sequence::create(
            {RotateBy::create(1.5f, 30), RotateBy::create(1.5f, -30), FadeTo::create(0.5f, 120), FadeTo::create(0.5f, 255)})));
        enemy->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(2, Vec2(0, -40)), MoveBy::create(2, Vec2(0, 40))})));
        scene->addChild(enemy, 4);
    }

    Label* title = Label::createWithBMFont("Achievement/achievement.fnt", "VORTEX ENGINE", TextHAlignment::CENTER);
    title->setPosition(240, 740);
    title->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.8f, 1.15f), ScaleTo::create(0.8f, 1.0f), TintTo::create(0.5f, 120, 220, 255),
                          TintTo::create(0.5f, 255, 255, 255)})));
    scene->addChild(title, 10);

    // A hit-point bar that drains and refills.
    Sprite* barBack = Sprite::createWithSpriteFrameName("planehpimgbg.png");
    barBack->setPosition(240, 680);
    scene->addChild(barBack, 10);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("planehpimg.png"));
    // The midpoint at the left edge and a change rate along x alone make the bar shrink towards
    // its left end.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(100);
    bar->setPosition(240, 680);
    scene->addChild(bar, 11);
    float level = 100;
    float direction = -0.6f;
    // The mutable lambda keeps its own copies of level and direction between calls. From 100 in
    // steps of 0.6 the 167th call reaches about -0.2 and turns the bar round.
    bar->schedule([bar, level, direction](float) mutable {
        level += direction;
        if (level <= 0 || level >= 100) direction = -direction;
        bar->setPercentage(level);
    }, "drain");

    ParticleSystem* fire = ParticleSystem::create("img/blast/boss_fire.plist");
    fire->setPosition(240, 420);
    // The shifts add up to 140 - 280 + 140 = 0, at a steady 70 points a second.
    fire->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(2, Vec2(140, 0)), MoveBy::create(4, Vec2(-280, 0)), MoveBy::create(2, Vec2(140, 0))})));
    scene->addChild(fire, 6);

    LabelAtlas* counter = LabelAtlas::create("0", "img/hub/number0.png", 20, 27, '0');
    // Anchored at its top left corner, the number grows to the right as it gains digits.
    counter->setAnchorPoint(Vec2(0, 1));
    counter->setPosition(16, 790);
    int frame = 0;
    counter->schedule([counter, frame](float) mutable { counter->setString(std::to_string(++frame)); }, "count");
    scene->addChild(counter, 10);
    return scene;
}
