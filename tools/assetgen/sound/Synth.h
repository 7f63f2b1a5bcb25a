// Sound synthesis for the asset generator: turns a small text recipe (.sfx or .music) into an
// Ogg Vorbis file. The recipe language is described in README.md next to this file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::sound {

constexpr int kSampleRate = 44100;

// Rendered audio before encoding: interleaved float samples in [-1, 1].
struct Audio {
    int channels = 1;
    std::vector<float> samples;  // frames * channels
    bool loops = false;          // music: the end flows into the start
    double peakDb = 0.0;         // peak level the encoded file should decode to (dBFS)
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Parses and renders a recipe held in memory. `name` is used in error messages
// ("name:line: problem"). The kind (effect or music) is taken from the text itself.
bool render(const std::string& text, const std::string& name, Audio& out, std::string& error);

// Parses and renders the recipe file, encodes it as Ogg Vorbis (44100 Hz, quality ~0.4) and writes
// it to `outOgg` through a temporary file renamed on success, so a failure leaves no file behind.
// On failure returns false and sets `error` to "<recipePath>:<line>: <problem>" (or a file error).
bool synthesize(const std::string& recipePath, const std::string& outOgg, std::string& error);

// Encodes rendered audio as Ogg Vorbis to `outOgg` (temporary file + rename). Lossy coding moves
// peaks, so the gain is corrected until the decoded peak sits at `audio.peakDb` (never above it).
bool encodeOgg(const Audio& audio, const std::string& outOgg, std::string& error);

}  // namespace assetgen::sound
