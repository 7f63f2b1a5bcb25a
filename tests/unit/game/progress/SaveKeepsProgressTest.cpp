// The save keeps the player's progress through files it cannot read and values it stores rounded.

#include "support/ConfigTestSupport.h"

#include "progress/GameData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

class SaveKeepsProgressTest : public FreshDirsTest {
protected:
    std::string plainSave() { return writable("pelkor.json"); }
    GameData* store = GameData::getInstance();
};

// Floats are stored as the nearest hundredth: a hundredth comes back as the same float (truncating the
// product lost 0.01 on values such as 0.53).
TEST_F(SaveKeepsProgressTest, EveryHundredthComesBackAsItWent)
{
    usePlainFiles();
    ASSERT_TRUE(store->loadData());
    // Every hundredth up to 20, then a stride through the rest of 0 .. 1000.00 (the reader looks each
    // key up in the file, so a hundred thousand keys would take minutes).
    std::vector<int> hundredths;
    for (int i = 0; i <= 2000; ++i) hundredths.push_back(i);
    for (int i = 2001; i <= 100000; i += 53) hundredths.push_back(i);
    hundredths.push_back(99999);
    for (int i : hundredths) store->floatValues["f" + std::to_string(i)] = static_cast<float>(i) / 100.0f;
    store->floatValues["neg"] = -0.53f;
    store->floatValues["huge"] = 1e30f;
    store->floatValues["nan"] = std::nanf("");
    ASSERT_TRUE(store->saveFile());
    std::string text = readFile(plainSave());
    for (const char* member : {"\"f53\":53,", "\"f99999\":99999,", "\"neg\":-53,", "\"huge\":2147483647,", "\"nan\":0,"})
        EXPECT_NE(text.find(member), std::string::npos) << member;

    // The store reads back only the keys it holds.
    store->reset();
    for (int i : hundredths) store->floatValues["f" + std::to_string(i)] = -1;
    store->floatValues["neg"] = 0;
    ASSERT_TRUE(store->loadData());
    int changed = 0;
    for (int i : hundredths) {
        float expected = static_cast<float>(i) / 100.0f;
        if (store->getValueToFloat(("f" + std::to_string(i)).c_str(), -1) != expected) {
            if (++changed <= 5) ADD_FAILURE() << i << " came back as " << store->floatValues["f" + std::to_string(i)];
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_FLOAT_EQ(store->getValueToFloat("neg", 0), -0.53f);
}

// A save that is there but cannot be read is moved aside (as a corrupt one is kept), so that the next
// save cannot replace the player's progress; a folder in its place is said, and survives a save.
TEST_F(SaveKeepsProgressTest, ASaveThatCannotBeReadIsMovedAsideNotOverwritten)
{
    usePlainFiles();
    // A link that loops can never be opened, whoever runs the test (permissions do not stop root).
    ASSERT_EQ(::symlink("pelkor.json", plainSave().c_str()), 0);
    store->reset();
    {
        LogCapture log;
        EXPECT_FALSE(store->loadData());
        EXPECT_TRUE(log.contains("The save file " + plainSave() + " cannot be read"));
        EXPECT_TRUE(log.contains("it was moved aside as " + plainSave() + ".bad"));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(plainSave() + ".bad"));
    EXPECT_EQ(store->getValueToInt("sound", -1), 1);  // the defaults stand
    store->setValue("money", 5);
    ASSERT_TRUE(store->saveFile());
    EXPECT_TRUE(std::filesystem::is_symlink(plainSave() + ".bad"));
    EXPECT_NE(readFile(plainSave()).find("\"money\":5"), std::string::npos);

    std::filesystem::remove(plainSave());
    std::filesystem::create_directories(plainSave() + "/inside");
    store->reset();
    LogCapture log;
    EXPECT_FALSE(store->loadData());
    EXPECT_TRUE(log.contains("The save file " + plainSave() + " is a folder, not a file"));
    EXPECT_FALSE(store->saveFile());
    EXPECT_TRUE(std::filesystem::is_directory(plainSave() + "/inside"));
}

}  // namespace
