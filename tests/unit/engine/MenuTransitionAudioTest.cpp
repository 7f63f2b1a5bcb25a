/*
 * Drives menu touches, scene transitions, audio state and the background task pool through the
 * engine's singletons, without a window or a real touch. Touches go straight into the event
 * dispatcher, and time moves on only when a test steps the runner or the director. The transition
 * test reads a shared log, g_log, which the scenes write to as they enter, leave and become ready.
 * The audio tests need sound files on disk and skip when there are too few. Whatever a test leaves
 * in a singleton would reach the next one, so the tests reset the director and the fixtures close
 * the audio engine.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <thread>
#include <vector>

#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/AsyncTaskPool.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/Transition.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class MenuTest : public EngineTest {};

TEST_F(MenuTest, ItemFiresWhenTheTouchEndsInsideIt)
{
    Scene* scene = runScene();
    int taps = 0;
    auto* normal = LayerColor::create(Color4B(255, 0, 0, 255), 100, 50);
    auto* pressed = LayerColor::create(Color4B(0, 255, 0, 255), 100, 50);
    // The callback holds taps by reference, so it may fire only while this test body is running.
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [&](Ref*) { ++taps; });
    item->setPosition(200, 200);  // centre: covers 150..250 x 175..225
    Menu* menu = Menu::create({item});
    scene->addChild(menu);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();

    d->handleTouch(TouchPhase::Began, 0, Vec2(200, 200));
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The finger lifts 10 right of and 5 above where it went down, still within 150..250 x
    // 175..225, so the touch need not end on the exact spot to count.
    d->handleTouch(TouchPhase::Ended, 0, Vec2(210, 205));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(normal->isVisible());

    // Dragged off before lifting: no tap.
    d->handleTouch(TouchPhase::Began, 0, Vec2(200, 200));
    d->handleTouch(TouchPhase::Moved, 0, Vec2(400, 400));
    d->handleTouch(TouchPhase::Ended, 0, Vec2(400, 400));
    EXPECT_EQ(taps, 1);

    // The count runs through the whole test: it stays at the 1 from the first tap, and a disabled
    // item that still fired would make it 2.
    item->setEnabled(false);
    d->handleTouch(TouchPhase::Began, 0, Vec2(200, 200));
    d->handleTouch(TouchPhase::Ended, 0, Vec2(200, 200));
    EXPECT_EQ(taps, 1);
}

// Where NamedScene writes its life-cycle entries. It starts out null, is not owned, and points at
// a local vector of the running test, which must clear it before that vector dies.
std::vector<std::string>* g_log;

class NamedScene : public Scene {
public:
    // The scene comes back autoreleased, so the director has to take hold of it before the pool is
    // next drained.
    static NamedScene* create(const std::string& n)
    {
        auto* s = new NamedScene;
        s->init();
        s->setName(n);
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        // Enter is logged before the base call and exit after it, so the two entries enclose
        // whatever the base class does to the scene's children.
        if (g_log) g_log->push_back(getName() + ".enter");
        Scene::onEnter();
    }
    void onExit() override
    {
        Scene::onExit();
        if (g_log) g_log->push_back(getName() + ".exit");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        if (g_log) g_log->push_back(getName() + ".ready");
    }
};

class TransitionTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(TransitionTest, CrossFadeHandsOverAfterItsDuration)
{
    std::vector<std::string> log;
    g_log = &log;
    HeadlessRunner runner(true);
    runner.setRenderEachFrame(true);
    Director* d = Director::getInstance();
    d->runWithScene(NamedScene::create("A"));
    runner.step(1);
    // Drops the entries of A's own start, so what follows shows the replacement alone.
    log.clear();
    NamedScene* b = NamedScene::create("B");
    // With steps of 1/60 s the 0.5 s fade takes 30 steps; the single step and the 31 after it run
    // just past its end.
    d->replaceScene(TransitionCrossFade::create(0.5f, b));
    runner.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B.enter"})) << "both scenes run during the fade";
    EXPECT_TRUE(d->getRunningScene()->isTransition());
    // While the transition is the running scene the dispatcher is off, so touches reach neither A
    // nor B; it must be back on once B has taken over.
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled());
    runner.step(31);
    EXPECT_EQ(d->getRunningScene(), b);
    // The order matters: A has left before B hears that the transition is finished.
    EXPECT_EQ(log, (std::vector<std::string>{"B.enter", "A.exit", "B.ready"}));
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // Replacing swaps the top of the scene stack, so the depth stays at 1, whereas the push below
    // raises it to 2.
    EXPECT_EQ(d->getSceneCount(), 1u);

    // A pushed progress transition keeps the scene below.
    log.clear();
    d->pushScene(TransitionProgressInOut::create(0.3f, NamedScene::create("C")));
    runner.step(25);
    EXPECT_EQ(d->getSceneCount(), 2u);
    EXPECT_EQ(d->getRunningScene()->getName(), "C");
    d->popScene();
    runner.step(1);
    EXPECT_EQ(d->getRunningScene(), b);
    // The fixture's reset comes after this body has returned and may still send scenes their exit;
    // with the pointer cleared they do not write to the dead vector.
    g_log = nullptr;
}

class AudioTest : public ::testing::Test {
protected:
    // Full paths in the order the directory gives them, which is unspecified, so no test may count
    // on which sound comes first.
    std::vector<std::string> oggs;
    void SetUp() override
    {
        FileUtils::getInstance()->setResourceRoot(VORTEX_RES_ROOT);
        std::string dir = std::string(VORTEX_RES_ROOT) + "/res/sound/ogg";
        // If the directory cannot be opened the list stays empty, and the tests that need sounds
        // skip themselves.
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                // The size check comes first because for a name under four characters size() - 4
                // would wrap round and substr would throw.
                if (n.size() > 4 && n.substr(n.size() - 4) == ".ogg") oggs.push_back(dir + "/" + n);
            }
            closedir(d);
        }
        AudioEngine::getInstance()->init(true);
    }
    void TearDown() override { AudioEngine::getInstance()->end(); }
};

TEST_F(AudioTest, MusicAndEffectStateOnTheSilentDevice)
{
    if (oggs.size() < 2) GTEST_SKIP() << "no generated sounds";
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_NE(a->getDevice(), AudioEngine::Device::Speakers);
    EXPECT_TRUE(a->preloadBackgroundMusic(oggs[0]));
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic(oggs[0], true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPaused());
    EXPECT_TRUE(a->isBackgroundMusicPlaying()) << "a paused track still counts as playing";
    a->resumeBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPaused());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    // A loop cannot run out by itself, so it is the effect whose playing state can be checked
    // without a race against its length.
    unsigned int loop = a->playEffect(oggs[1], true);
    unsigned int once = a->playEffect(oggs[1], false, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(loop, once);
    EXPECT_TRUE(a->isEffectPlaying(loop));
    a->stopEffect(loop);
    EXPECT_FALSE(a->isEffectPlaying(loop));
    a->stopAllEffects();
    EXPECT_FALSE(a->isEffectPlaying(once));
    EXPECT_EQ(a->recentEffects().back(), oggs[1]);

    // A missing or broken file is logged and stays silent.
    EXPECT_FALSE(a->preloadEffect("no/such.ogg"));
    // Playing a missing file still returns an id, and that id must simply report as not playing.
    unsigned int missing = a->playEffect("no/such.ogg");
    EXPECT_FALSE(a->isEffectPlaying(missing));
}

// A long run plays hundreds of thousands of one-shot effects: the engine's records of them stay
// bounded, while a loop started first still plays until it is stopped.
TEST_F(AudioTest, RecordsOfOneShotEffectsStayBoundedAndLoopsKeepPlaying)
{
    if (oggs.empty()) GTEST_SKIP() << "no generated sounds";
    AudioEngine* a = AudioEngine::getInstance();
    unsigned int loop = a->playEffect(oggs[0], true);
    unsigned int last = 0;
    for (int i = 0; i < 20000; ++i) last = a->playEffect(oggs[0], false);
    // The one record above the limit leaves room for the loop, which must not be dropped to make
    // way for newer one-shots.
    EXPECT_LE(a->effectRecordCount(), AudioEngine::kEffectRecords + 1);
    EXPECT_TRUE(a->isEffectPlaying(loop));
    EXPECT_TRUE(a->isEffectPlaying(last)) << "the latest one-shot is still on";
    a->stopEffect(loop);
    EXPECT_FALSE(a->isEffectPlaying(loop));
}

// The pool runs the first function on a worker thread and leaves the second to the director's
// frame step. The test shows this by noting the thread and the frame number inside the callbacks.
TEST(AsyncTaskPoolTest, TaskRunsOffTheMainThreadAndCompletesInALaterFrame)
{
    Director* d = Director::getInstance();
    d->reset();
    std::thread::id main = std::this_thread::get_id(), worker;
    bool done = false;
    unsigned long queuedAt = d->getTotalFrames(), doneAt = 0;
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::IO, [&] { worker = std::this_thread::get_id(); },
                                          [&] {
                                              done = true;
                                              doneAt = d->getTotalFrames();
                                              EXPECT_EQ(std::this_thread::get_id(), main);
                                          });
    // Returns once the task has run, which leaves its completion still pending, as the next check
    // shows.
    AsyncTaskPool::getInstance()->waitIdle();
    EXPECT_FALSE(done) << "completion waits for the frame step";
    d->stepLogic(1.0f / 60);
    // Allows up to three further steps and stops as soon as the completion has run.
    for (int i = 0; i < 3 && !done; ++i) d->stepLogic(1.0f / 60);
    EXPECT_TRUE(done);
    EXPECT_NE(worker, main);
    EXPECT_GT(doneAt, queuedAt);
    d->reset();
}

}  // namespace
