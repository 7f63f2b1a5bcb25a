// The parsed form of a sound recipe, shared by the parser and the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::sound {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };
enum class Shape { Sine, Square, Triangle };

// A value that glides exponentially from `from` to `to` over `time` seconds, then stays;
// time < 0 means "over the whole voice".
struct Glide {
    double from = 0.0;
    double to = 0.0;
    double time = -1.0;
};

struct Voice {
    int line = 0;
    Wave wave = Wave::Sine;
    double duty = 0.5;

    bool hasFreq = false;  // absolute pitch; otherwise the note's pitch (music only)
    Glide freq;
    double transpose = 0.0;  // semitones
    double detune = 0.0;     // cents
    double bendSemis = 0.0;  // start this many semitones off and glide to the pitch
    double bendTime = 0.0;
    double vibDepth = 0.0, vibRate = 0.0;  // semitones, Hz
    Shape vibShape = Shape::Sine;
    double tremDepth = 0.0, tremRate = 0.0;
    Shape tremShape = Shape::Sine;

    double attack = 0.002, decay = 0.2, sustain = 0.0, release = 0.05;

    FilterType filter = FilterType::None;
    Glide cutoff;
    double q = 0.707;

    double drive = 0.0;
    int bits = 0;
    double volumeDb = 0.0;
    double pan = 0.0;
    double send = 1.0;

    // Effects only.
    double at = 0.0;
    double hold = -1.0;  // < 0: attack + decay
    int repeat = 1;
    double repeatInterval = 0.0;
    double repeatSemis = 0.0;
};

struct Instrument {
    std::string name;
    int line = 0;
    double gate = 0.9;
    double volumeDb = 0.0;
    double pan = 0.0;
    std::vector<Voice> voices;
    bool pitched() const;
};

struct NoteEvent {
    double beat = 0.0;   // from the start of the song
    double beats = 0.0;  // length
    std::vector<double> freqs;  // one per chord note; a single 0 for an unpitched hit
    double velocity = 1.0;
    int instrument = 0;
};

struct Pattern {
    std::string name;
    int line = 0;
    double beats = 0.0;
    std::vector<NoteEvent> events;  // beats relative to the pattern start
};

struct Recipe {
    enum class Kind { Effect, Music } kind = Kind::Effect;
    int channels = 1;
    double normalizeDb = -1.0;
    std::uint32_t seed = 1;
    double length = -1.0;  // effects: total seconds, < 0 = until silent
    bool loop = false;     // music always loops

    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    double reverbSize = 0.0, reverbMix = 0.0;
    double limitDb = 0.0;  // drive into the soft-knee limiter, 0 = off

    std::vector<Voice> voices;  // effect

    double tempo = 0.0;  // music
    int meter = 4;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    // Play order; each step sounds one or more patterns of equal length together.
    std::vector<std::vector<int>> song;
    double songBeats() const;

    bool keepLevel = false;  // not in the language: analysis renders skip peak normalisation
};

// Parses a recipe; on failure sets error to "<name>:<line>: <problem>".
bool parseRecipe(const std::string& text, const std::string& name, Recipe& out, std::string& error);

// Renders a parsed recipe (levels normalised, loops folded).
struct Audio;
bool renderRecipe(const Recipe& recipe, const std::string& name, Audio& out, std::string& error);

double noteFrequency(int midi);
// "A4", "C#5", "Bb2" -> MIDI number; false when the text is not a note name.
bool parseNoteName(const std::string& text, int& midi);

}  // namespace assetgen::sound
