// Recipe parser: a line-based language, one statement per line, blocks closed by "end".
#include "Recipe.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace assetgen::sound {

// Turns recipe text into a Recipe and reports the first problem with name, line and message.
// parseRecipe resets the output and runs a Parser, which splits the text into words and sends each
// line to the handler for the open block. Statements act at once on what was read before them, so
// tempo must precede times in beats, meter the patterns that use it, instruments their lanes, and
// patterns the song. Notes become events placed in beats, while other times become seconds. After
// the last line, finish rejects open blocks and incomplete recipes.
bool Instrument::pitched() const {
    for (const Voice& v : voices)
        if (!v.hasFreq && v.wave != Wave::Noise) return true;
    return false;
}

// Patterns in one step sound together and topStatement has checked that their lengths match, so
// the first stands for the step. A step holds at least one pattern, which front() needs.
double Recipe::songBeats() const {
    double beats = 0.0;
    for (const std::vector<int>& step : song) beats += patterns[step.front()].beats;
    return beats;
}

// Equal temperament from A4: note 69 gives 440 Hz, and going up 12 notes doubles it, so 81 gives
// 880.
double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Computes 12 * (octave + 1) + semitone: A4 is 60 + 9 = 69. The accidental may cross an octave, so
// B#3 is 48 + 12 = 60, the same as C4. The result must lie in 0 .. 127, which accepts G9 (127) and
// refuses Cb-1 (-1). midi may be written even when the answer is false, so callers must test the
// result first.
bool parseNoteName(const std::string& text, int& midi) {
    if (text.size() < 2) return false;
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semis = kSemis[letter - 'A'];
    std::size_t i = 1;
    // A leading b is the letter B and a second b is a flat: b4 is 71, bb4 is 70.
    if (text[i] == '#') { ++semis; ++i; }
    else if (text[i] == 'b') { --semis; ++i; }
    if (i >= text.size()) return false;
    std::size_t j = i;
    if (text[j] == '-') ++j;
    if (j >= text.size()) return false;
    // atoi would stop quietly at a stray character, so the octave is checked to be digits first
    // and C4x is refused.
    for (std::size_t k = j; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    int octave = std::atoi(text.c_str() + i);
    if (octave < -1 || octave > 9) return false;
    midi = 12 * (octave + 1) + semis;
    return midi >= 0 && midi <= 127;
}

namespace {

// Holds the words of one source line with its 1-based number. Blank and comment lines are dropped
// but still counted, so messages point at the right place. splitLines keeps a line only if tok has
// an entry, and code that reads tok[0] relies on that.
struct Line {
    int number = 0;
    std::vector<std::string> tok;
};

// '#' starts a comment only at the start of a word, so "C#4" stays a note.
std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        Line line;
        line.number = number;
        std::string word;
        for (std::size_t i = 0; i <= raw.size(); ++i) {
            // The extra pass with a space ends the last word of the line. A carriage return counts
            // as white space, so CRLF files give the same words.
            char c = i < raw.size() ? raw[i] : ' ';
            if (c == '#' && word.empty()) break;
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!word.empty()) line.tok.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) line.tok.push_back(word);
        if (!line.tok.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// Accepts the whole string or nothing, and a plain number must be finite. A fraction splits at its
// first slash and recurses, so 3/4 is 0.75 and 1/3/2 is 1 / 1.5. A zero denominator or an empty
// side fails.
bool parseNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    std::size_t slash = s.find('/');
    if (slash != std::string::npos) {
        double a = 0, b = 0;
        if (!parseNumber(s.substr(0, slash), a) || !parseNumber(s.substr(slash + 1), b) || b == 0)
            return false;
        v = a / b;
        return true;
    }
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
}

bool parseShape(const std::string& s, Shape& shape) {
    if (s == "sine") shape = Shape::Sine;
    else if (s == "square") shape = Shape::Square;
    else if (s == "triangle") shape = Shape::Triangle;
    else return false;
    return true;
}

// Error means a message is already in error_; Unknown leaves the wording to statement().
enum class Result { Ok, Unknown, Error };

// Holds references to the caller's name, recipe and error string, so these must outlive it. block_
// names the open block, and the back() element of the matching Recipe list is the one being
// filled.
class Parser {
public:
    Parser(const std::string& name, Recipe& r, std::string& error) : name_(name), r_(r), error_(error) {}

    bool run(const std::string& text) {
        std::vector<Line> lines = splitLines(text);
        if (lines.empty()) return fail(1, "empty recipe: expected 'effect' or 'music'");
        const Line& first = lines.front();
        if (first.tok[0] == "effect") r_.kind = Recipe::Kind::Effect;
        else if (first.tok[0] == "music") r_.kind = Recipe::Kind::Music;
        else return fail(first.number, "expected 'effect' or 'music' first, got '" + first.tok[0] + "'");
        if (first.tok.size() > 1) return fail(first.number, "'" + first.tok[0] + "' takes no values");
        firstLine_ = first.number;

        for (std::size_t i = 1; i < lines.size(); ++i)
            if (!statement(lines[i])) return false;
        return finish(lines.back().number);
    }

private:
    // Top is the level outside blocks. The two voice blocks share voiceStatement but return to
    // different parents: EffectVoice to Top, InstrumentVoice to Instrument.
    enum class Block { Top, EffectVoice, Instrument, InstrumentVoice, Pattern };

    // Reading state of one instrument within the open pattern: cursor is the beat where its next
    // note starts, dur the length used when a note gives none. It lives across lines, so a second
    // line for the same instrument continues the first.
    struct Lane {
        int instrument = 0;
        double cursor = 0.0;
        double dur = 1.0;
        int line = 0;
    };

    bool fail(int line, const std::string& msg) {
        error_ = name_ + ":" + std::to_string(line) + ": " + msg;
        return false;
    }

    // Counts the words after the keyword. Call it before reading l.tok[1] and up, as the && chains
    // do, since number() and time() index the words without a check.
    bool arity(const Line& l, std::size_t lo, std::size_t hi) {
        std::size_t n = l.tok.size() - 1;
        if (n < lo) return fail(l.number, "'" + l.tok[0] + "' needs " + std::to_string(lo) + " value(s)");
        if (n > hi) return fail(l.number, "too many values for '" + l.tok[0] + "'");
        return true;
    }

    // Both bounds are inclusive. v is written before the range test, so a refused value may remain
    // in the recipe, but a failure ends the parse.
    bool number(const Line& l, std::size_t i, double& v, double lo, double hi) {
        if (!parseNumber(l.tok[i], v))
            return fail(l.number, "'" + l.tok[0] + "' expects a number, got '" + l.tok[i] + "'");
        if (v < lo || v > hi) {
            std::ostringstream m;
            m << "'" << l.tok[0] << "' value " << l.tok[i] << " is outside " << lo << " .. " << hi;
            return fail(l.number, m.str());
        }
        return true;
    }

    // Seconds; in music "<n>b" means beats at the tempo.
    bool time(const Line& l, std::size_t i, double& v, double lo, double hi) {
        const std::string& s = l.tok[i];
        // Converts beats at once: 1/2b at tempo 120 becomes 0.5 * 60 / 120 = 0.25 seconds. A later
        // tempo line does not change times already read. In an effect the suffix falls through to
        // number(), which refuses it.
        if (r_.kind == Recipe::Kind::Music && s.size() > 1 && s.back() == 'b') {
            double beats = 0;
            if (!parseNumber(s.substr(0, s.size() - 1), beats) || beats <= 0)
                return fail(l.number, "'" + l.tok[0] + "' expects a time, got '" + s + "'");
            if (r_.tempo <= 0) return fail(l.number, "a time in beats needs 'tempo' first");
            v = beats * 60.0 / r_.tempo;
            if (v < lo || v > hi) return fail(l.number, "'" + l.tok[0] + "' time " + s + " is out of range");
            return true;
        }
        return number(l, i, v, lo, hi);
    }

    bool frequency(const Line& l, std::size_t i, double& hz) {
        int midi = 0;
        // Note names are tried first. A plain number does not start with a letter from A to G, so
        // 440 goes on to be read as Hz.
        if (parseNoteName(l.tok[i], midi)) {
            hz = noteFrequency(midi);
            return true;
        }
        if (!parseNumber(l.tok[i], hz))
            return fail(l.number, "'" + l.tok[0] + "' expects a frequency (Hz or a note like A4), got '" +
                                      l.tok[i] + "'");
        if (hz < 1.0 || hz > 20000.0) return fail(l.number, "frequency " + l.tok[i] + " is outside 1 .. 20000 Hz");
        return true;
    }

    // "<f> [<f2> [<time>]]" starting at token i, up to `end` (exclusive).
    bool glide(const Line& l, std::size_t i, std::size_t end, Glide& g) {
        if (!frequency(l, i, g.from)) return false;
        // With one frequency the glide starts and ends at the same value, and a time of -1 records
        // that none was given.
        g.to = g.from;
        g.time = -1.0;
        if (i + 1 < end && !frequency(l, i + 1, g.to)) return false;
        if (i + 2 < end && !time(l, i + 2, g.time, 0.0005, 60.0)) return false;
        // Needed for 'filter', whose arity range also leaves room for q and so cannot limit the
        // glide to three values.
        if (i + 3 < end) return fail(l.number, "too many values for '" + l.tok[0] + "'");
        return true;
    }

    // Shared by effect and instrument voices. Returns Unknown for a keyword it does not have, so
    // statement() can name it in a message; effectVoice opens 'at', 'hold' and 'repeat'.
    Result voiceStatement(const Line& l, Voice& v, bool effectVoice) {
        const std::string& k = l.tok[0];
        auto ok = [](bool b) { return b ? Result::Ok : Result::Error; };
        if (k == "wave") {
            if (!arity(l, 1, 1)) return Result::Error;
            const std::string& w = l.tok[1];
            if (w == "sine") v.wave = Wave::Sine;
            else if (w == "square") v.wave = Wave::Square;
            else if (w == "saw") v.wave = Wave::Saw;
            else if (w == "triangle") v.wave = Wave::Triangle;
            else if (w == "noise") v.wave = Wave::Noise;
            else return ok(fail(l.number, "unknown wave '" + w + "' (sine, square, saw, triangle, noise)"));
            return Result::Ok;
        }
        if (k == "duty") return ok(arity(l, 1, 1) && number(l, 1, v.duty, 0.01, 0.99));
        if (k == "freq") {
            if (!arity(l, 1, 3) || !glide(l, 1, l.tok.size(), v.freq)) return Result::Error;
            // Remembered separately because statement() requires it of effect voices, and
            // pitched() uses it to tell voices with their own frequency from those that need a
            // note.
            v.hasFreq = true;
            return Result::Ok;
        }
        if (k == "transpose") return ok(arity(l, 1, 1) && number(l, 1, v.transpose, -48, 48));
        if (k == "detune") return ok(arity(l, 1, 1) && number(l, 1, v.detune, -100, 100));
        if (k == "bend")
            return ok(arity(l, 2, 2) && number(l, 1, v.bendSemis, -48, 48) && time(l, 2, v.bendTime, 0.0005, 60));
        if (k == "vibrato" || k == "tremolo") {
            bool vib = k == "vibrato";
            if (!arity(l, 2, 3)) return Result::Error;
            double& depth = vib ? v.vibDepth : v.tremDepth;
            double& rate = vib ? v.vibRate : v.tremRate;
            Shape& shape = vib ? v.vibShape : v.tremShape;
            // Depth goes up to 24 for vibrato and 1 for tremolo; the references above direct the
            // rest of the code to the right fields.
            if (!number(l, 1, depth, 0, vib ? 24 : 1) || !number(l, 2, rate, 0.01, 100)) return Result::Error;
            if (l.tok.size() > 3 && !parseShape(l.tok[3], shape))
                return ok(fail(l.number, "unknown shape '" + l.tok[3] + "' (sine, square, triangle)"));
            return Result::Ok;
        }
        if (k == "env") {
            return ok(arity(l, 4, 4) && time(l, 1, v.attack, 0, 30) && time(l, 2, v.decay, 0, 30) &&
                      number(l, 3, v.sustain, 0, 1) && time(l, 4, v.release, 0, 30));
        }
        if (k == "filter") {
            if (!arity(l, 2, 6)) return Result::Error;
            const std::string& t = l.tok[1];
            if (t == "lowpass") v.filter = FilterType::Lowpass;
            else if (t == "highpass") v.filter = FilterType::Highpass;
            else if (t == "bandpass") v.filter = FilterType::Bandpass;
            else return ok(fail(l.number, "unknown filter '" + t + "' (lowpass, highpass, bandpass)"));
            // end marks where the glide stops. In 'filter lowpass 200 800 0.3 q 2' the q is word
            // 5, counting from 0, so the glide covers words 2 to 4.
            std::size_t end = l.tok.size();
            for (std::size_t i = 2; i < l.tok.size(); ++i) {
                if (l.tok[i] == "q") {
                    if (i + 2 != l.tok.size()) return ok(fail(l.number, "'q' must be followed by one value, last"));
                    if (!number(l, i + 1, v.q, 0.1, 30)) return Result::Error;
                    end = i;
                    break;
                }
            }
            // Catches 'filter lowpass q 2', where end is 2 and no cutoff precedes q.
            if (end < 3) return ok(fail(l.number, "'filter' needs a cutoff frequency"));
            return ok(glide(l, 2, end, v.cutoff));
        }
        if (k == "drive") return ok(arity(l, 1, 1) && number(l, 1, v.drive, 0, 100));
        if (k == "bits") {
            double b = 0;
            if (!arity(l, 1, 1) || !number(l, 1, b, 2, 16)) return Result::Error;
            // Fractions are cut off: 8.7 becomes 8.
            v.bits = static_cast<int>(b);
            return Result::Ok;
        }
        if (k == "volume") return ok(arity(l, 1, 1) && number(l, 1, v.volumeDb, -80, 24));
        if (k == "pan") return ok(arity(l, 1, 1) && number(l, 1, v.pan, -1, 1));
        if (k == "send") return ok(arity(l, 1, 1) && number(l, 1, v.send, 0, 1));
        if (k == "at" || k == "hold" || k == "repeat") {
            if (!effectVoice) return ok(fail(l.number, "'" + k + "' belongs in an effect's voice; notes set it in music"));
            if (k == "at") return ok(arity(l, 1, 1) && number(l, 1, v.at, 0, 30));
            if (k == "hold") return ok(arity(l, 1, 1) && number(l, 1, v.hold, 0, 30));
            double n = 0;
            if (!arity(l, 2, 3) || !number(l, 1, n, 1, 64) || !number(l, 2, v.repeatInterval, 0.001, 30))
                return Result::Error;
            v.repeat = static_cast<int>(n);
            if (l.tok.size() > 3 && !number(l, 3, v.repeatSemis, -24, 24)) return Result::Error;
            return Result::Ok;
        }
        return Result::Unknown;
    }

    // Gives two answers: false means an error was reported, while true with handled false means
    // the keyword is not a global one and topStatement should try its own.
    bool globalStatement(const Line& l, bool& handled) {
        handled = true;
        const std::string& k = l.tok[0];
        if (k == "channels") {
            double c = 0;
            if (!arity(l, 1, 1) || !number(l, 1, c, 1, 2)) return false;
            if (c != 1 && c != 2) return fail(l.number, "'channels' is 1 or 2");
            r_.channels = static_cast<int>(c);
            return true;
        }
        if (k == "normalize") return arity(l, 1, 1) && number(l, 1, r_.normalizeDb, -40, 0);
        if (k == "seed") {
            double s = 0;
            if (!arity(l, 1, 1) || !number(l, 1, s, 0, 4294967295.0)) return false;
            r_.seed = static_cast<std::uint32_t>(s);
            return true;
        }
        if (k == "echo")
            return arity(l, 3, 3) && time(l, 1, r_.echoDelay, 0.001, 4) && number(l, 2, r_.echoFeedback, 0, 0.95) &&
                   number(l, 3, r_.echoMix, 0, 1);
        if (k == "limit") return arity(l, 1, 1) && number(l, 1, r_.limitDb, 0, 18);
        if (k == "reverb")
            return arity(l, 2, 2) && number(l, 1, r_.reverbSize, 0, 1) && number(l, 2, r_.reverbMix, 0, 1);
        handled = false;
        return true;
    }

    bool statement(const Line& l) {
        const std::string& k = l.tok[0];
        switch (block_) {
        case Block::Top: return topStatement(l);
        case Block::EffectVoice:
        case Block::InstrumentVoice: {
            bool effect = block_ == Block::EffectVoice;
            Voice& v = effect ? r_.voices.back() : r_.instruments.back().voices.back();
            if (k == "end") {
                if (!arity(l, 0, 0)) return false;
                // Checked at 'end' because wave and freq may come in either order. Instrument
                // voices may leave freq out, as the notes of a pattern bring their own.
                if (effect && !v.hasFreq && v.wave != Wave::Noise)
                    return fail(v.line, "this voice needs 'freq' (only noise may go without)");
                block_ = effect ? Block::Top : Block::Instrument;
                return true;
            }
            Result res = voiceStatement(l, v, effect);
            if (res == Result::Unknown) return fail(l.number, "unknown voice statement '" + k + "'");
            return res == Result::Ok;
        }
        case Block::Instrument: {
            Instrument& in = r_.instruments.back();
            if (k == "end") {
                if (!arity(l, 0, 0)) return false;
                if (in.voices.empty()) return fail(in.line, "instrument '" + in.name + "' has no voice");
                block_ = Block::Top;
                return true;
            }
            if (k == "voice") {
                if (!arity(l, 0, 1)) return false;
                in.voices.emplace_back();
                in.voices.back().line = l.number;
                blockLine_ = l.number;
                block_ = Block::InstrumentVoice;
                return true;
            }
            if (k == "gate") return arity(l, 1, 1) && number(l, 1, in.gate, 0.05, 4);
            if (k == "volume") return arity(l, 1, 1) && number(l, 1, in.volumeDb, -80, 24);
            if (k == "pan") return arity(l, 1, 1) && number(l, 1, in.pan, -1, 1);
            return fail(l.number, "unknown instrument statement '" + k + "' (voice, gate, volume, pan, end)");
        }
        case Block::Pattern: return patternStatement(l);
        }
        return true;
    }

    bool topStatement(const Line& l) {
        const std::string& k = l.tok[0];
        bool handled = false;
        if (!globalStatement(l, handled)) return false;
        if (handled) return true;
        if (k == "end") return fail(l.number, "'end' without an open block");
        if (r_.kind == Recipe::Kind::Effect) {
            if (k == "voice") {
                if (!arity(l, 0, 1)) return false;
                r_.voices.emplace_back();
                r_.voices.back().line = l.number;
                blockLine_ = l.number;
                block_ = Block::EffectVoice;
                return true;
            }
            if (k == "length") return arity(l, 1, 1) && number(l, 1, r_.length, 0.01, 30);
            if (k == "loop") {
                if (!arity(l, 0, 0)) return false;
                r_.loop = true;
                return true;
            }
            if (k == "instrument" || k == "pattern" || k == "song" || k == "tempo")
                return fail(l.number, "'" + k + "' belongs in a music recipe");
            return fail(l.number, "unknown statement '" + k + "'");
        }
        if (k == "tempo") return arity(l, 1, 1) && number(l, 1, r_.tempo, 20, 400);
        if (k == "meter") {
            double m = 0;
            if (!arity(l, 1, 1) || !number(l, 1, m, 1, 16)) return false;
            r_.meter = static_cast<int>(m);
            return true;
        }
        if (k == "instrument") {
            if (!arity(l, 1, 1)) return false;
            if (instrumentIndex(l.tok[1]) >= 0) return fail(l.number, "instrument '" + l.tok[1] + "' defined twice");
            r_.instruments.emplace_back();
            r_.instruments.back().name = l.tok[1];
            r_.instruments.back().line = l.number;
            blockLine_ = l.number;
            block_ = Block::Instrument;
            return true;
        }
        if (k == "pattern") {
            double bars = 0;
            if (!arity(l, 2, 2) || !number(l, 2, bars, 0.25, 64)) return false;
            for (const Pattern& p : r_.patterns)
                if (p.name == l.tok[1]) return fail(l.number, "pattern '" + l.tok[1] + "' defined twice");
            r_.patterns.emplace_back();
            Pattern& p = r_.patterns.back();
            p.name = l.tok[1];
            p.line = l.number;
            // Fixed with the meter in force now: 2 bars at meter 4 are 8 beats, and a later meter
            // line leaves this pattern as it is.
            p.beats = bars * r_.meter;
            // Lanes belong to one pattern, so cursors and durations start afresh.
            lanes_.clear();
            blockLine_ = l.number;
            block_ = Block::Pattern;
            return true;
        }
        if (k == "song") {
            if (!arity(l, 1, 1000)) return false;
            // 'A*2 B+C' appends three steps: A, A, then B and C together. The count applies to the
            // whole word, so B+C*2 plays the pair twice. Further song lines add to the same list.
            for (std::size_t i = 1; i < l.tok.size(); ++i) {
                std::string step = l.tok[i];
                int times = 1;
                std::size_t star = step.find('*');
                if (star != std::string::npos) {
                    double n = 0;
                    if (!parseNumber(step.substr(star + 1), n) || n < 1 || n > 64 || n != std::floor(n))
                        return fail(l.number, "bad repeat count in '" + step + "'");
                    times = static_cast<int>(n);
                    step = step.substr(0, star);
                }
                std::vector<int> together;
                std::size_t start = 0;
                while (true) {
                    std::size_t plus = step.find('+', start);
                    std::string nm = step.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                    int idx = -1;
                    for (std::size_t p = 0; p < r_.patterns.size(); ++p)
                        if (r_.patterns[p].name == nm) idx = static_cast<int>(p);
                    if (idx < 0) return fail(l.number, "unknown pattern '" + nm + "'");
                    // Lengths are compared exactly, since songBeats counts the first pattern for
                    // the whole step.
                    if (!together.empty() && r_.patterns[idx].beats != r_.patterns[together.front()].beats)
                        return fail(l.number, "patterns played together in '" + step + "' differ in length");
                    together.push_back(idx);
                    if (plus == std::string::npos) break;
                    start = plus + 1;
                }
                for (int t = 0; t < times; ++t) r_.song.push_back(together);
            }
            songLine_ = l.number;
            return true;
        }
        if (k == "voice") return fail(l.number, "in music a 'voice' goes inside an 'instrument'");
        if (k == "length" || k == "loop") return fail(l.number, "'" + k + "' belongs in an effect recipe (music always loops)");
        return fail(l.number, "unknown statement '" + k + "'");
    }

    int instrumentIndex(const std::string& n) const {
        for (std::size_t i = 0; i < r_.instruments.size(); ++i)
            if (r_.instruments[i].name == n) return static_cast<int>(i);
        return -1;
    }

    bool patternStatement(const Line& l) {
        Pattern& p = r_.patterns.back();
        if (l.tok[0] == "end") {
            if (!arity(l, 0, 0)) return false;
            for (const auto& [name, lane] : lanes_) {
                // A lane that was used must fill the pattern. The tolerance covers rounding, as
                // with three notes of 1/3 beat; instruments without a lane are not checked.
                if (std::fabs(lane.cursor - p.beats) > 1e-6) {
                    std::ostringstream m;
                    m << "lane '" << name << "' of pattern '" << p.name << "' lasts " << lane.cursor
                      << " beats, the pattern " << p.beats;
                    return fail(lane.line, m.str());
                }
            }
            block_ = Block::Top;
            return true;
        }
        int inst = instrumentIndex(l.tok[0]);
        if (inst < 0) return fail(l.number, "unknown instrument '" + l.tok[0] + "'");
        if (l.tok.size() < 2) return fail(l.number, "lane '" + l.tok[0] + "' has no notes");
        // Creates the lane at beat 0 on first use and finds it again on later lines, with its
        // cursor and duration kept.
        Lane& lane = lanes_[l.tok[0]];
        lane.instrument = inst;
        lane.line = l.number;

        // Parentheses become words of their own: "(C4 D4)*2".
        std::vector<std::string> words;
        for (std::size_t i = 1; i < l.tok.size(); ++i) {
            std::string w;
            for (char c : l.tok[i]) {
                if (c == '(' || c == ')') {
                    if (!w.empty()) words.push_back(w);
                    w.clear();
                    words.push_back(std::string(1, c));
                } else {
                    w += c;
                }
            }
            if (!w.empty()) words.push_back(w);
        }
        std::size_t pos = 0;
        std::vector<NoteEvent> events;
        double cursor = lane.cursor;
        if (!sequence(l, words, pos, lane, events, cursor, false)) return false;
        // An overrun is caught on the line that causes it, while a lane that is too short can be
        // judged only at 'end'.
        if (cursor > p.beats + 1e-6) {
            std::ostringstream m;
            m << "lane '" << l.tok[0] << "' runs to beat " << cursor << ", past the pattern's " << p.beats;
            return fail(l.number, m.str());
        }
        lane.cursor = cursor;
        for (NoteEvent& e : events) p.events.push_back(std::move(e));
        return true;
    }

    // Reads words from i until they run out or, in a group, until ')'. i is shared with the caller
    // and is left on the ')', which the caller checks and skips. Beats in out count from the
    // starting value of cursor, which is 0 for a group.
    bool sequence(const Line& l, const std::vector<std::string>& w, std::size_t& i, Lane& lane,
                  std::vector<NoteEvent>& out, double& cursor, bool inGroup) {
        while (i < w.size()) {
            const std::string& s = w[i];
            if (s == ")") {
                if (!inGroup) return fail(l.number, "')' without '('");
                return true;
            }
            if (s == "(") {
                ++i;
                std::vector<NoteEvent> inner;
                double len = 0.0;
                if (!sequence(l, w, i, lane, inner, len, true)) return false;
                if (i >= w.size() || w[i] != ")") return fail(l.number, "'(' is not closed");
                ++i;
                int times = 1;
                if (i < w.size() && !w[i].empty() && w[i][0] == '*') {
                    double n = 0;
                    if (!parseNumber(w[i].substr(1), n) || n < 1 || n > 256 || n != std::floor(n))
                        return fail(l.number, "bad repeat count '" + w[i] + "'");
                    times = static_cast<int>(n);
                    ++i;
                }
                // With cursor 4 and a group of two one-beat notes, len is 2, so two rounds place
                // notes at 4, 5, 6 and 7. The group was read once, so each round repeats the same
                // durations, whatever the last one inside was.
                for (int t = 0; t < times; ++t)
                    for (NoteEvent e : inner) {
                        e.beat += cursor + t * len;
                        out.push_back(std::move(e));
                    }
                cursor += times * len;
                continue;
            }
            if (s[0] == '*') return fail(l.number, "'" + s + "' must follow ')'");
            NoteEvent e;
            if (!note(l, s, lane, e)) return false;
            e.beat = cursor;
            cursor += e.beats;
            // A rest has no frequencies: it moves the cursor but leaves no event.
            if (!e.freqs.empty()) out.push_back(std::move(e));
            ++i;
        }
        return true;
    }

    // NOTES[:BEATS][@VELOCITY]; NOTES is r (rest), x (hit) or notes joined by '+'.
    bool note(const Line& l, const std::string& s, Lane& lane, NoteEvent& e) {
        std::string body = s;
        std::size_t at = body.find('@');
        if (at != std::string::npos) {
            if (!parseNumber(body.substr(at + 1), e.velocity) || e.velocity < 0 || e.velocity > 1)
                return fail(l.number, "bad velocity in '" + s + "' (0 .. 1)");
            body = body.substr(0, at);
        }
        std::size_t colon = body.find(':');
        if (colon != std::string::npos) {
            double d = 0;
            if (!parseNumber(body.substr(colon + 1), d) || d <= 0 || d > 64)
                return fail(l.number, "bad duration in '" + s + "'");
            // The duration stays for later notes of the lane, rests included, so 'C4:1/2 D4' gives
            // both half a beat. Velocity applies to its own note.
            lane.dur = d;
            body = body.substr(0, colon);
        }
        e.beats = lane.dur;
        e.instrument = lane.instrument;
        const Instrument& in = r_.instruments[lane.instrument];
        if (body == "r") return true;
        if (body == "x") {
            // In an unpitched instrument the voices are noise or have their own freq, so a hit
            // needs no note. The 0.0 pushed below keeps freqs non-empty; otherwise sequence()
            // would drop the event as a rest.
            if (in.pitched()) return fail(l.number, "instrument '" + in.name + "' is pitched: 'x' needs a note");
            e.freqs.push_back(0.0);
            return true;
        }
        // C4+E4+G4 gives three frequencies in one event. A trailing + leaves an empty name, which
        // parseNoteName refuses.
        std::size_t start = 0;
        while (start <= body.size()) {
            std::size_t plus = body.find('+', start);
            std::string nm = body.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            int midi = 0;
            if (!parseNoteName(nm, midi)) return fail(l.number, "bad note '" + nm + "' in '" + s + "'");
            e.freqs.push_back(noteFrequency(midi));
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        return true;
    }

    // Checks what no single line can show: a block still open when the text ends, or a required
    // statement that did not come.
    bool finish(int lastLine) {
        switch (block_) {
        case Block::Top: break;
        case Block::EffectVoice:
        case Block::InstrumentVoice: return fail(blockLine_, "'voice' is not closed by 'end'");
        case Block::Instrument: return fail(blockLine_, "'instrument' is not closed by 'end'");
        case Block::Pattern: return fail(blockLine_, "'pattern' is not closed by 'end'");
        }
        if (r_.kind == Recipe::Kind::Effect) {
            if (r_.voices.empty()) return fail(firstLine_, "an effect needs at least one 'voice'");
            if (r_.loop && r_.length <= 0) return fail(firstLine_, "a looping effect needs 'length'");
            return true;
        }
        if (r_.tempo <= 0) return fail(firstLine_, "music needs 'tempo'");
        if (r_.song.empty()) return fail(firstLine_, "music needs a 'song' line naming its patterns");
        // A song of 32 beats at tempo 120 lasts 32 * 60 / 120 = 16 seconds.
        double seconds = r_.songBeats() * 60.0 / r_.tempo;
        if (seconds > 600) return fail(songLine_, "the song lasts more than 600 seconds");
        (void)lastLine;
        return true;
    }

    const std::string& name_;
    Recipe& r_;
    std::string& error_;
    Block block_ = Block::Top;
    int blockLine_ = 0;
    int firstLine_ = 1;
    int songLine_ = 1;
    std::map<std::string, Lane> lanes_;
};

}  // namespace

// Starts from a fresh Recipe, so nothing from an earlier parse remains. On failure out holds what
// was read up to the problem and should not be used.
bool parseRecipe(const std::string& text, const std::string& name, Recipe& out, std::string& error) {
    out = Recipe();
    Parser p(name, out, error);
    return p.run(text);
}

}  // namespace assetgen::sound
