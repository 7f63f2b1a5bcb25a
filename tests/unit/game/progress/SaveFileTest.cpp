/*
 * Checks how the store's values become a save and come back, from the XXTEA text cipher up to the
 * files on disk. The cipher tests call the free functions directly, while the fixture tests set
 * values on the store, save, then read or replace the file and load again. Tests call reset()
 * between the save and the load, because a value still in memory would pass for one read from the
 * file. The tests of corrupt content also check the defaults, the log and the bytes left on disk.
 */
#include "support/ConfigTestSupport.h"

#include "Common/Xxtea.h"
#include "progress/GameData.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace testsupport;

namespace {

// A listener that does nothing but count, so that a test has something to register with the store.
class Recorder : public IListener {
public:
    void updateValue(const std::string&, int) override { ++calls; }
    int calls = 0;
};

// Writes two lowercase digits per byte, high half first, so that binary output can be compared
// with a test vector as text.
std::string hex(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        // The byte is unsigned, so the index stays within 0 to 15: 0x78 gives '7' here and '8' on
        // the next line.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// ---- the cipher ----

TEST(XxteaTest, MatchesThePublishedCorrectedBlockTea)
{
    // Known answer of the reference btea: 16 bytes, key "Fine. And you?  ".
    const char* text = "How do you do?\x02\x02";
    uint32_t v[4];
    // Takes the 16 characters without the literal's closing zero. Copying also avoids reading a
    // char array through a uint32_t pointer.
    std::memcpy(v, text, 16);  // little-endian words on every platform we build for
    uint32_t key[4];
    makeXxteaKey("Fine. And you?  ", key);
    xxteaEncipher(v, 4, key);
    std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(v), reinterpret_cast<unsigned char*>(v) + 16);
    EXPECT_EQ(hex(bytes), "78f465eb1b4985887d11842ede853621");
    // Both functions work in place, so the enciphered words in v are the input here and must turn
    // back into the text.
    xxteaDecipher(v, 4, key);
    EXPECT_EQ(std::memcmp(v, text, 16), 0);
}

TEST(XxteaTest, KeyIsTheFirstSixteenBytesZeroPadded)
{
    uint32_t key[4];
    makeXxteaKey("kq7Vw2Lx9R", key);
    // The first character lands in the lowest byte, so each constant reads backwards against the
    // letters beside it.
    EXPECT_EQ(key[0], 0x5637716bu);  // "kq7V"
    EXPECT_EQ(key[1], 0x784c3277u);  // "w2Lx"
    EXPECT_EQ(key[2], 0x00005239u);  // "9R" and two zero bytes
    EXPECT_EQ(key[3], 0u);
    uint32_t longKey[4];
    // Characters after the sixteenth must not change the key, so this one has to equal the key
    // made from the first sixteen alone.
    makeXxteaKey("0123456789abcdefIGNORED", longKey);
    uint32_t exact[4];
    makeXxteaKey("0123456789abcdef", exact);
    EXPECT_EQ(std::memcmp(longKey, exact, 16), 0);
}

TEST(XxteaTest, TextRoundTripsAndTheSizeIsTextWordsPlusTheLengthWord)
{
    const std::string key = "kq7Vw2Lx9R";
    // The lengths sit on both sides of a word boundary (3, 4, 5 and 8, 9), where rounding up to
    // whole words could go wrong. The shortest still gives two words, the least XXTEA can work on.
    for (size_t length : {1u, 3u, 4u, 5u, 8u, 9u, 1000u}) {
        std::string text(length, 'a');
        // Neighbouring words get different letters, so a swapped or dropped word would show in the
        // comparison.
        for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        std::vector<unsigned char> data = encipherText(text, key);
        // For 9 bytes, (9 + 3) / 4 gives 3 text words, and the length word makes 4, so 16 bytes.
        // For 1000 bytes it is 250 + 1 words, or 1004 bytes.
        EXPECT_EQ(data.size(), 4 * ((length + 3) / 4 + 1)) << length;
        std::string back;
        ASSERT_TRUE(decipherText(data, key, back)) << length;
        EXPECT_EQ(back, text);
    }
    EXPECT_EQ(encipherText("{\"a\"}", key).size(), 12u);  // 5 bytes: two text words and the length word
}

TEST(XxteaTest, ContentWithALengthWordOutOfRangeIsRejected)
{
    const std::string key = "kq7Vw2Lx9R";
    std::vector<unsigned char> good = encipherText("{\"money\":1}", key);  // 11 bytes, 4 words
    std::string text;

    // Re-encipher three text words with each length word: 4m - 7 .. 4m - 4 pass (m = 4 words).
    for (uint32_t length = 0; length <= 16; ++length) {
        // Read from the lowest byte up, the first three words spell the 11 characters of the JSON
        // text above and one zero byte of padding.
        uint32_t words[4] = {0x6f6d227b, 0x2279656e, 0x007d313a, length};
        uint32_t k[4];
        makeXxteaKey(key, k);
        xxteaEncipher(words, 4, k);
        std::vector<unsigned char> data(reinterpret_cast<unsigned char*>(words),
                                        reinterpret_cast<unsigned char*>(words) + 16);
        // Three text words are needed for just 9 to 12 bytes: 8 would fit in two words and 13
        // would need a fourth. Any other length contradicts the size of the data.
        bool inRange = length >= 9 && length <= 12;
        EXPECT_EQ(decipherText(data, key, text), inRange) << length;
        if (inRange) {
            // A length of 9 cuts the text after nine characters. A length of 12 takes in the
            // padding byte, but the text ends at that zero, so 11 characters come back.
            EXPECT_EQ(text, std::string("{\"money\":1}").substr(0, std::min<uint32_t>(length, 11)));
        }
    }
    EXPECT_FALSE(decipherText({}, key, text));
    EXPECT_FALSE(decipherText({1, 2, 3}, key, text));                              // one word
    // Leaves 11 of the 16 bytes, which is not a whole number of words.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 5);
    EXPECT_FALSE(decipherText(truncated, key, text));
    // The accepted lengths in the loop left characters in this string, so a failed call must have
    // cleared it.
    EXPECT_TRUE(text.empty());
    // The data has room for text and a length word but no checksum. A wrong key yields noise, and
    // just four of the 2^32 possible length words would fit this size.
    EXPECT_FALSE(decipherText(good, "another key", text));
}

TEST(XxteaTest, TextEndsAtItsFirstZeroByte)
{
    // The explicit count of 7 is needed, since the constructor would otherwise stop at the
    // embedded zero and there would be nothing to cut off.
    std::string withZero("{}\0junk", 7);
    std::string back;
    ASSERT_TRUE(decipherText(encipherText(withZero, "k"), "k", back));
    EXPECT_EQ(back, "{}");
}

// ---- the save file ----

class SaveFileTest : public FreshDirsTest {
protected:
    // The base fixture is set up first and torn down last, so the log switch changes only while
    // the base's set-up stands.
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        setWriteLog(true);  // the member lines are debug lines
    }
    void TearDown() override
    {
        setWriteLog(false);
        FreshDirsTest::TearDown();
    }
    LogCapture quiet;  // the member lines of every load would drown the test output
    // The store picks its file by mode: this one after usePlainFiles(), otherwise the enciphered
    // one below.
    std::string plainSave() { return writable("pelkor.json"); }
    std::string cipherSave() { return writable("pelkor.bin"); }
    // Values set here stay in memory after a save, so a test that wants to see what the file holds
    // has to call reset() first.
    GameData* store = GameData::getInstance();
};

TEST_F(SaveFileTest, MembersComeIntsThenFloatsTimesHundredThenStrings)
{
    usePlainFiles();
    store->setValue("money", 1250);
    store->setValue("reinforce_value_bullet_grade", 1.0f);
    store->setValue("achievement", std::string(""));
    ASSERT_TRUE(store->saveFile());
    // The names are not in one alphabetical run: "achievement" comes last because strings follow
    // the numbers. The float 1.0 is written as the integer 100.
    EXPECT_EQ(readFile(plainSave()), R"({"money":1250,"reinforce_value_bullet_grade":100,"achievement":""})");

    // After reset() the store holds no member, not even a default, since loadData() is what brings
    // those in. The exact text below therefore lists just what is set here.
    store->reset();
    // Set out of order on purpose: the file has them sorted by byte value, which puts "Z" before
    // "a".
    store->setValue("b", 2);
    store->setValue("a", 1);
    store->setValue("Z", 0);
    // As a float this is slightly less than 0.015, so its product with 100 falls just under 1.5
    // and rounds to 1. Further down, 2.999 gives 299.9 and rounds up to 300.
    store->setValue("f", 0.015f);
    store->setValue("g", -0.5f);
    store->setValue("h", 2.999f);
    store->setValue("s", std::string("q\"\\\n\xc3\xa9"));
    ASSERT_TRUE(store->saveFile());
    // The quote, the backslash and the newline are escaped, while the two UTF-8 bytes after them
    // go out unchanged.
    EXPECT_EQ(readFile(plainSave()), "{\"Z\":0,\"a\":1,\"b\":2,\"f\":1,\"g\":-50,\"h\":300,\"s\":\"q\\\"\\\\\\n\xc3\xa9\"}");
}

TEST_F(SaveFileTest, SavedValuesComeBackAndFloatsKeepHundredths)
{
    usePlainFiles();
    // With no file yet this load succeeds and fills in the defaults. Their keys are the ones a
    // later load looks up in the file.
    ASSERT_TRUE(store->loadData());
    store->setValue("money", 4321);
    store->setValue("reinforce_value_hp_change", 0.015f);
    store->setValue("level_money", 99);  // a per-level key: written, never read back
    ASSERT_TRUE(store->saveData());
    EXPECT_NE(readFile(plainSave()).find("\"level_money\":99"), std::string::npos);

    store->reset();
    ASSERT_TRUE(store->loadData());
    EXPECT_EQ(store->getValueToInt("money", 0), 4321);
    // 0.015 was written as 1, which reads back as 0.01: anything finer than a hundredth is lost in
    // the save.
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_hp_change", 0), 0.01f);
    // The key has no default, so after reset() the load does not look for it and the fallback -1
    // comes back, although the file holds 99.
    EXPECT_EQ(store->getValueToInt("level_money", -1), -1);
}

TEST_F(SaveFileTest, BadMembersKeepTheirDefaultsAndTheRestLoads)
{
    usePlainFiles();
    struct Case {
        const char* money;  // the member's JSON value
        bool loaded;
    };
    // Only a plain integer that fits an int is taken: 4294967296 is 2^32, and 1e2 is refused for
    // its notation although it equals 100.
    const Case cases[] = {{"12.5", false}, {"\"12\"", false}, {"4294967296", false}, {"null", false},
                          {"-3", true},    {"1e2", false}};
    for (const Case& c : cases) {
        writeFile(plainSave(), std::string("{\"money\":") + c.money + ",\"score\":77,\"unknown\":1}");
        store->reset();
        LogCapture log;
        ASSERT_TRUE(store->loadData()) << c.money;
        // The fallback -1 would mean that the member is absent. 0 is its default, so a refused
        // value leaves the member in place.
        EXPECT_EQ(store->getValueToInt("money", -1), c.loaded ? -3 : 0) << c.money;
        EXPECT_EQ(store->getValueToInt("score", -1), 77) << c.money;
        EXPECT_EQ(log.contains("]>> Ignore member: money"), !c.loaded) << c.money;
        EXPECT_TRUE(log.contains("]>> Ignore member: sound"));  // missing members too
        EXPECT_FALSE(log.contains("unknown"));                  // members the store lacks are ignored silently
    }
}

TEST_F(SaveFileTest, UnreadableTextFailsTheLoadKeepsDefaultsAndKeepsTheFile)
{
    usePlainFiles();
    struct Case {
        const char* content;
        bool loads;
    };
    const Case cases[] = {
        {"[1, 2, 3]", true},               // an array: read as having no members
        {"42", false},                     // a bare number or string is a parse error
        {"\"text\"", false},
        {"{\"money\": 5", false},          // truncated
        {"{\"money\": 5} trailing", false},
        {"{\"money\": 5,}", false},         // no extensions
        {"\xff\xfe{}", false},
    };
    for (const Case& c : cases) {
        // Removes the copy made by the case before, which could otherwise hide that this case made
        // none.
        std::filesystem::remove(plainSave() + ".bad");
        writeFile(plainSave(), c.content);
        store->reset();
        // Set after reset() and before the load, this shows that defaults fill in only what is
        // missing: 11 stays and is not replaced by the default 0.
        store->setValue("money", 11);
        LogCapture log;
        EXPECT_EQ(store->loadData(), c.loads) << c.content;
        EXPECT_EQ(store->getValueToInt("money", -1), 11) << c.content;  // nothing changed
        EXPECT_EQ(store->getValueToInt("sound", -1), 1) << c.content;   // defaults stand
        EXPECT_EQ(readFile(plainSave()), c.content);                    // the load never writes the save
        if (!c.loads) {
            EXPECT_TRUE(log.contains("]>> Unserialize json failed : json obj has parse error")) << c.content;
            EXPECT_TRUE(log.contains("]>> Load data from file failed")) << c.content;
            EXPECT_EQ(readFile(plainSave() + ".bad"), c.content);  // a copy survives the next save
            // Screens can still listen although the load failed.
            Recorder r;
            EXPECT_TRUE(store->regListener(&r, "money"));
            // The listener is a local of this block, so it has to leave the store before the store
            // is left with a dangling pointer.
            store->unRegListener(&r, "money");
        }
    }
}

TEST_F(SaveFileTest, DeepNestingIsAParseErrorNotACrash)
{
    usePlainFiles();
    // A parser that recurses once per bracket could run out of stack at this depth. The unclosed
    // text has to come back as an ordinary failed load.
    writeFile(plainSave(), std::string(200000, '['));
    store->reset();
    EXPECT_FALSE(store->loadData());
    writeFile(plainSave(), "{\"money\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    store->reset();
    EXPECT_TRUE(store->loadData());  // valid JSON, wrong type: the member is ignored
    EXPECT_EQ(store->getValueToInt("money", -1), 0);
}

TEST_F(SaveFileTest, EncipheredSaveRoundTripsWithTheConfiguredKey)
{
    ASSERT_TRUE(getEncryptFlag());
    ASSERT_TRUE(store->loadData());
    store->setValue("money", 50000);
    ASSERT_TRUE(store->saveData());
    EXPECT_FALSE(std::filesystem::exists(plainSave()));
    std::string raw = readFile(cipherSave());
    std::string text;
    // The key is spelled out instead of taken from Settings, so the test also fails if the store
    // enciphers with a different one.
    ASSERT_TRUE(decipherText(std::vector<unsigned char>(raw.begin(), raw.end()), "kq7Vw2Lx9R", text));
    EXPECT_EQ(raw.size() % 4, 0u);
    EXPECT_EQ(raw.size(), 4 * ((text.size() + 3) / 4 + 1));
    EXPECT_NE(text.find("\"money\":50000"), std::string::npos);
    EXPECT_EQ(text.front(), '{');

    store->reset();
    ASSERT_TRUE(store->loadData());
    EXPECT_EQ(store->getValueToInt("money", 0), 50000);
}

TEST_F(SaveFileTest, EmptyEncipheredSaveIsNoSaveAndAPlainOneBesideItIsIgnored)
{
    // A file of zero bytes counts as no save, so the load succeeds with defaults. The test below
    // shows that a single byte is already a failed load.
    writeFile(cipherSave(), "");
    writeFile(plainSave(), "{\"money\":999}");
    store->reset();
    EXPECT_TRUE(store->loadData());
    EXPECT_EQ(store->getValueToInt("money", -1), 0);
}

TEST_F(SaveFileTest, CorruptEncipheredSaveFailsAndIsKept)
{
    // These 13 bytes take four text words and the length word, 20 bytes in all.
    std::vector<unsigned char> good = encipherText("{\"money\":123}", Settings::getSaveKey());
    struct Case {
        const char* what;
        std::vector<unsigned char> content;
    };
    std::vector<unsigned char> flipped = good;
    // XXTEA mixes the whole message as one block, so one changed bit spoils all the words, the
    // length word included.
    flipped[2] ^= 0x40;
    // The truncated case loses exactly one word and the plain text is eight bytes long, so both
    // pass a check for whole words and have to be caught by the length word.
    const Case cases[] = {
        {"truncated", std::vector<unsigned char>(good.begin(), good.end() - 4)},
        {"one byte", {0x7b}},
        {"bit flip", flipped},
        {"plain text", std::vector<unsigned char>({'{', '}', ' ', ' ', ' ', ' ', ' ', ' '})},
    };
    for (const Case& c : cases) {
        std::string bytes(c.content.begin(), c.content.end());
        writeFile(cipherSave(), bytes);
        store->reset();
        LogCapture log;
        EXPECT_FALSE(store->loadData()) << c.what;
        EXPECT_EQ(store->getValueToInt("money", -1), 0) << c.what;
        // Content that cannot be deciphered is reported with the same line as broken JSON.
        EXPECT_TRUE(log.contains("Unserialize json failed : json obj has parse error")) << c.what;
        EXPECT_EQ(readFile(cipherSave()), bytes) << c.what;
        EXPECT_EQ(readFile(cipherSave() + ".bad"), bytes) << c.what;
    }
}

TEST_F(SaveFileTest, KeyComesFromTheEnvironmentWhenSet)
{
    ASSERT_EQ(Settings::getSaveKey(), "kq7Vw2Lx9R");  // the build's default
    ::setenv("VORTEX_SAVE_KEY", "another-key", 1);
    // The default key was already asked for above, so this save shows that the variable is looked
    // up again and not remembered from the first call.
    store->setValue("money", 5);
    ASSERT_TRUE(store->saveFile());
    std::string raw = readFile(cipherSave());
    std::vector<unsigned char> data(raw.begin(), raw.end());
    std::string text;
    EXPECT_TRUE(decipherText(data, "another-key", text));
    ::unsetenv("VORTEX_SAVE_KEY");
    EXPECT_FALSE(decipherText(data, Settings::getSaveKey(), text));
    store->reset();
    EXPECT_FALSE(store->loadFile());  // a save under another key cannot be read, and says so

    EXPECT_EQ(Settings::getAnalyticsAppKey(), "00112233445566778899aabb");
    // This key follows the same rule as the save key: the default first, then the variable's value
    // while it is set.
    EXPECT_EQ(Settings::getCrashAppKey(), "0fabf4db4fc9e28984e52b5d08b5f9df");
    ::setenv("VORTEX_CRASH_APPKEY", "override", 1);
    EXPECT_EQ(Settings::getCrashAppKey(), "override");
    ::unsetenv("VORTEX_CRASH_APPKEY");
}

// A save that cannot be written reports failure and leaves the old save whole.
TEST_F(SaveFileTest, FailedWriteKeepsTheOldSave)
{
    usePlainFiles();
    store->setValue("money", 1);
    ASSERT_TRUE(store->saveFile());
    std::string old = readFile(plainSave());

    // Makes the new text far longer than the 16 bytes allowed below, so the write is bound to hit
    // the limit.
    for (int i = 0; i < 200; ++i) store->setValue(("key_" + std::to_string(i)).c_str(), i);
    // Files may not grow beyond a few bytes: the temporary file's write fails part-way.
    struct sigaction ignore = {}, previous = {};
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error that the store can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    LogCapture log;
    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before any expectation can run.
    bool result = store->saveFile();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(result);
    EXPECT_TRUE(log.contains("Save failed"));
    EXPECT_EQ(readFile(plainSave()), old);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u);  // the marker and the save: no temporary file left behind
}

}  // namespace
