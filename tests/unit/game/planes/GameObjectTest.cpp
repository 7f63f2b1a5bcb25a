#include <gtest/gtest.h>

#include "actions/Action.h"
#include "support/BattleTestSupport.h"
#include "support/LogCapture.h"

using namespace engine;
using testsupport::BattleTest;

namespace {

class GameObjectTest : public BattleTest {
protected:
    GameObject* make()
    {
        auto* o = new GameObject;
        o->autorelease();
        return o;
    }
    static void expectRect(const Rect& r, float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(r.origin.x, x);
        EXPECT_FLOAT_EQ(r.origin.y, y);
        EXPECT_FLOAT_EQ(r.size.width, w);
        EXPECT_FLOAT_EQ(r.size.height, h);
    }
};

TEST_F(GameObjectTest, BodyBoxFollowsPositionOnlyNotRotationScaleOrAnchor)
{
    GameObject* o = make();
    ASSERT_TRUE(o->initSpriteWithFileList({"t_plane.png"}, 0));
    o->setPosition(100, 200);
    o->setBodyCenter(0, 10);
    o->setBodySize(40, 60);
    expectRect(o->getBodyBox(), 80, 180, 40, 60);
    o->setRotation(37);
    o->setScale(2.5f);
    o->setAnchorPoint(Vec2(0, 1));
    expectRect(o->getBodyBox(), 80, 180, 40, 60);
}

TEST_F(GameObjectTest, OriginalBodySizeIsTheFirstEverStored)
{
    GameObject* first = make();
    first->setBodySize(10, 20);
    first->setBodySize(30, 40);
    EXPECT_EQ(first->getOrignBodySize(), Size(10, 20));
    EXPECT_EQ(first->getBodySize(), Size(30, 40));

    // Asking before setting fixes the original at nothing.
    GameObject* asked = make();
    EXPECT_EQ(asked->getBodySize(), Size(0, 0));
    asked->setBodySize(5, 5);
    EXPECT_EQ(asked->getOrignBodySize(), Size(0, 0));
    EXPECT_EQ(asked->getBodySize(), Size(5, 5));

    // reset forgets the original, so a pooled object takes a new one.
    first->reset();
    first->setBodySize(7, 8);
    EXPECT_EQ(first->getOrignBodySize(), Size(7, 8));
}

TEST_F(GameObjectTest, FrameListsGiveStillPicturesOrLoops)
{
    struct Case {
        std::vector<std::string> names;
        float delay;
        bool animated;
    } cases[] = {
        {{"t_bullet.png"}, 0.1f, false},
        {{"t_bullet.png", "t_bullet_2.png"}, 0.1f, true},
        // A missing later frame is skipped: a loop of one frame.
        {{"t_bullet.png", "no_such_frame.png"}, 0.1f, true},
        // No time per frame: a loop would spin billions of passes in one step; shown still.
        {{"t_bullet.png", "t_bullet_2.png"}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.back() + " delay " + std::to_string(c.delay));
        GameObject* o = make();
        layer->addChild(o);
        ASSERT_TRUE(o->initSpriteWithFileList(c.names, c.delay));
        EXPECT_EQ(o->getContentSize(), Size(10, 20));
        EXPECT_EQ(o->getAnimateAction() != nullptr, c.animated);
        EXPECT_EQ(o->getNumberOfRunningActions(), c.animated ? 1u : 0u);
        o->stopAllActions();
        o->startAnimate();
        EXPECT_EQ(o->getNumberOfRunningActions(), c.animated ? 1u : 0u);
        step(2);
    }
}

TEST_F(GameObjectTest, MissingFirstFrameIsLoggedAndRefused)
{
    testsupport::LogCapture log;
    setWriteLog(true);
    GameObject* o = make();
    EXPECT_FALSE(o->initSpriteWithFileList({"no_such_frame.png", "t_bullet.png"}, 0.1f));
    EXPECT_TRUE(log.contains("Error get frame of 'no_such_frame.png'"));
    EXPECT_FALSE(o->initSpriteWithFileList({}, 0.1f));
    setWriteLog(false);
}

TEST_F(GameObjectTest, AnimationReferenceIsGivenBackExactlyOnce)
{
    // destory twice, and reset of a pooled object, each leave the animation with only our reference.
    for (int how = 0; how < 2; ++how) {
        GameObject* o = make();
        RefPtr<GameObject> keep(o);
        layer->addChild(o);
        ASSERT_TRUE(o->initSpriteWithFileList({"t_bullet.png", "t_bullet_2.png"}, 0.1f));
        RefPtr<Action> held(o->getAnimateAction());
        step(1);  // the frame's autorelease pool lets go of the new action
        o->stopAllActions();
        ASSERT_EQ(held->getReferenceCount(), 2u);
        if (how == 0) {
            o->destory();
            EXPECT_EQ(o->getParent(), nullptr);
            o->destory();
        } else {
            o->reset();
            o->reset();
        }
        EXPECT_EQ(o->getAnimateAction(), nullptr);
        EXPECT_EQ(held->getReferenceCount(), 1u);
    }
}

TEST_F(GameObjectTest, FreeSpriteFromFrameListLoopsWithoutAHandle)
{
    Sprite* s = GameObject::createSpriteWithFileList({"t_fire.png", "t_bullet.png"}, 0.05f);
    layer->addChild(s);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(GameObject::createSpriteWithFileList({"t_fire.png"}, 0.05f)->getNumberOfRunningActions(), 0u);
    // An empty list still gives a sprite to hang somewhere, just an empty one.
    EXPECT_NE(GameObject::createSpriteWithFileList({}, 0.05f), nullptr);
}

class Container : public GameObjectContainer {
public:
    void add(GameObject* o) { objects->pushBack(o); }
};

TEST_F(GameObjectTest, ContainerMembersShareItsBodyAndLeaveWithIt)
{
    auto* c = new Container;
    c->autorelease();
    layer->addChild(c);
    GameObject* a = make();
    GameObject* b = make();
    for (GameObject* m : {a, b}) {
        m->initSpriteWithFileList({"t_bullet.png"}, 0);
        layer->addChild(m);
        c->add(m);
    }
    a->setPosition(100, 100);
    b->setPosition(300, 50);
    c->setBodyCenter(Vec2(0, 10));
    c->setBodySize(Size(20, 40));
    EXPECT_EQ(a->getBodySize(), Size(20, 40));
    EXPECT_EQ(b->getBodyCenter(), Vec2(0, 10));
    expectRect(c->getBodyBox(0), 90, 90, 20, 40);
    expectRect(c->getBodyBox(1), 290, 40, 20, 40);
    expectRect(c->getBodyBox(), 0, 0, 0, 0);
    // The container's own size stays out of the original-size rule of its members' base.
    EXPECT_EQ(static_cast<const GameObjectContainer*>(c)->getBodySize(), Size(20, 40));

    // A member's own size can differ; the container's box still uses the container's.
    a->setBodySize(2, 2);
    expectRect(c->getBodyBox(0), 90, 90, 20, 40);

    c->destory();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(c->getObjects().empty());
}

}  // namespace
