#pragma once

#include <map>
#include <string>

// The game's one way to make a noise. Sounds are asked for by their id in the "MUSIC" table; each is
// either a looping background track or an effect. The progress key "sound" is the player's switch:
// with it at 0 effects are not started and music stays paused.
class Sound {
public:
    static void playSound(int id, bool loop);
    static void playMusic(const std::string& name, bool loop);
    static void playEffect(const std::string& name, bool loop);

    // Clears the current track and stops it; its data stays loaded.
    static void stopMusic();
    // Stops the first play of `name` (looping effects are started once); the entry is kept.
    static void stopEffect(const std::string& name);
    static void stopEffect(int id);
    static void stopAllEffects();

    // Pauses the music and stops every effect.
    static void pause();
    // Resumes the music unless the player switched sound off; effects are not restarted.
    static void resume();
    static bool isPlayMusic();

    // Weapons stay silent while this is off; everything else still sounds.
    static void turnOnBulletSound();
    static void turnOffBulletSound();
    static bool isBulletSound();

    // A name without '.' is an Ogg file under sound/ogg/; a name with one is used as it is.
    static std::string getFullPath(const std::string& name);
    static void preloadBackgroundMusic(const std::string& name);
    static void preloadEffect(const std::string& name);
    // Loads every sound of the configuration; runs on the loading worker.
    static void preload();

    // Music plays at the volume it was made at: the recipes put every loop 6-8 dB under the effects
    // (the SoundMix asset test measures it), so gunfire and explosions stay on top.
    static constexpr float kMusicVolume = 1.0f;

    // Track last asked for.
    static std::string m_curMusic;
    // Effect name -> handle of its first play.
    static std::map<std::string, unsigned int> m_musicIdMap;
    static bool m_bBulletSound;

private:
    Sound() = delete;
};
