#include "support/ConfigTestSupport.h"

#include "progress/GameData.h"
#include "config/GlobalData.h"
#include "Sound.h"
#include "audio/AudioEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace testsupport;
using engine::AudioEngine;

namespace {

// Kinds: 0 music, any non-zero value an effect.
const char* const kMusicTable = R"SQL(
create table MUSIC (ID integer, FILENAME text, IS_EFFECT integer);
insert into MUSIC values (1, 'menu', 0);
insert into MUSIC values (2, 'extra/theme.ogg', 0);
insert into MUSIC values (3, 'click', 1);
insert into MUSIC values (4, 'sfx/beep.ogg', 1);
insert into MUSIC values (5, '', 1);
insert into MUSIC values (6, 'click', 2);
insert into MUSIC values (7, 'level', 0);
)SQL";

// Any generated Ogg file plays as music and as an effect on the silent device.
std::string someGeneratedOgg()
{
    std::filesystem::path dir = std::filesystem::path(VORTEX_RES_ROOT) / "res/sound/ogg";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".ogg") return entry.path().string();
    return "";
}

class SoundTest : public FreshDirsTest {
protected:
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        std::string ogg = someGeneratedOgg();
        ASSERT_FALSE(ogg.empty()) << "the build generates res/sound/ogg; none found under " << VORTEX_RES_ROOT;
        std::string bytes = readFile(ogg);
        for (const char* name : {"res/sound/ogg/menu.ogg", "res/sound/ogg/level.ogg", "res/sound/ogg/click.ogg",
                                 "res/extra/theme.ogg", "res/sfx/beep.ogg"})
            writeFile(res.file(name), bytes);

        writeConfig(kMusicTable);
        ASSERT_EQ(DbHelper::getInstance()->open(), 1);
        ASSERT_EQ(GlobalData::getInstance()->initMusic(), 1);
        DbHelper::getInstance()->close();

        Sound::m_curMusic.clear();
        Sound::m_musicIdMap.clear();
        Sound::m_bBulletSound = true;
        audio->init(true);
        recentBefore = audio->recentEffects().size();
    }
    void TearDown() override
    {
        audio->end();
        FreshDirsTest::TearDown();
    }

    // Effects started since SetUp. The player keeps its history across init and end.
    std::vector<std::string> newEffects() const
    {
        std::vector<std::string> all = audio->recentEffects();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(recentBefore, all.size())),
                                        all.end());
    }
    static void setSound(int on) { GameData::getInstance()->setValue("sound", on); }

    AudioEngine* audio = AudioEngine::getInstance();
    size_t recentBefore = 0;
};

TEST_F(SoundTest, PlaySoundChoosesMusicOrEffectAndItsFile)
{
    struct Case {
        const char* what;
        int id;
        int soundSwitch;
        const char* music;   // the file the player plays as music, "" for none
        bool musicPaused;
        const char* effect;  // the file the player plays as an effect, "" for none
    };
    const Case cases[] = {
        {"id zero", 0, 1, "", false, ""},
        {"negative id", -3, 1, "", false, ""},
        {"unknown id", 999, 1, "", false, ""},
        {"music named without extension", 1, 1, "sound/ogg/menu.ogg", false, ""},
        {"music named with extension", 2, 1, "extra/theme.ogg", false, ""},
        {"effect named without extension", 3, 1, "", false, "sound/ogg/click.ogg"},
        {"effect named with extension", 4, 1, "", false, "sfx/beep.ogg"},
        {"effect with an empty name", 5, 1, "", false, ""},
        {"any non-zero kind is an effect", 6, 1, "", false, "sound/ogg/click.ogg"},
        {"music with sound off stays paused", 1, 0, "sound/ogg/menu.ogg", true, ""},
        {"effect with sound off", 3, 0, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sound::stopMusic();
        Sound::m_musicIdMap.clear();
        audio->end();
        audio->init(true);
        recentBefore = audio->recentEffects().size();
        setSound(c.soundSwitch);

        Sound::playSound(c.id, true);
        // resume() never overrides the player's switch.
        Sound::resume();

        bool expectMusic = *c.music != '\0';
        EXPECT_EQ(Sound::isPlayMusic(), expectMusic);
        EXPECT_EQ(audio->isBackgroundMusicPaused(), c.musicPaused);
        if (expectMusic) {
            EXPECT_EQ(audio->getBackgroundMusicFile(), c.music);
            // At the volume it was made at, which lies under the effects' (the asset test SoundMix).
            EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), Sound::kMusicVolume);
            EXPECT_EQ(Sound::m_curMusic, GlobalData::getInstance()->getMusic(c.id)->filename);
        } else {
            EXPECT_EQ(Sound::m_curMusic, "");
        }
        std::vector<std::string> effects = newEffects();
        if (*c.effect) {
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects[0], c.effect);
            EXPECT_EQ(Sound::m_musicIdMap.size(), 1u);
        } else {
            EXPECT_TRUE(effects.empty());
            EXPECT_TRUE(Sound::m_musicIdMap.empty());
        }
    }
}

TEST_F(SoundTest, TheTrackAlreadyOnIsNotRestarted)
{
    Sound::playMusic("menu", true);
    ASSERT_TRUE(Sound::isPlayMusic());
    // Paused, the track still counts as on: asking for it again must not start it afresh.
    Sound::pause();
    Sound::playMusic("menu", true);
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    EXPECT_EQ(Sound::m_curMusic, "menu");

    // Another track replaces it and plays.
    Sound::playMusic("level", true);
    EXPECT_EQ(audio->getBackgroundMusicFile(), "sound/ogg/level.ogg");
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_EQ(Sound::m_curMusic, "level");

    // Once stopped, the same name plays again.
    Sound::stopMusic();
    EXPECT_EQ(Sound::m_curMusic, "");
    EXPECT_FALSE(Sound::isPlayMusic());
    Sound::playMusic("level", true);
    EXPECT_TRUE(Sound::isPlayMusic());
    EXPECT_EQ(Sound::m_curMusic, "level");
    Sound::playMusic("", true);
    EXPECT_EQ(Sound::m_curMusic, "level");
}

TEST_F(SoundTest, SwitchingSoundBackOnResumesTheMusic)
{
    setSound(0);
    Sound::playSound(1, true);
    ASSERT_TRUE(audio->isBackgroundMusicPaused());
    setSound(1);
    Sound::resume();
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_TRUE(Sound::isPlayMusic());
}

TEST_F(SoundTest, StopEffectStopsTheFirstPlayOfThatName)
{
    Sound::playEffect("click", true);
    Sound::playEffect("click", true);
    Sound::playSound(4, true);
    ASSERT_EQ(Sound::m_musicIdMap.size(), 2u);
    unsigned int first = Sound::m_musicIdMap.at("click");
    unsigned int beep = Sound::m_musicIdMap.at("sfx/beep.ogg");
    std::vector<std::string> effects = newEffects();
    ASSERT_EQ(effects.size(), 3u);
    ASSERT_TRUE(audio->isEffectPlaying(first));

    // Names and ids never played touch nothing.
    Sound::stopEffect("never");
    Sound::stopEffect(999);
    Sound::stopEffect(0);
    EXPECT_TRUE(audio->isEffectPlaying(first));
    EXPECT_TRUE(audio->isEffectPlaying(beep));

    // The player numbers handles upwards, so the second play of "click" came next.
    unsigned int second = first + 1;
    ASSERT_TRUE(audio->isEffectPlaying(second));
    Sound::stopEffect("click");
    EXPECT_FALSE(audio->isEffectPlaying(first));
    EXPECT_TRUE(audio->isEffectPlaying(second)) << "only the first play is stopped by name";
    EXPECT_EQ(Sound::m_musicIdMap.at("click"), first) << "the entry stays";
    EXPECT_TRUE(audio->isEffectPlaying(beep));

    Sound::stopEffect(4);
    EXPECT_FALSE(audio->isEffectPlaying(beep));

    // pause() stops what is left.
    Sound::pause();
    EXPECT_FALSE(audio->isEffectPlaying(second));
}

TEST_F(SoundTest, BulletSwitchLeavesOtherSoundsAlone)
{
    Sound::turnOffBulletSound();
    EXPECT_FALSE(Sound::isBulletSound());
    // Only weapons consult the switch: an explosion still sounds.
    Sound::playSound(3, false);
    EXPECT_EQ(newEffects().size(), 1u);
    Sound::turnOnBulletSound();
    EXPECT_TRUE(Sound::isBulletSound());
}

TEST_F(SoundTest, PreloadOnAWorkerLoadsEachKindOnce)
{
    std::thread worker([] {
        Sound::preload();
        // SDL keeps error text per thread; a thread SDL did not start must free it itself.
        SDL_TLSCleanup();
    });
    worker.join();
    // Effects: click (kinds 1 and 2 share the file), sfx/beep.ogg. Music: menu, extra/theme.ogg, level.
    // A kind-2 record is played as an effect, so it must not be loaded as a second music track.
    EXPECT_EQ(audio->preloadedEffectCount(), 2u);
    EXPECT_EQ(audio->preloadedMusicCount(), 3u);
}

TEST_F(SoundTest, MissingSoundFilesAreLoggedNotFatal)
{
    std::filesystem::remove(res.file("res/sound/ogg/menu.ogg"));
    LogCapture log;
    Sound::playSound(1, true);
    Sound::playEffect("nowhere", false);
    EXPECT_FALSE(Sound::isPlayMusic());
    EXPECT_TRUE(log.contains("sound/ogg/menu.ogg"));
    EXPECT_TRUE(log.contains("sound/ogg/nowhere.ogg"));
}

}  // namespace
