#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

// Background music and sound effects over SDL2_mixer. Without an audio device (headless runs,
// machines without sound) it plays into SDL's silent dummy driver, or keeps only the state, so
// callers see the same answers either way. Preloading may run on a worker thread.
class AudioEngine {
public:
    enum class Device { Speakers, Silent, None };
    static AudioEngine* getInstance();

    // Opens the device; `silent` selects the dummy driver (headless). Safe to call again.
    void init(bool silent);
    // SDL's audio drivers to try, given the kernel's list of sound cards (/proc/asound/cards): "" (SDL's
    // own order) with a card; without one, ALSA (and sndio, which goes through it) would only print a
    // page of errors, so only the sound servers and OSS are tried. A user's SDL_AUDIODRIVER decides.
    static std::string driverOrder(const std::string& soundCards);
    void end();
    Device getDevice() const { return _device; }

    bool preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Started and not stopped; a paused track still counts.
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const { return _musicState == MusicState::Paused; }
    const std::string& getBackgroundMusicFile() const { return _musicFile; }
    // Loudness of the music, 0 to 1 (1 by default); effects have their own gain per play.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    bool preloadEffect(const std::string& file);
    // Returns a handle (never 0). Pitch other than 1 is not supported by the mixer and is ignored.
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void stopEffect(unsigned int handle);
    void stopAllEffects();
    bool isEffectPlaying(unsigned int handle) const;
    // Effects the engine keeps a record of; bounded: one-shots that are over are forgotten.
    std::size_t effectRecordCount() const;
    static constexpr std::size_t kEffectRecords = 256;
    // Files of the effects started so far, oldest first (the last 64).
    std::vector<std::string> recentEffects() const;
    std::size_t preloadedEffectCount() const;
    std::size_t preloadedMusicCount() const;

private:
    AudioEngine() = default;
    enum class MusicState { Stopped, Playing, Paused };
    // Loaded sounds are kept under the name they were asked for, so playing one again touches no file.
    Mix_Chunk* chunkFor(const std::string& file);
    _Mix_Music* musicFor(const std::string& file);

    Device _device = Device::None;
    bool _initialised = false;
    mutable std::mutex _mutex;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<std::string, _Mix_Music*> _music;
    MusicState _musicState = MusicState::Stopped;
    std::string _musicFile;
    bool _musicLoop = false;
    float _musicVolume = 1.0f;
    void forgetFinishedEffects();
    struct Playing {
        int channel;
        bool loop;
    };
    std::map<unsigned int, Playing> _effects;
    std::vector<unsigned int> _channelOwner;
    unsigned int _nextHandle = 1;
    std::deque<std::string> _recent;
};

}  // namespace engine
