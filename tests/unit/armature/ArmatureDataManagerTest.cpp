/*
 * Loads armatures through the singleton ArmatureDataManager, on loader threads and synchronously,
 * and checks what can then be read back from the manager, the sprite frame cache and armatures
 * built from the data. The fixture empties the manager before each of its tests; asynchronous
 * callbacks append to `done`, and frames must be stepped for them to arrive. Broken, replaced and
 * removed files are covered too. The last test uses no fixture: it parses the boss skeletons
 * straight from the assets folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "unit/armature/ArmatureTestSupport.h"

using namespace engine;
using namespace engine::armature;
using armature_test::EngineLog;
using armature_test::fixture;

namespace {

class ArmatureDataManagerTest : public EngineTest {
protected:
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();

    void SetUp() override
    {
        // The base set-up runs first; the manager outlives a test, so data left by the one before
        // is dropped here.
        EngineTest::SetUp();
        manager->removeAll();
    }

    // Frame and thread are taken inside the callback, so a test can prove when and where it ran.
    struct Completion {
        std::string what;
        float progress;
        unsigned long frame;
        std::thread::id thread;
    };

    void load(const std::string& png, const std::string& plist, const std::string& json)
    {
        // The callback runs frames after this method has returned, when the caller's string may be
        // gone, so it holds its own copy of the name.
        std::string what = json;
        manager->addArmatureFileInfoAsync(fixture(png), fixture(plist), fixture(json), [this, what](float progress) {
            done.push_back({what, progress, Director::getInstance()->getTotalFrames(), std::this_thread::get_id()});
        });
    }

    // Steps frames, giving the loader threads time, until `count` loads have called back.
    void waitFor(std::size_t count)
    {
        // Gives up after 2000 rounds of at least 1 ms each, so a lost callback fails the check
        // below instead of hanging. More callbacks than asked for fail it too.
        for (int i = 0; i < 2000 && done.size() < count; ++i) {
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(done.size(), count);
    }

    // In order of arrival. waitFor counts everything in here, so clear it before waiting for
    // another batch.
    std::vector<Completion> done;
};

TEST_F(ArmatureDataManagerTest, AsyncLoadCompletesOnTheMainThreadInALaterFrame)
{
    // Drops a texture an earlier test may have left under this key, so the load does not start
    // with it cached.
    TextureCache::getInstance()->removeTextureForKey(fixture("Tiny.png"));
    unsigned long requested = Director::getInstance()->getTotalFrames();
    load("Tiny.png", "Tiny.plist", "Tiny.json");
    load("Other.png", "Other.plist", "Other.json");
    EXPECT_EQ(manager->pendingAsyncCount(), 2u);
    // Even with everything read already, nothing lands in the frame of the request.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    step(1);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(manager->getArmatureData("Tiny"), nullptr);

    waitFor(2);
    EXPECT_EQ(manager->pendingAsyncCount(), 0u);
    for (const Completion& c : done) {
        EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.what;
        EXPECT_GT(c.frame, requested) << c.what;
    }
    // Progress is loads finished over loads requested in the batch: 1 of 2, then 2 of 2. Which
    // file came first is not checked.
    EXPECT_FLOAT_EQ(done[0].progress, 0.5f);
    EXPECT_FLOAT_EQ(done[1].progress, 1.0f);

    // Both sheets have a "square.png": each armature shows its own, and the bare name is not taken.
    Armature* tiny = Armature::create("Tiny");
    Armature* other = Armature::create("Other");
    ASSERT_NE(tiny, nullptr);
    ASSERT_NE(other, nullptr);
    SpriteFrame* tinySquare = tiny->getSlot("body")->getDisplaySprite()->getSpriteFrame();
    SpriteFrame* otherSquare = other->getSlot("square")->getDisplaySprite()->getSpriteFrame();
    EXPECT_NE(tinySquare->getTexture(), otherSquare->getTexture());
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Parts are cached under a name made from the plist path and the picture name, which keeps the
    // two squares apart.
    EXPECT_EQ(cache->getSpriteFrameByName(ArmatureDataManager::frameCacheName(fixture("Tiny.plist"), "square.png")),
              tinySquare);
    EXPECT_EQ(cache->getSpriteFrameByName(ArmatureDataManager::frameCacheName(fixture("Other.plist"), "square.png")),
              otherSquare);
    EXPECT_EQ(cache->getSpriteFrameByName("square.png"), nullptr);

    // A later batch counts its progress afresh.
    done.clear();
    // The same files may be loaded again and still call back, this time as 1 of 1.
    load("Tiny.png", "Tiny.plist", "Tiny.json");
    waitFor(1);
    EXPECT_FLOAT_EQ(done[0].progress, 1.0f);
}

TEST_F(ArmatureDataManagerTest, FrameNamesOfTheGameAreLeftAlone)
{
    // A game sheet frame under a name a part also has stays what it was.
    Texture2D* texture = Texture2D::createSizeOnly(8, 8, "game");
    // 8 x 8 on purpose: the part of the same name is 32 x 8, so the size check below tells them
    // apart. It is cached before the load, which then has the chance to overwrite it.
    SpriteFrame* mine = SpriteFrame::create(texture, Rect(0, 0, 8, 8));
    SpriteFrameCache::getInstance()->addSpriteFrame(mine, "bar.png");
    ASSERT_TRUE(manager->addArmatureFileInfo(fixture("Tiny.png"), fixture("Tiny.plist"), fixture("Tiny.json")));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bar.png"), mine);
    Armature* a = Armature::create("Tiny");
    EXPECT_NE(a->getSlot("arm")->getDisplaySprite()->getSpriteFrame(), mine);
    EXPECT_EQ(a->getSlot("arm")->getDisplaySprite()->getContentSize(), Size(32, 8));
    // The cache is shared by the whole process, so the entry must not stay behind for later tests.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("bar.png");
}

TEST_F(ArmatureDataManagerTest, BrokenFilesLogOneLineEachAndStillCallBack)
{
    EngineLog log;
    load("Tiny.png", "Tiny.plist", "Corrupt.json");
    load("Tiny.png", "Tiny.plist", "NoSuch.json");
    load("Tiny.png", "Tiny.plist", "Gappy.json");
    load("NoSuch.png", "Tiny.plist", "Tiny.json");
    load("Tiny.png", "NoSuch.plist", "Other.json");
    waitFor(5);
    // Failed loads count towards progress like good ones, so the fifth reports 5 of 5.
    EXPECT_FLOAT_EQ(done.back().progress, 1.0f);

    std::vector<std::string> lines = log.from("ArmatureDataManager:");
    // Each of the five loads has a different skeleton file, so its path picks out one line even
    // where the picture or plist was at fault. With no match an empty string comes back, and the
    // searches below fail without indexing an empty list.
    auto lineFor = [&](const std::string& file) {
        std::vector<std::string> found;
        for (const std::string& l : lines)
            if (l.find(fixture(file)) != std::string::npos) found.push_back(l);
        EXPECT_EQ(found.size(), 1u) << file;
        return found.empty() ? std::string() : found[0];
    };
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_NE(lineFor("Corrupt.json").find("not JSON"), std::string::npos);
    EXPECT_NE(lineFor("NoSuch.json").find("cannot read"), std::string::npos);
    // Every element left out of Gappy is named in its one line.
    std::string gappy = lineFor("Gappy.json");
    for (const char* what : {"\"nowhere\"", "\"missingBone\"", "\"box\"", "\"wing\"", "ghost", "phantom"})
        EXPECT_NE(gappy.find(what), std::string::npos) << what << " in " << gappy;
    // The square is sound, so the line must not mention it.
    EXPECT_EQ(gappy.find("square"), std::string::npos) << gappy;
    EXPECT_NE(lineFor("Tiny.json").find(fixture("NoSuch.png")), std::string::npos);
    EXPECT_NE(lineFor("Other.json").find(fixture("NoSuch.plist")), std::string::npos);

    EXPECT_EQ(Armature::create("Corrupt"), nullptr);

    // Gappy is built without what was broken.
    Armature* gappyArmature = Armature::create("Gappy");
    ASSERT_NE(gappyArmature, nullptr);
    EXPECT_NE(gappyArmature->getSlot("square")->getDisplaySprite(), nullptr);
    // Three outcomes: the slot "ghost" stays but shows nothing, the slot "orphan" is left out, and
    // the bone "stray" stays without a parent.
    EXPECT_EQ(gappyArmature->getSlot("ghost")->getDisplaySprite(), nullptr);
    EXPECT_EQ(gappyArmature->getSlot("orphan"), nullptr);
    EXPECT_EQ(gappyArmature->getBone("stray")->getParentBone(), nullptr);
    EXPECT_EQ(gappyArmature->getContentSize(), Size(16, 16));
    // Nothing is expected of these three calls except that drawing and animating get past the
    // gaps.
    gappyArmature->visit(nullptr, AffineTransform::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    gappyArmature->getAnimation()->play("idle");
    gappyArmature->update(0.5f);

    // The box slot's first display (two points) was dropped; its second, a 20 x 10 rectangle, shows
    // when the slot switches to it.
    Bone* stray = gappyArmature->getBone("stray");
    EXPECT_TRUE(stray->getColliderBodies().empty());
    gappyArmature->getSlot("box")->setDisplayIndex(1);
    ASSERT_EQ(stray->getColliderBodies().size(), 1u);
    // Centred on the bone's origin, so the corner is at -20 / 2, -10 / 2.
    EXPECT_EQ(stray->getColliderBodies()[0]->getBoundingBox(), Rect(-10, -5, 20, 10));

    // Without its picture Tiny has no parts but keeps its bones and colliders.
    Armature* tiny = Armature::create("Tiny");
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->getSlot("body")->getDisplaySprite(), nullptr);
    // The collider comes from the skeleton and survives; the content size comes from the pictures
    // and falls to zero.
    EXPECT_EQ(tiny->getColliderBodies().size(), 1u);
    EXPECT_EQ(tiny->getContentSize(), Size(0, 0));
}

TEST_F(ArmatureDataManagerTest, SynchronousLoadReplacesAndRemoves)
{
    ASSERT_TRUE(manager->addArmatureFileInfo(fixture("Tiny.png"), fixture("Tiny.plist"), fixture("Tiny.json")));
    // Holding the old data also keeps its address in use, so the pointer comparison after the
    // second load cannot match by chance.
    std::shared_ptr<const ArmatureData> first = manager->getArmatureData("Tiny");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->defaultMovement, "spin");
    EXPECT_FLOAT_EQ(first->frameRate, 10);
    Armature* held = Armature::create("Tiny");
    // Keeps the armature alive through the replacement and removal below; paired with the release
    // further down.
    held->retain();

    ASSERT_TRUE(manager->addArmatureFileInfo(fixture("Tiny.png"), fixture("Tiny.plist"), fixture("Tiny.json")));
    EXPECT_NE(manager->getArmatureData("Tiny"), first);
    manager->removeArmatureFileInfo(fixture("Tiny.json"));
    EXPECT_EQ(manager->getArmatureData("Tiny"), nullptr);
    // One removal leaves nothing, so the second load replaced the entry and did not add another.
    EXPECT_EQ(manager->getArmatureCount(), 0u);

    // An armature made before keeps working on its own copy of the data.
    held->getAnimation()->play("swing");
    // "swing" lasts 1 s and plays once, so this single update reaches its end.
    held->update(1.0f);
    EXPECT_TRUE(held->getAnimation()->isComplete());
    held->release();

    EngineLog log;
    EXPECT_FALSE(manager->addArmatureFileInfo(fixture("Tiny.png"), fixture("Tiny.plist"), fixture("Corrupt.json")));
    EXPECT_EQ(log.from("ArmatureDataManager:").size(), 1u);
}

// The bosses' skeletons as the artist writes them read without a single element left out.
TEST(ArmatureSkeletonSourcesTest, EveryBossSkeletonReadsCleanly)
{
    namespace fs = std::filesystem;
    fs::path root = fs::path(VORTEX_FIXTURES) / ".." / ".." / "assets" / "armatures";
    // A checkout without the artist's sources skips the test and does not fail it.
    if (!fs::is_directory(root)) GTEST_SKIP() << "no armature sources at " << root;
    int checked = 0;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory()) continue;
        // A folder X is expected to hold X.json; folders without one are passed over.
        fs::path json = dir.path() / (dir.path().filename().string() + ".json");
        if (!fs::is_regular_file(json)) continue;
        SCOPED_TRACE(json.string());
        SkeletonFile file;
        std::vector<std::string> problems;
        EXPECT_TRUE(parseSkeleton(FileUtils::getInstance()->getStringFromFile(json.string()), file, problems));
        // A true result is not enough: each problem listed is a failure of its own.
        for (const std::string& p : problems) ADD_FAILURE() << p;
        // The base armature first, named after its folder; variants (mk II, mk III) may follow it.
        ASSERT_GE(file.armatures.size(), 1u);
        EXPECT_EQ(file.armatures[0].name, dir.path().filename().string());
        for (const ArmatureData& a : file.armatures) {
            // Variants need as many movements as the base; only the count is compared, not the
            // names.
            EXPECT_EQ(a.movements.size(), file.armatures[0].movements.size()) << a.name;
            for (const MovementData& m : a.movements) EXPECT_GT(m.duration, 0) << a.name << " " << m.name;
        }
        ++checked;
    }
    // Without this the test would pass when the folder exists but no skeleton in it was found.
    EXPECT_GT(checked, 0);
}

}  // namespace
