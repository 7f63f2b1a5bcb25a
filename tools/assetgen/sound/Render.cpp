// Renders a parsed recipe to samples: per-note voices into a dry bus and an effects send,
// then echo and reverb, a DC blocker, loop folding or tail trimming, and peak normalisation.
#include "Recipe.h"
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen::sound {
namespace {

constexpr double kSr = kSampleRate;
constexpr double kPi = 3.14159265358979323846;
// Shortest ramps the envelope allows: a zero-length edge would click.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.002;

// Uses the amplitude convention of 20 dB per factor of ten, so -60 dB gives 0.001 and 6 dB gives
// about 2.
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Mix buffers that voices add into; `send` runs parallel to `dry` and feeds only the echo and
// reverb. With one channel, index 1 stays empty, so code must check `channels` before touching it.
struct Bus {
    int channels = 1;
    std::array<std::vector<float>, 2> dry, send;
    // Grows the buffers but never shrinks them, and new samples start at zero so voices can be
    // added in any order. A resize may move the storage, which invalidates pointers taken earlier.
    void ensure(std::size_t n) {
        for (int c = 0; c < channels; ++c) {
            if (dry[c].size() < n) dry[c].resize(n, 0.0f);
            if (send[c].size() < n) send[c].resize(n, 0.0f);
        }
    }
};

// xorshift32: small, fast and the same on every platform.
struct Rng {
    std::uint32_t s;
    // A zero state would stay zero through every shift and xor, so seed 0 is swapped for a fixed
    // non-zero value.
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Keeps the top 24 bits and scales them to the range from -1 up to, but not including, 1.
        return (s >> 8) * (2.0 / 16777216.0) - 1.0;
    }
};

// Order matters: swapping `a` and `b` generally gives another result. Unsigned wraparound is well
// defined, so the same inputs give the same seed on every platform.
std::uint32_t mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x85ebca6bu ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h;
}

// Only the fractional part of `cycles` counts. Sine and triangle start at 0 and rise, while square
// starts at 1; for the triangle, p = 0.25 gives 1 and p = 0.75 gives -1.
double lfo(Shape shape, double cycles) {
    double p = cycles - std::floor(cycles);
    switch (shape) {
    case Shape::Sine: return std::sin(2.0 * kPi * p);
    case Shape::Square: return p < 0.5 ? 1.0 : -1.0;
    case Shape::Triangle: return p < 0.25 ? 4 * p : (p < 0.75 ? 2 - 4 * p : 4 * p - 4);
    }
    return 0.0;
}

// Linear attack, then cubic decay to the sustain level, then cubic release from `hold` onwards.
// With sustain 0.5, halfway through the decay k is 0.5 and the level is 0.5 + 0.5 * 0.125 =
// 0.5625.
struct Envelope {
    double a, d, s, r, hold;
    Envelope(const Voice& v, double holdSec)
        : a(std::max(v.attack, kMinAttack)), d(std::max(v.decay, kMinAttack)), s(v.sustain),
          r(std::max(v.release, kMinRelease)), hold(std::max(holdSec, 0.0)) {}
    double beforeRelease(double t) const {
        if (t < a) return t / a;
        double x = (t - a) / d;
        if (x < 1.0) {
            double k = 1.0 - x;
            return s + (1.0 - s) * k * k * k;
        }
        return s;
    }
    double at(double t) const {
        if (t < hold) return beforeRelease(t);
        double x = (t - hold) / r;
        if (x >= 1.0) return 0.0;
        double k = 1.0 - x;
        // The release starts from whatever level was reached at `hold`, so a note let go during
        // its attack does not jump. With a 0.1 s attack and a 0.05 s hold it falls from 0.5.
        return beforeRelease(hold) * k * k * k;
    }
    double end() const { return s <= 0.0 ? std::min(a + d, hold + r) : hold + r; }
};

// Smooths a jump at the phase wrap over one sample on either side, to reduce aliasing. `t` is the
// phase in 0..1 and `dt` the phase step per sample. The correction rises from 0 to 1 just before
// the wrap and goes from -1 back to 0 just after it, so a saw meets in the middle at 0.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Placement {
    double start = 0.0;     // seconds
    double hold = 0.0;      // seconds before release
    double noteHz = 0.0;    // pitch of the note when the voice has no 'freq'
    double pitchMul = 1.0;
    double gain = 1.0;
    double volumeDb = 0.0;  // added to the voice's
    double pan = 0.0;       // added to the voice's
    std::uint32_t seed = 1;
};

double voiceEnd(const Voice& v, double hold) { return Envelope(v, hold).end(); }

// Steps a glide sample by sample with one multiply.
struct GlideRun {
    double value, mul = 1.0, end;
    std::size_t left = 0;
    // Picks the multiplier that covers the whole ratio in `left` samples: 100 to 400 in two
    // samples gives 2, so next() returns 100, 200, 400. A moving glide needs both ends non-zero
    // and of the same sign, because their ratio is raised to a fractional power.
    GlideRun(const Glide& g, double total) : value(g.from), end(g.to) {
        double span = g.time < 0 ? total : g.time;
        if (g.from != g.to && span > 0) {
            left = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(span * kSr)));
            mul = std::pow(g.to / g.from, 1.0 / left);
        } else {
            end = value;
        }
    }
    double next() {
        double v = value;
        // The last step lands on the exact target, which drops the rounding error built up by
        // repeated multiplication.
        if (left > 0 && --left == 0) value = end;
        else if (left > 0) value *= mul;
        return v;
    }
};

// Modulation (vibrato, tremolo, filter coefficients) is refreshed at this many samples.
constexpr std::size_t kControlEvery = 16;

// Adds one voice to the bus. Each sample passes through oscillator, filter, envelope with tremolo,
// drive, bit reduction, gain and pan, in that order. Drive sits after the envelope, so the
// distortion eases as the voice fades; bit reduction sits before the gain, so its step size
// relative to the voice does not depend on volume.
void renderVoice(const Voice& v, const Placement& pl, Bus& bus) {
    Envelope env(v, pl.hold);
    double dur = env.end();
    std::size_t s0 = static_cast<std::size_t>(std::llround(pl.start * kSr));
    std::size_t n = static_cast<std::size_t>(std::ceil(dur * kSr)) + 1;
    // Must come before the raw pointers below are taken, since it may reallocate the buffers.
    bus.ensure(s0 + n);

    double amp = pl.gain * dbToGain(v.volumeDb + pl.volumeDb);
    double pan = std::clamp(v.pan + pl.pan, -1.0, 1.0);
    // Equal-power panning: centre gives about 0.707 on both sides, and pan -1 gives 1 on the left
    // and 0 on the right. Mono ignores pan and uses a gain of 1.
    double theta = (pan + 1.0) * kPi / 4.0;
    const bool stereo = bus.channels == 2;
    const float gl = stereo ? static_cast<float>(std::cos(theta)) : 1.0f;
    const float gr = static_cast<float>(std::sin(theta));
    const float sendAmt = static_cast<float>(v.send);
    float* dryL = bus.dry[0].data() + s0;
    float* sendL = bus.send[0].data() + s0;
    float* dryR = stereo ? bus.dry[1].data() + s0 : nullptr;
    float* sendR = stereo ? bus.send[1].data() + s0 : nullptr;

    // Cents are hundredths of a semitone, and twelve semitones double the pitch. The ratio applies
    // to an absolute `freq` as well as to a note's pitch.
    double fixedRatio = std::pow(2.0, (v.transpose + v.detune / 100.0) / 12.0) * pl.pitchMul;
    // A note's pitch becomes a glide with equal ends, so the loop handles both cases alike.
    GlideRun freq(v.hasFreq ? v.freq : Glide{pl.noteHz, pl.noteHz, -1.0}, dur);
    GlideRun cutoff(v.cutoff, dur);
    const bool filtered = v.filter != FilterType::None;
    const double k = 1.0 / v.q;
    double a1 = 0, a2 = 0, a3 = 0;

    Rng rng(pl.seed);
    // Drawn before the loop so that pitched noise has a value for its first cycle.
    double held = rng.next();
    double phase = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
    // Rescales so that an input of 1 still comes out as 1 after the tanh. With drive 2, an input
    // of 0.5 becomes about 0.79.
    double driveNorm = v.drive > 0 ? 1.0 / std::tanh(v.drive) : 1.0;
    // Steps per polarity: 4 bits give 8, so 0.3 is rounded to 2/8 = 0.25.
    double steps = v.bits > 0 ? std::pow(2.0, v.bits - 1) : 0.0;
    double vibMul = 1.0, trem = 1.0;

    for (std::size_t i = 0; i < n; ++i) {
        double t = i / kSr;
        // Advanced on every sample even though it is read only at control steps; otherwise the
        // sweep would run sixteen times too slowly.
        double fc = cutoff.next();
        // Sample 0 is a control step, so the filter coefficients are set before their first use.
        if (i % kControlEvery == 0) {
            if (v.vibDepth > 0.0) vibMul = std::exp2(v.vibDepth * lfo(v.vibShape, v.vibRate * t) / 12.0);
            // Tremolo only lowers the level: with depth 0.4 it moves between 0.6 and 1.
            if (v.tremDepth > 0.0) trem = 1.0 - v.tremDepth * (0.5 + 0.5 * lfo(v.tremShape, v.tremRate * t));
            // The cutoff is held below half the sample rate, where the tangent would grow without
            // bound.
            if (filtered) {
                // Trapezoidal state-variable filter: stays stable while the cutoff sweeps.
                double g = std::tan(kPi * std::clamp(fc, 10.0, 0.45 * kSr) / kSr);
                a1 = 1.0 / (1.0 + g * (g + k));
                a2 = g * a1;
                a3 = g * a2;
            }
        }
        double f = freq.next() * fixedRatio * vibMul;
        // The bend shrinks linearly in semitones: from -12, halfway through it is -6, a factor of
        // about 0.707. A zero `bendTime` fails the comparison, so the division is never reached.
        if (v.bendSemis != 0.0 && t < v.bendTime) f *= std::exp2(v.bendSemis * (1.0 - t / v.bendTime) / 12.0);
        // At most half a cycle per sample, so the single subtraction at the wrap is enough to keep
        // the phase below 1.
        double dt = std::min(f / kSr, 0.5);

        double x = 0.0;
        switch (v.wave) {
        case Wave::Sine: x = std::sin(2.0 * kPi * phase); break;
        case Wave::Saw: x = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
        case Wave::Square: {
            x = phase < v.duty ? 1.0 : -1.0;
            x += polyBlep(phase, dt);
            // Shifts the phase so that the falling edge at `duty` lands on 0, where polyBlep
            // expects a jump. With duty 0.25, phase 0.25 gives 1.0, which wraps to 0.
            double p2 = phase + 1.0 - v.duty;
            x -= polyBlep(p2 >= 1.0 ? p2 - 1.0 : p2, dt);
            break;
        }
        case Wave::Triangle:
            x = phase < 0.25 ? 4 * phase : (phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4);
            break;
        // With a frequency, noise holds one random value per cycle; without one, it draws a new
        // value for each sample.
        case Wave::Noise: x = v.hasFreq ? held : rng.next(); break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            if (v.wave == Wave::Noise && v.hasFreq) held = rng.next();
        }

        if (filtered) {
            // `v1` is the band-pass output and `v2` the low-pass; the high-pass is what remains of
            // the input. `ic1` and `ic2` carry the state to the next sample. Scaling the band-pass
            // by `k` keeps its peak gain at 1 whatever `q` is.
            double v3 = x - ic2;
            double v1 = a1 * ic1 + a2 * v3;
            double v2 = ic2 + a2 * ic1 + a3 * v3;
            ic1 = 2.0 * v1 - ic1;
            ic2 = 2.0 * v2 - ic2;
            if (v.filter == FilterType::Lowpass) x = v2;
            else if (v.filter == FilterType::Highpass) x = x - k * v1 - v2;
            else x = k * v1;
        }

        x *= env.at(t) * trem;
        if (v.drive > 0.0) x = std::tanh(v.drive * x) * driveNorm;
        if (steps > 0.0) x = std::round(x * steps) / steps;
        float s = static_cast<float>(x * amp);
        dryL[i] += s * gl;
        sendL[i] += s * gl * sendAmt;
        if (stereo) {
            dryR[i] += s * gr;
            sendR[i] += s * gr * sendAmt;
        }
    }
}

// Feedback delay with a gentle low-pass in the loop, so repeats darken.
void echo(const std::vector<float>& in, std::vector<float>& out, double delaySec, double feedback, double mixAmt) {
    // At least one sample, so the loop only reads entries of `line` that are already written.
    std::size_t d = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(delaySec * kSr)));
    std::vector<float> line(in.size(), 0.0f);
    double lp = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        double back = i >= d ? line[i - d] : 0.0;
        // The filtered value goes only into the feedback path, while `out` receives `back` itself.
        // The first repeat is therefore unfiltered and each later one has passed the low-pass once
        // more.
        lp += 0.35 * (back - lp);
        line[i] = static_cast<float>(in[i] + feedback * lp);
        out[i] += static_cast<float>(mixAmt * back);
    }
}

// Schroeder-Moorer reverberator in the classic eight-comb, four-allpass arrangement.
class Reverb {
public:
    // Feedback runs from 0.7 at size 0 to 0.98 at size 1; it must stay below 1 or the combs would
    // never die away. `spread` lengthens every line, so two instances with different spreads give
    // different tails from the same input.
    Reverb(double size, int spread) : feedback_(0.7 + 0.28 * size) {
        static const int kComb[kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kAllpass[kAllpasses] = {556, 441, 341, 225};
        for (int i = 0; i < kCombs; ++i) combs_[i].buf.assign(kComb[i] + spread, 0.0f);
        for (int i = 0; i < kAllpasses; ++i) allpasses_[i].buf.assign(kAllpass[i] + spread, 0.0f);
    }
    // The combs run in parallel on the input and are summed; the allpasses then run in series,
    // each fed by the one before.
    float process(float input) {
        double out = 0.0;
        for (int i = 0; i < kCombs; ++i) {
            Line& c = combs_[i];
            float* buf = c.buf.data();
            double y = buf[c.idx];
            // A low-pass inside each comb's loop, so high frequencies decay faster than low ones.
            c.store = y * (1.0 - kDamp) + c.store * kDamp;
            buf[c.idx] = static_cast<float>(input + c.store * feedback_);
            if (++c.idx == c.buf.size()) c.idx = 0;
            out += y;
        }
        for (int i = 0; i < kAllpasses; ++i) {
            Line& a = allpasses_[i];
            float* buf = a.buf.data();
            double b = buf[a.idx];
            buf[a.idx] = static_cast<float>(out + b * 0.5);
            out = b - out;
            if (++a.idx == a.buf.size()) a.idx = 0;
        }
        return static_cast<float>(out);
    }
    // Time for the longest comb to fall by 60 dB, plus a margin. At size 0.5 the feedback is 0.84,
    // so it takes about 40 passes of 1617 samples. The feedback formula must match the
    // constructor's.
    static double tailSeconds(double size) {
        double fb = 0.7 + 0.28 * size;
        return 1617.0 / kSr * std::log(1000.0) / -std::log(fb) + 0.1;
    }

private:
    static constexpr int kCombs = 8, kAllpasses = 4;
    static constexpr double kDamp = 0.2;
    struct Line {
        std::vector<float> buf;
        std::size_t idx = 0;
        double store = 0.0;
    };
    double feedback_;
    Line combs_[kCombs];
    Line allpasses_[kAllpasses];
};

// Echo and reverb both read the send directly and neither feeds the other, so the longer tail
// decides, not the sum. Feedback 0.5 needs about 10 repeats to reach 0.001; at a 0.25 s delay that
// is about 2.7 s.
double effectsTail(const Recipe& r) {
    double tail = 0.0;
    if (r.echoMix > 0 && r.echoDelay > 0) {
        double repeats = r.echoFeedback > 0.001 ? std::log(0.001) / std::log(r.echoFeedback) : 1.0;
        tail = std::max(tail, r.echoDelay * (repeats + 1.0));
    }
    if (r.reverbMix > 0) tail = std::max(tail, Reverb::tailSeconds(r.reverbSize));
    return tail + 0.05;
}

// Dry plus the effect returns, DC removed: one buffer per channel.
std::array<std::vector<float>, 2> master(const Recipe& r, Bus& bus, std::size_t frames) {
    // Padding the send with silence to the full length lets the effects ring on after the last
    // voice.
    bus.ensure(frames);
    std::array<std::vector<float>, 2> out;
    for (int c = 0; c < bus.channels; ++c) {
        out[c] = bus.dry[c];
        out[c].resize(frames, 0.0f);
        bus.send[c].resize(frames, 0.0f);
        if (r.echoMix > 0) echo(bus.send[c], out[c], r.echoDelay, r.echoFeedback, r.echoMix);
    }
    if (r.reverbMix > 0) {
        Reverb left(r.reverbSize, 0), right(r.reverbSize, 23);
        const double kInput = 0.015, kWet = 3.0;
        for (std::size_t i = 0; i < frames; ++i) {
            // A mono send counts twice, as if it were two equal channels. Both reverbs get this
            // same input, so the stereo width of the reverb comes from the spread of 23 samples.
            double mono = bus.channels == 1 ? bus.send[0][i] * 2.0 : bus.send[0][i] + bus.send[1][i];
            float in = static_cast<float>(mono * kInput);
            out[0][i] += static_cast<float>(r.reverbMix * kWet * left.process(in));
            if (bus.channels == 2) out[1][i] += static_cast<float>(r.reverbMix * kWet * right.process(in));
        }
    }
    for (int c = 0; c < bus.channels; ++c) {
        double x1 = 0.0, y1 = 0.0;
        // Pole of a one-pole high-pass at about 15 Hz, which removes a constant offset but leaves
        // audible pitches nearly untouched.
        const double R = 1.0 - 2.0 * kPi * 15.0 / kSr;
        for (float& s : out[c]) {
            double y = s - x1 + R * y1;
            x1 = s;
            y1 = y;
            s = static_cast<float>(y);
        }
    }
    return out;
}

// Needs a non-zero `loopFrames` and buffers at least that long. A tail longer than the loop wraps
// several times: with 100 frames, sample 250 is added to sample 50.
void fold(std::array<std::vector<float>, 2>& ch, int channels, std::size_t loopFrames) {
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& v = ch[c];
        for (std::size_t i = loopFrames; i < v.size(); ++i) v[i % loopFrames] += v[i];
        v.resize(loopFrames);
    }
}

std::size_t toFrames(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSr)); }

}  // namespace

bool renderRecipe(const Recipe& r, const std::string& name, Audio& out, std::string& error) {
    Bus bus;
    bus.channels = r.channels;
    double lastEnd = 0.0;
    std::size_t loopFrames = 0;

    if (r.kind == Recipe::Kind::Effect) {
        std::uint32_t count = 0;
        for (std::size_t vi = 0; vi < r.voices.size(); ++vi) {
            const Voice& v = r.voices[vi];
            // Uses the same minimums as Envelope, so by default the release begins exactly when
            // the decay ends.
            double hold = v.hold >= 0 ? v.hold : std::max(v.attack, kMinAttack) + std::max(v.decay, kMinAttack);
            for (int k = 0; k < v.repeat; ++k) {
                Placement pl;
                pl.start = v.at + k * v.repeatInterval;
                pl.hold = hold;
                // Each repeat shifts further: with 12 semitones, successive hits play at 1, 2 and
                // 4 times the pitch.
                pl.pitchMul = std::pow(2.0, k * v.repeatSemis / 12.0);
                // `count` runs on across voices and repeats, so hits get differing noise seeds
                // while the same recipe seed reproduces the same sound.
                pl.seed = mix(r.seed, mix(static_cast<std::uint32_t>(vi), count++));
                renderVoice(v, pl, bus);
                lastEnd = std::max(lastEnd, pl.start + voiceEnd(v, hold));
            }
        }
        // A looping effect takes its loop length from `length`, which must be positive here.
        if (r.loop) loopFrames = toFrames(r.length);
    } else {
        // Seconds per beat: a tempo of 120 gives 0.5. The tempo must be above zero.
        double spb = 60.0 / r.tempo;
        double offset = 0.0;
        std::uint32_t count = 0;
        for (const std::vector<int>& step : r.song) {
            for (int pi : step) {
                for (const NoteEvent& e : r.patterns[pi].events) {
                    const Instrument& in = r.instruments[e.instrument];
                    double hold = e.beats * spb * in.gate;
                    for (double hz : e.freqs) {
                        ++count;
                        for (std::size_t vi = 0; vi < in.voices.size(); ++vi) {
                            Placement pl;
                            pl.start = (offset + e.beat) * spb;
                            pl.hold = hold;
                            // Unpitched hits carry a frequency of 0; voices without their own
                            // `freq` then play at 440 Hz.
                            pl.noteHz = hz > 0 ? hz : 440.0;
                            pl.gain = e.velocity;
                            pl.volumeDb = in.volumeDb;
                            pl.pan = in.pan;
                            pl.seed = mix(r.seed, mix(static_cast<std::uint32_t>(vi), count));
                            renderVoice(in.voices[vi], pl, bus);
                            lastEnd = std::max(lastEnd, pl.start + voiceEnd(in.voices[vi], hold));
                        }
                    }
                }
            }
            // The patterns in a step start together and have equal lengths, so the first one sets
            // the advance. A step must hold at least one pattern.
            offset += r.patterns[step.front()].beats;
        }
        loopFrames = toFrames(r.songBeats() * spb);
    }

    std::size_t frames = toFrames(lastEnd + effectsTail(r)) + 1;
    // Folding shortens each channel to the loop length, so a song that ends in rests must be
    // padded up to it first.
    if (loopFrames > 0) frames = std::max(frames, loopFrames);
    std::array<std::vector<float>, 2> ch = master(r, bus, frames);

    if (loopFrames > 0) {
        // The tail past the loop end is what the start hears from the previous pass.
        fold(ch, r.channels, loopFrames);
        frames = loopFrames;
    } else {
        if (r.length > 0) {
            frames = toFrames(r.length);
        } else {
            double peak = 0.0;
            for (int c = 0; c < r.channels; ++c)
                for (float s : ch[c]) peak = std::max(peak, static_cast<double>(std::fabs(s)));
            // The end is the last sample within 60 dB of the peak in either channel: with a peak
            // of 0.5, the threshold is 0.0005.
            double floor = peak * dbToGain(-60.0);
            std::size_t last = 0;
            for (int c = 0; c < r.channels; ++c)
                for (std::size_t i = ch[c].size(); i-- > 0;)
                    if (std::fabs(ch[c][i]) > floor) {
                        last = std::max(last, i);
                        break;
                    }
            frames = std::min(ch[0].size(), last + toFrames(0.01));
        }
        // Fades the last 5 ms, or the whole sound if shorter, down to exactly zero so the cut does
        // not click.
        std::size_t fade = std::min(frames, toFrames(0.005));
        for (int c = 0; c < r.channels; ++c) {
            ch[c].resize(frames, 0.0f);
            for (std::size_t i = 0; i < fade; ++i)
                ch[c][frames - 1 - i] *= static_cast<float>(static_cast<double>(i) / fade);
        }
    }

    double peak = 0.0;
    for (int c = 0; c < r.channels; ++c)
        for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, static_cast<double>(std::fabs(ch[c][i])));
    // Also protects the divisions by `peak` below.
    if (!(peak > 1e-9)) {
        error = name + ":1: the recipe renders silence";
        return false;
    }
    if (r.limitDb > 0.0) {
        // Memoryless, so a folded loop stays seamless.
        const double knee = 0.6, drive = dbToGain(r.limitDb) / peak;
        peak = 0.0;
        for (int c = 0; c < r.channels; ++c)
            for (std::size_t i = 0; i < frames; ++i) {
                double x = ch[c][i] * drive, a = std::fabs(x);
                // Values up to the knee pass unchanged; above it they bend smoothly towards 1, so
                // 1.0 becomes about 0.905. The peak is measured again because this changes it, and
                // the final gain depends on it.
                if (a > knee) a = knee + (1.0 - knee) * std::tanh((a - knee) / (1.0 - knee));
                ch[c][i] = static_cast<float>(std::copysign(a, x));
                peak = std::max(peak, a);
            }
    }
    double gain = r.keepLevel ? 1.0 : dbToGain(r.normalizeDb) / peak;

    out.channels = r.channels;
    out.loops = loopFrames > 0;
    out.peakDb = r.normalizeDb;
    out.samples.assign(frames * r.channels, 0.0f);
    // Interleaves the channels frame by frame: left, right, left, right for stereo.
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < r.channels; ++c)
            out.samples[i * r.channels + c] = static_cast<float>(ch[c][i] * gain);
    return true;
}

// Stops at the first failure, with `error` filled in by whichever stage failed.
bool render(const std::string& text, const std::string& name, Audio& out, std::string& error) {
    Recipe recipe;
    if (!parseRecipe(text, name, recipe, error)) return false;
    return renderRecipe(recipe, name, out, error);
}

}  // namespace assetgen::sound
