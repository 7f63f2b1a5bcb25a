#include "Sound.h"

#include "progress/GameData.h"
#include "config/GlobalData.h"
#include "audio/AudioEngine.h"

std::string Sound::m_curMusic;
std::map<std::string, unsigned int> Sound::m_musicIdMap;
bool Sound::m_bBulletSound = true;

namespace {

engine::AudioEngine* player() { return engine::AudioEngine::getInstance(); }

// Seeded at 1 by the progress store; a store that has not loaded yet counts as on.
bool soundSwitchedOff() { return GameData::getInstance()->getValueToInt("sound", 1) == 0; }

}  // namespace

void Sound::playSound(int id, bool loop)
{
    if (id < 1) return;
    TMusicData* music = GlobalData::getInstance()->getMusic(id);
    if (!music) return;
    if (music->isEffect != 0)
        playEffect(music->filename, loop);
    else
        playMusic(music->filename, loop);
}

void Sound::playMusic(const std::string& name, bool loop)
{
    if (name.empty()) return;
    if (isPlayMusic()) {
        // Screens ask again for the track already on; let it run on.
        if (name == m_curMusic) return;
        player()->stopBackgroundMusic(false);
    }
    m_curMusic = name;
    player()->setBackgroundMusicVolume(kMusicVolume);
    player()->playBackgroundMusic(getFullPath(name), loop);
    // Loaded and positioned, silent until resume().
    if (soundSwitchedOff()) pause();
}

void Sound::playEffect(const std::string& name, bool loop)
{
    if (name.empty() || soundSwitchedOff()) return;
    unsigned int handle = player()->playEffect(getFullPath(name), loop, 1.0f, 0.0f, 1.0f);
    m_musicIdMap.emplace(name, handle);  // keeps the first play's handle
}

void Sound::stopMusic()
{
    m_curMusic.clear();
    player()->stopBackgroundMusic(false);
}

void Sound::stopEffect(const std::string& name)
{
    auto it = m_musicIdMap.find(name);
    if (it != m_musicIdMap.end()) player()->stopEffect(it->second);
}

void Sound::stopEffect(int id)
{
    if (TMusicData* music = GlobalData::getInstance()->getMusic(id)) stopEffect(music->filename);
}

void Sound::stopAllEffects() { player()->stopAllEffects(); }

void Sound::pause()
{
    player()->pauseBackgroundMusic();
    player()->stopAllEffects();
}

void Sound::resume()
{
    if (soundSwitchedOff()) return;
    player()->resumeBackgroundMusic();
}

bool Sound::isPlayMusic() { return player()->isBackgroundMusicPlaying(); }

void Sound::turnOnBulletSound() { m_bBulletSound = true; }

void Sound::turnOffBulletSound() { m_bBulletSound = false; }

bool Sound::isBulletSound() { return m_bBulletSound; }

std::string Sound::getFullPath(const std::string& name)
{
    if (name.find('.') != std::string::npos) return name;
    return std::string("sound/") + "ogg/" + name + ".ogg";
}

void Sound::preloadBackgroundMusic(const std::string& name) { player()->preloadBackgroundMusic(getFullPath(name)); }

void Sound::preloadEffect(const std::string& name) { player()->preloadEffect(getFullPath(name)); }

void Sound::preload()
{
    for (const TMusicData* music : GlobalData::getInstance()->musicList) {
        if (music->filename.empty()) continue;
        // Preloaded as it is played: any non-zero kind is an effect.
        if (music->isEffect != 0)
            preloadEffect(music->filename);
        else
            preloadBackgroundMusic(music->filename);
    }
}
