#include "audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

std::string soundCards()
{
    std::string cards;
    if (FILE* f = std::fopen("/proc/asound/cards", "r")) {
        char buf[256];
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        cards.assign(buf, n);
        std::fclose(f);
    }
    return cards;
}
}  // namespace

std::string AudioEngine::driverOrder(const std::string& soundCards)
{
    // Each card is a line " 0 [PCH            ]: HDA-Intel ..."; none reads "--- no soundcards ---".
    bool hasCard = soundCards.find('[') != std::string::npos;
    return hasCard ? "" : "pulseaudio,pipewire,dsp";
}

AudioEngine* AudioEngine::getInstance()
{
    static AudioEngine* engine = new AudioEngine;
    return engine;
}

void AudioEngine::init(bool silent)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_initialised) return;
    _initialised = true;
    std::string order = silent || SDL_getenv("SDL_AUDIODRIVER") ? "" : driverOrder(soundCards());
    if (silent)
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    else if (!order.empty())
        SDL_SetHint(SDL_HINT_AUDIODRIVER, order.c_str());
    bool open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    if (!open && !silent) {
        ENGINE_LOG("AudioEngine: no audio device (%s); playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        silent = true;
        open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    if (!open) {
        ENGINE_LOG("AudioEngine: the mixer cannot start (%s); keeping state only", Mix_GetError());
        _device = Device::None;
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    _channelOwner.assign(kChannels, 0);
    _device = silent ? Device::Silent : Device::Speakers;
}

void AudioEngine::end()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_device != Device::None) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& kv : _chunks) Mix_FreeChunk(kv.second);
        for (auto& kv : _music) Mix_FreeMusic(kv.second);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    _chunks.clear();
    _music.clear();
    _effects.clear();
    _recent.clear();
    _musicState = MusicState::Stopped;
    _musicFile.clear();
    _device = Device::None;
    _initialised = false;
}

Mix_Chunk* AudioEngine::chunkFor(const std::string& file)
{
    auto it = _chunks.find(file);
    if (it != _chunks.end()) return it->second;
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) {
        ENGINE_LOG("AudioEngine: cannot read sound %s", file.c_str());
        _chunks[file] = nullptr;
        return nullptr;
    }
    Mix_Chunk* chunk = nullptr;
    if (_device != Device::None) {
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!chunk) ENGINE_LOG("AudioEngine: %s is not a playable sound: %s", file.c_str(), Mix_GetError());
    }
    _chunks[file] = chunk;
    return chunk;
}

_Mix_Music* AudioEngine::musicFor(const std::string& file)
{
    auto it = _music.find(file);
    if (it != _music.end()) return it->second;
    // The mixer streams music from its file for as long as the music lives: opening reads only the
    // headers, where reading the whole track into memory first cost a megabyte a track at start-up.
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        ENGINE_LOG("AudioEngine: cannot read music %s", file.c_str());
        _music[file] = nullptr;
        return nullptr;
    }
    Mix_Music* music = nullptr;
    if (_device != Device::None) {
        music = Mix_LoadMUS_RW(rw, 1);
        if (!music) ENGINE_LOG("AudioEngine: %s is not playable music: %s", file.c_str(), Mix_GetError());
    } else {
        SDL_RWclose(rw);
    }
    _music[file] = music;
    return music;
}

bool AudioEngine::preloadBackgroundMusic(const std::string& file)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return musicFor(file) != nullptr || _device == Device::None;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Mix_Music* music = musicFor(file);
    if (!music && _device != Device::None) return;
    if (music && Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        ENGINE_LOG("AudioEngine: cannot play %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    if (music) Mix_VolumeMusic(static_cast<int>(_musicVolume * MIX_MAX_VOLUME));
    _musicFile = file;
    _musicLoop = loop;
    _musicState = MusicState::Playing;
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_device != Device::None) Mix_HaltMusic();
    if (releaseData) {
        auto it = _music.find(_musicFile);
        if (it != _music.end()) {
            if (it->second) Mix_FreeMusic(it->second);
            _music.erase(it);
        }
    }
    _musicState = MusicState::Stopped;
}

void AudioEngine::pauseBackgroundMusic()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_musicState != MusicState::Playing) return;
    if (_device != Device::None) Mix_PauseMusic();
    _musicState = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_musicState != MusicState::Paused) return;
    if (_device != Device::None) Mix_ResumeMusic();
    _musicState = MusicState::Playing;
}

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (_device != Device::None) Mix_VolumeMusic(static_cast<int>(_musicVolume * MIX_MAX_VOLUME));
}

float AudioEngine::getBackgroundMusicVolume() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _musicVolume;
}

bool AudioEngine::isBackgroundMusicPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_musicState == MusicState::Stopped) return false;
    // A track played once ends by itself.
    if (_device != Device::None && !_musicLoop && !Mix_PlayingMusic()) return false;
    return true;
}

bool AudioEngine::preloadEffect(const std::string& file)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return chunkFor(file) != nullptr || _device == Device::None;
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain)
{
    std::lock_guard<std::mutex> lock(_mutex);
    unsigned int handle = _nextHandle++;
    if (_nextHandle == 0) _nextHandle = 1;
    _recent.push_back(file);
    if (_recent.size() > 64) _recent.pop_front();
    Mix_Chunk* chunk = chunkFor(file);
    int channel = -1;
    if (chunk) {
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel >= 0) {
            Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
            float p = std::clamp(pan, -1.0f, 1.0f);
            Mix_SetPanning(channel, static_cast<Uint8>(255 * std::min(1.0f, 1 - p)),
                           static_cast<Uint8>(255 * std::min(1.0f, 1 + p)));
            if (static_cast<std::size_t>(channel) < _channelOwner.size()) _channelOwner[static_cast<std::size_t>(channel)] = handle;
        }
    }
    if (chunk || _device == Device::None) _effects[handle] = Playing{channel, loop};
    if (_effects.size() > kEffectRecords) forgetFinishedEffects();
    return handle;
}

void AudioEngine::forgetFinishedEffects()
{
    // A one-shot whose channel went to a later effect, or fell silent, is over. The silent device
    // plays nothing, so its oldest one-shots are taken as over: loops are kept until stopped.
    std::size_t oneShots = 0;
    for (const auto& kv : _effects) oneShots += !kv.second.loop;
    for (auto it = _effects.begin(); it != _effects.end();) {
        const Playing& p = it->second;
        bool over = false;
        if (!p.loop) {
            if (_device == Device::None || p.channel < 0)
                over = oneShots > kEffectRecords / 2;
            else
                over = static_cast<std::size_t>(p.channel) >= _channelOwner.size() ||
                       _channelOwner[static_cast<std::size_t>(p.channel)] != it->first || !Mix_Playing(p.channel);
        }
        if (over) {
            --oneShots;
            it = _effects.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t AudioEngine::effectRecordCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _effects.size();
}

void AudioEngine::stopEffect(unsigned int handle)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _effects.find(handle);
    if (it == _effects.end()) return;
    int channel = it->second.channel;
    // The channel may have been taken by a later effect; stop it only while it is still ours.
    if (channel >= 0 && static_cast<std::size_t>(channel) < _channelOwner.size() &&
        _channelOwner[static_cast<std::size_t>(channel)] == handle)
        Mix_HaltChannel(channel);
    _effects.erase(it);
}

void AudioEngine::stopAllEffects()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_device != Device::None) Mix_HaltChannel(-1);
    _effects.clear();
}

bool AudioEngine::isEffectPlaying(unsigned int handle) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _effects.find(handle);
    if (it == _effects.end()) return false;
    int channel = it->second.channel;
    if (_device == Device::None || channel < 0) return true;
    return static_cast<std::size_t>(channel) < _channelOwner.size() &&
           _channelOwner[static_cast<std::size_t>(channel)] == handle && Mix_Playing(channel);
}

std::vector<std::string> AudioEngine::recentEffects() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return std::vector<std::string>(_recent.begin(), _recent.end());
}

std::size_t AudioEngine::preloadedEffectCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<std::size_t>(std::count_if(_chunks.begin(), _chunks.end(), [](auto& kv) { return kv.second; }));
}

std::size_t AudioEngine::preloadedMusicCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<std::size_t>(std::count_if(_music.begin(), _music.end(), [](auto& kv) { return kv.second; }));
}

}  // namespace engine
