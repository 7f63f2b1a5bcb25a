// Behaviour of the sound synthesiser: recipe errors, the encoded files, loops, pitch, envelopes,
// filters, levels, and the shipped recipes themselves.
#include "Recipe.h"
#include "Synth.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace assetgen::sound;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// Decodes the whole file through vorbisfile's float interface, which does not clip, so samples
// beyond full scale reach peakDb as they are. ov_read_float returns the frames read per channel, 0
// at the end and a negative number on damaged data, so true means that the stream was read to its
// end without an error.
bool decodeOgg(const fs::path& path, Decoded& out) {
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return false;
    vorbis_info* vi = ov_info(&vf, -1);
    out.channels = vi->channels;
    out.rate = vi->rate;
    float** pcm = nullptr;
    int section = 0;
    long n = 0;
    // pcm holds one array per channel and n counts frames, not single values. Walking frames
    // outside and channels inside gives the interleaved order that channel() and seam() expect.
    while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    ov_clear(&vf);
    return n == 0;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses EXPECT because ASSERT macros need a function returning void. After a failed render the test
// is marked as failed but goes on with whatever `a` holds.
Audio renderOk(const std::string& text) {
    Audio a;
    std::string error;
    EXPECT_TRUE(render(text, "test", a, error)) << error;
    return a;
}

// One channel of interleaved samples.
std::vector<float> channel(const std::vector<float>& s, int channels, int c) {
    std::vector<float> out;
    for (std::size_t i = c; i < s.size(); i += channels) out.push_back(s[i]);
    return out;
}

// Level over the window from fromSec up to, but not including, toSec, cut at the end of the
// signal. An empty window gives 0, so a window that lies wholly past the end reads as silence.
double rms(const std::vector<float>& x, double fromSec, double toSec) {
    std::size_t a = static_cast<std::size_t>(fromSec * kSampleRate);
    std::size_t b = std::min(x.size(), static_cast<std::size_t>(toSec * kSampleRate));
    double e = 0.0;
    for (std::size_t i = a; i < b; ++i) e += x[i] * x[i];
    return b > a ? std::sqrt(e / (b - a)) : 0.0;
}

// Goertzel filter: signal power at a single frequency, without a full transform. The result is not
// scaled by the window length, so only values taken over the same window can be compared.
double goertzelPower(const std::vector<float>& x, double fromSec, double toSec, double hz) {
    std::size_t a = static_cast<std::size_t>(fromSec * kSampleRate);
    std::size_t b = std::min(x.size(), static_cast<std::size_t>(toSec * kSampleRate));
    double w = 2.0 * kPi * hz / kSampleRate, k = 2.0 * std::cos(w), s1 = 0.0, s2 = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        // The Hann window fades both ends of the stretch to zero. Without it the cut edges would
        // leak energy into distant frequencies and blur the comparison with other notes.
        double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * (i - a) / (b - a));
        double s0 = x[i] * hann + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// A tone crosses zero twice per cycle, hence the factor 2. The division uses the requested window,
// so the window must lie inside the signal or the result reads low. Resolution is coarse: over
// 0.04 s one crossing more or less moves the result by 1 / 0.08 = 12.5 Hz.
double zeroCrossingHz(const std::vector<float>& x, double fromSec, double toSec) {
    std::size_t a = static_cast<std::size_t>(fromSec * kSampleRate);
    std::size_t b = std::min(x.size(), static_cast<std::size_t>(toSec * kSampleRate));
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((x[i - 1] < 0) != (x[i] < 0)) ++crossings;
    return crossings / (2.0 * (toSec - fromSec));
}

// Largest jump across the loop point compared with ordinary sample-to-sample steps.
struct Seam {
    // Largest difference between the last and the first frame, over the channels.
    double jump = 0.0;
    // Largest difference between two neighbouring frames inside the audio.
    double maxStep = 0.0;
    // About 99 % of the inner steps are no larger than this, so a few steep edges do not raise it
    // as they raise maxStep.
    double p99Step = 0.0;
};
// Measures the step a player makes when it wraps from the last frame to the first, and the steps
// inside the audio to judge it by. The audio needs at least two frames, since otherwise there are
// no inner steps to rank.
Seam seam(const std::vector<float>& s, int channels) {
    Seam r;
    std::size_t n = s.size() / channels;
    std::vector<double> steps;
    for (int c = 0; c < channels; ++c) {
        r.jump = std::max(r.jump, static_cast<double>(std::fabs(s[c] - s[(n - 1) * channels + c])));
        for (std::size_t i = 1; i < n; ++i)
            steps.push_back(std::fabs(s[i * channels + c] - s[(i - 1) * channels + c]));
    }
    auto p99 = steps.begin() + steps.size() * 99 / 100;
    // After nth_element everything from p99 onwards is at least as large as *p99, so the maximum
    // can be looked for in that last hundredth without sorting all the steps.
    std::nth_element(steps.begin(), p99, steps.end());
    r.p99Step = *p99;
    r.maxStep = *std::max_element(p99, steps.end());
    return r;
}

// Level relative to full scale: 1.0 gives 0 dB and 0.5 about -6.02 dB. Silence gives minus
// infinity, the logarithm of 0.
double peakDb(const std::vector<float>& s) {
    double p = 0.0;
    for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
    return 20.0 * std::log10(p);
}

// Gives each test a directory of its own under the system's temporary directory, empty at the
// start and removed at the end.
class SoundSynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name combines the test's name with a hash of the working directory, so test runs
        // started from different build directories do not delete each other's files.
        dir_ = fs::temp_directory_path() / ("sound_synth_" + std::string(info->name()) + "_" +
                                            std::to_string(std::hash<std::string>{}(fs::current_path().string())));
        // Clears what an interrupted earlier run may have left, which could otherwise satisfy or
        // break the checks for existing files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to synthesize.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    fs::path dir_;
};

const char* kTinyMusicHead =
    "music\n"
    "tempo 120\n"
    "instrument bass\n"
    "  voice\n"
    "    wave saw\n"
    "  end\n"
    "end\n";  // seven lines; patterns follow on line 8

TEST_F(SoundSynthTest, MalformedRecipesFailWithTheirLineAndWriteNothing) {
    struct Case {
        const char* file;
        std::string text;
        int line;
        const char* problem;
    };
    const std::string head = kTinyMusicHead;
    const std::vector<Case> cases = {
        {"kind.sfx", "# a comment\nvoice\n", 2, "expected 'effect' or 'music' first"},
        {"statement.sfx", "effect\nvoice\n  wave sine\n  freq 440\n  wobble 3\nend\n", 5,
         "unknown voice statement 'wobble'"},
        {"number.sfx", "effect\nvoice\n  wave sine\n  freq 440\n  env 0.01 fast 0.5 0.1\nend\n", 5,
         "expects a number, got 'fast'"},
        {"range.sfx", "effect\nvoice\n  wave sine\n  freq 30000\nend\n", 4, "outside 1 .. 20000"},
        {"nofreq.sfx", "effect\nvoice\n  wave saw\n  env 0 0.1 0 0.1\nend\n", 2, "needs 'freq'"},
        {"unclosed.sfx", "effect\nvoice\n  wave sine\n  freq 440\n", 2, "'voice' is not closed"},
        {"looplen.sfx", "effect\nloop\nvoice\n  wave noise\nend\n", 1, "a looping effect needs 'length'"},
        {"kindext.sfx", head + "pattern p 1\n  bass A2:4\nend\nsong p\n", 1, "must be an 'effect'"},
        {"short.music", head + "pattern p 1\n  bass A2:1 C3:2\nend\nsong p\n", 9,
         "lane 'bass' of pattern 'p' lasts 3 beats, the pattern 4"},
        {"long.music", head + "pattern p 1\n  bass (A2 C3)*3\nend\nsong p\n", 9, "past the pattern's 4"},
        {"note.music", head + "pattern p 1\n  bass A2 H4 C3 D3\nend\nsong p\n", 9, "bad note 'H4'"},
        {"inst.music", head + "pattern p 1\n  drums x:4\nend\nsong p\n", 9, "unknown instrument 'drums'"},
        {"hit.music", head + "pattern p 1\n  bass x:4\nend\nsong p\n", 9, "is pitched: 'x' needs a note"},
        {"group.music", head + "pattern p 1\n  bass (A2 C3 D3 E3\nend\nsong p\n", 9, "'(' is not closed"},
        {"song.music", head + "pattern p 1\n  bass A2:4\nend\nsong p q\n", 11, "unknown pattern 'q'"},
        {"together.music", head + "pattern p 1\n  bass A2:4\nend\npattern q 2\n  bass A2:8\nend\nsong p+q\n", 14,
         "differ in length"},
        {"nosong.music", head + "pattern p 1\n  bass A2:4\nend\n", 1, "needs a 'song'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path recipe = write(c.file, c.text);
        fs::path out = dir_ / "out" / (std::string(c.file) + ".ogg");
        std::string error;
        EXPECT_FALSE(synthesize(recipe.string(), out.string(), error));
        // rfind with start position 0 can match only at the very beginning, so this checks that
        // the message starts with path and line.
        EXPECT_EQ(error.rfind(recipe.string() + ":" + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    }

    std::string error;
    fs::path out = dir_ / "missing.ogg";
    // A recipe that cannot be read has no line to point at, so only the file name is required in
    // the message.
    EXPECT_FALSE(synthesize((dir_ / "absent.sfx").string(), out.string(), error));
    EXPECT_NE(error.find("absent.sfx"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(out));
}

// Frame counts must match exactly. Vorbis codes in blocks, but the end position stored in the last
// Ogg page lets the decoder drop the padding, so any difference means that frames were lost or
// added.
TEST_F(SoundSynthTest, EncodedFileDecodesToTheRenderedLengthAndChannels) {
    struct Case {
        const char* file;
        std::string text;
        int channels;
        std::size_t frames;
    };
    // In fixed.sfx the voice is held for 1 s, but 'length 0.5' decides: 0.5 * 44100 = 22050
    // frames. In stereo.music two bars of four beats at 120 bpm last 4 s, or 176400 frames. Its
    // lane fills the eight beats only because E3 takes over the half beat given for A2.
    const std::vector<Case> cases = {
        {"fixed.sfx", "effect\nchannels 2\nlength 0.5\nvoice\n  wave square\n  freq 300\n  hold 1\nend\n", 2,
         22050},
        {"march.music",  // 2 bars of 3/4 at 90 bpm: 6 beats = 4 s
         "music\ntempo 90\nmeter 3\ninstrument k\n  voice\n    wave sine\n    freq 100 50\n  end\nend\n"
         "pattern p 1\n  k (x:1)*3\nend\nsong p*2\n",
         1, 176400},
        {"stereo.music",
         std::string(kTinyMusicHead) + "channels 2\npattern p 2\n  bass (A2:.5 E3)*8\nend\nsong p\n", 2, 176400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path out = dir_ / (std::string(c.file) + ".ogg");
        std::string error;
        ASSERT_TRUE(synthesize(write(c.file, c.text).string(), out.string(), error)) << error;
        EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
        Decoded d;
        ASSERT_TRUE(decodeOgg(out, d));
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.frames(), c.frames);
    }
}

TEST_F(SoundSynthTest, LoopsAreSeamlessBecauseTheTailFoldsIntoTheStart) {
    // Both end with a note still ringing (long release plus echo) and start in silence, so an
    // unfolded render would jump from the ringing tail to zero at the wrap.
    struct Case {
        const char* file;
        std::string text;
    };
    // In ring.music the note starts at 1 s and ends with the 2 s loop, so its whole 1.5 s release
    // lies past the end. In ring.sfx the voice starts at 0.5 s, is held for 0.4 s and released
    // over 0.6 s; it ends at 1.5 s, half a second past the loop length.
    const std::vector<Case> cases = {
        {"ring.music",
         "music\ntempo 120\necho 1/2b 0.5 0.4\ninstrument pad\n  voice\n    wave sine\n"
         "    env 0.01 0.1 0.8 1.5\n  end\nend\npattern p 1\n  pad r:2 A2:2\nend\nsong p\n"},
        {"ring.sfx",
         "effect\nloop\nlength 1\nvoice\n  wave triangle\n  freq 150\n  at 0.5\n  hold 0.4\n"
         "  env 0.01 0.1 0.8 0.6\nend\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Audio a = renderOk(c.text);
        ASSERT_TRUE(a.loops);
        Seam s = seam(a.samples, a.channels);
        EXPECT_LE(s.jump, 1.5 * s.maxStep);
        // The start carries the previous pass's tail instead of silence.
        EXPECT_GT(rms(channel(a.samples, a.channels, 0), 0.0, 0.05), 0.05);

        fs::path out = dir_ / (std::string(c.file) + ".ogg");
        std::string error;
        ASSERT_TRUE(synthesize(write(c.file, c.text).string(), out.string(), error)) << error;
        Decoded d;
        ASSERT_TRUE(decodeOgg(out, d));
        ASSERT_EQ(d.frames(), a.frames());
        Seam ds = seam(d.samples, d.channels);
        // The limit is looser than for the rendered audio because lossy coding changes the samples
        // on both sides of the wrap.
        EXPECT_LE(ds.jump, 2.0 * ds.maxStep);
    }
}

TEST_F(SoundSynthTest, SineAtA4HasItsEnergyAt440Hz) {
    Audio a = renderOk("effect\nvoice\n  wave sine\n  freq A4\n  env 0.01 0.05 1 0.05\n  hold 0.5\nend\n");
    std::vector<float> x = channel(a.samples, 1, 0);
    // The window from 0.1 to 0.4 s lies after attack and decay and before the release at 0.5 s, so
    // the level is steady. For 0.3 s the main lobe of a Hann window reaches about 2 / 0.3 = 6.7 Hz
    // to either side, which is why tones 6 Hz away can be told apart below.
    double at440 = goertzelPower(x, 0.1, 0.4, 440.0);
    // The octaves below and above, the two neighbouring semitones and the third harmonic, which a
    // distorted sine would contain.
    for (double other : {220.0, 415.3, 466.2, 880.0, 1320.0}) {
        SCOPED_TRACE(other);
        EXPECT_GT(at440, 1000.0 * goertzelPower(x, 0.1, 0.4, other));
    }
    // A few hertz off already loses the peak: the oscillator is in tune, not merely near.
    EXPECT_GT(at440, 2.0 * goertzelPower(x, 0.1, 0.4, 434.0));
    EXPECT_GT(at440, 2.0 * goertzelPower(x, 0.1, 0.4, 446.0));
}

TEST_F(SoundSynthTest, PitchSweepsAndEnvelopesFollowTheRecipe) {
    // Exponential glide 200 -> 800 Hz over 0.4 s, held at full level.
    Audio sweep = renderOk("effect\nvoice\n  wave sine\n  freq 200 800 0.4\n  env 0.001 0.01 1 0.05\n"
                           "  hold 0.5\nend\n");
    std::vector<float> s = channel(sweep.samples, 1, 0);
    // The expected value is the glide's frequency at the middle of the window: 200 * 4^(0.02 /
    // 0.4) is about 214 Hz here, and 200 * 4^(0.22 / 0.4) about 429 Hz in the next check. The
    // tolerance of 25 Hz equals two crossings.
    EXPECT_NEAR(zeroCrossingHz(s, 0.0, 0.04), 200.0 * std::pow(4.0, 0.02 / 0.4), 25.0);
    EXPECT_NEAR(zeroCrossingHz(s, 0.2, 0.24), 200.0 * std::pow(4.0, 0.22 / 0.4), 40.0);
    // The glide has ended at 0.4 s and the release starts at 0.5 s, so the pitch stands still in
    // this window.
    EXPECT_NEAR(zeroCrossingHz(s, 0.42, 0.48), 800.0, 40.0);

    // Attack to full level at 0.05 s, decay to half, hold until 0.3 s, release over 0.1 s.
    Audio env = renderOk("effect\nvoice\n  wave sine\n  freq 1000\n  env 0.05 0.05 0.5 0.1\n  hold 0.3\nend\n");
    std::vector<float> e = channel(env.samples, 1, 0);
    // The checks below compare these levels with each other, because render() normalises the peak
    // and absolute values would say nothing about the envelope. The window for `top` straddles the
    // end of the attack at 0.05 s.
    double rising = rms(e, 0.005, 0.015), top = rms(e, 0.047, 0.053), sustain = rms(e, 0.15, 0.25);
    EXPECT_LT(rising, 0.4 * top);
    EXPECT_NEAR(sustain / top, 0.5, 0.06);
    // A straight release from 0.5 would still stand at 0.1 at 0.38 s, so this limit holds only for
    // a curve that falls faster than a line.
    EXPECT_LT(rms(e, 0.38, 0.4), 0.01 * top);
    EXPECT_NEAR(env.frames() / static_cast<double>(kSampleRate), 0.4, 0.02);

    // Levels before normalisation: 'volume' in dB and note velocity scale as written.
    struct Level {
        std::string text;
        double peak;
    };
    // A volume of -6 dB is a factor of 10^(-6/20) = 0.501 and -12 dB one of 0.251. The last recipe
    // also plays its note at velocity 0.5, so the peak should be 0.5 * 0.251, about 0.126.
    const std::vector<Level> levels = {
        {"effect\nvoice\n  wave sine\n  freq 300\n  env 0.01 0.01 1 0.05\n  hold 0.2\nend\n", 1.0},
        {"effect\nvoice\n  wave sine\n  freq 300\n  env 0.01 0.01 1 0.05\n  hold 0.2\n  volume -6\nend\n", 0.501},
        {"music\ntempo 60\ninstrument s\n  voice\n    wave sine\n    env 0.01 0.01 1 0.05\n    volume -12\n"
         "  end\nend\npattern p 1\n  s A3:2@0.5 r:2\nend\nsong p\n",
         0.5 * 0.251},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE(l.text);
        Recipe r;
        Audio a;
        std::string error;
        ASSERT_TRUE(parseRecipe(l.text, "level", r, error)) << error;
        // Parsing and rendering are called separately so that this flag can be set in between.
        // With normalisation on, all three recipes would come out at the same peak.
        r.keepLevel = true;
        ASSERT_TRUE(renderRecipe(r, "level", a, error)) << error;
        EXPECT_NEAR(std::pow(10.0, peakDb(a.samples) / 20.0), l.peak, 0.03 * l.peak);
    }
}

TEST_F(SoundSynthTest, FiltersShapeTheSpectrum) {
    // Ratio of the first difference's level to the signal's: small for low-passed noise, near
    // sqrt(2) and above for high-passed noise.
    auto roughness = [](const std::string& filter) {
        Audio a = renderOk("effect\nvoice\n  wave noise\n  filter " + filter + "\n  env 0.01 0.1 1 0.05\n"
                           "  hold 0.5\nend\n");
        std::vector<float> x = channel(a.samples, 1, 0);
        double e = 0, d = 0;
        // Samples 4410 to 22049 are the stretch from 0.1 to 0.5 s, after the attack and before the
        // release, so the envelope adds no steps of its own.
        for (std::size_t i = 4410; i < 22050; ++i) {
            e += x[i] * x[i];
            d += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
        }
        return std::sqrt(d / e);
    };
    // For a pure tone the ratio is 2 * sin(pi * f / 44100): about 0.06 at 400 Hz, 0.42 at 3000 Hz
    // and 1.20 at 9000 Hz. Noise above 9000 Hz lies higher still, which fits the limits below.
    double low = roughness("lowpass 400"), band = roughness("bandpass 3000 q 2"), high = roughness("highpass 9000");
    EXPECT_LT(low, 0.15);
    EXPECT_GT(band, 0.3);
    EXPECT_LT(band, 0.6);
    EXPECT_GT(high, 1.3);
}

TEST_F(SoundSynthTest, RenderingIsDeterministicAndTheSeedMatters) {
    const std::string recipe = "effect\nvoice\n  wave noise\n  freq 4000 300\n  env 0.001 0.3 0 0.05\nend\n";
    fs::path src = write("noise.sfx", recipe);
    std::string error;
    ASSERT_TRUE(synthesize(src.string(), (dir_ / "a.ogg").string(), error)) << error;
    ASSERT_TRUE(synthesize(src.string(), (dir_ / "b.ogg").string(), error)) << error;
    // Same bytes apart from the Ogg serial number, which follows the output name.
    Decoded a, b;
    ASSERT_TRUE(decodeOgg(dir_ / "a.ogg", a));
    ASSERT_TRUE(decodeOgg(dir_ / "b.ogg", b));
    EXPECT_EQ(a.samples, b.samples);
    fs::create_directories(dir_ / "again");
    ASSERT_TRUE(synthesize(src.string(), (dir_ / "again" / "a.ogg").string(), error)) << error;
    // Same file name in another directory: the bytes must agree completely, so the serial number
    // may depend on the name but not on the directory.
    EXPECT_EQ(readFile(dir_ / "a.ogg"), readFile(dir_ / "again" / "a.ogg"));

    EXPECT_EQ(renderOk(recipe).samples, renderOk(recipe).samples);
    // substr(7) drops the leading "effect" and its line break, so that the seed line can be put
    // between it and the voice.
    EXPECT_NE(renderOk("effect\nseed 2\n" + recipe.substr(7)).samples, renderOk(recipe).samples);
}

TEST_F(SoundSynthTest, DecodedPeakSitsAtTheTargetLevelWithoutClipping) {
    // Driven noise and a square wave have steep edges, whose peaks lossy coding moves noticeably.
    const std::string body =
        "voice\n  wave noise\n  freq 9000 500\n  env 0.001 0.4 0 0.05\n  drive 3\nend\n"
        "voice\n  wave square\n  freq 300\n  env 0.001 0.2 0 0.05\nend\n";
    for (double target : {-1.0, -6.0}) {
        SCOPED_TRACE(target);
        std::ostringstream text;
        text << "effect\nnormalize " << target << "\n" << body;
        // Both passes use the same file names, so the second one also needs synthesize to replace
        // an existing output.
        fs::path out = dir_ / "peak.ogg";
        std::string error;
        ASSERT_TRUE(synthesize(write("peak.sfx", text.str()).string(), out.string(), error)) << error;
        Decoded d;
        ASSERT_TRUE(decodeOgg(out, d));
        double p = peakDb(d.samples);
        // The peak may exceed the target by a mere 0.05 dB, about 0.6 %, but may fall 0.5 dB
        // short.
        EXPECT_LE(p, target + 0.05);
        EXPECT_GE(p, target - 0.5);
    }
}

TEST(SoundNoteNames, MapToEqualTemperedFrequencies) {
    // A4 is the reference. A0 lies four octaves lower, 440 / 16 = 27.5 Hz, and C4 nine semitones
    // lower, 440 * 2^(-9/12) = 261.626 Hz.
    const std::vector<std::pair<const char*, double>> good = {
        {"A4", 440.0}, {"A0", 27.5}, {"C4", 261.626}, {"C#5", 554.365}, {"Bb2", 116.541}, {"E1", 41.203}};
    for (const auto& [name, hz] : good) {
        int midi = 0;
        ASSERT_TRUE(parseNoteName(name, midi)) << name;
        EXPECT_NEAR(noteFrequency(midi), hz, 0.01) << name;
    }
    // H and x are no note letters, "C" and "A#" lack the octave, "4A" has the parts reversed and
    // "C#x" has a letter where the octave belongs.
    for (const char* bad : {"H4", "C", "A#", "C10", "Cb-2", "4A", "C#x", "x"}) {
        int midi = 0;
        EXPECT_FALSE(parseNoteName(bad, midi)) << bad;
    }
}

// Every shipped recipe renders, effects stay short, music loops of 30 s or more wrap seamlessly,
// and SOUNDS.md lists exactly the shipped files.
TEST(SoundShippedRecipes, RenderWithinTheirBudgetsAndAreListed) {
    const fs::path dir = SOUND_ASSETS_DIR;
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path& p = entry.path();
        std::string ext = p.extension().string();
        if (ext != ".sfx" && ext != ".music") continue;
        SCOPED_TRACE(p.filename().string());
        files.insert(p.stem().string());
        // Uses parseRecipe and renderRecipe rather than render() because the checks below need the
        // recipe's kind and normalizeDb.
        Recipe recipe;
        Audio a;
        std::string error;
        ASSERT_TRUE(parseRecipe(readFile(p), p.string(), recipe, error)) << error;
        ASSERT_TRUE(renderRecipe(recipe, p.string(), a, error)) << error;
        double seconds = a.frames() / static_cast<double>(kSampleRate);
        if (ext == ".sfx") {
            EXPECT_EQ(recipe.kind, Recipe::Kind::Effect);
            EXPECT_LE(seconds, 4.5);
        } else {
            EXPECT_EQ(recipe.kind, Recipe::Kind::Music);
            EXPECT_GE(seconds, 30.0);
            Seam s = seam(a.samples, a.channels);
            // Stricter than the test for folded tails: the wrap must be no larger than an ordinary
            // step, not merely comparable to the steepest one.
            EXPECT_LE(s.jump, s.p99Step);
        }
        EXPECT_NEAR(peakDb(a.samples), recipe.normalizeDb, 0.01);
    }
    // Without this an empty directory and an empty list would compare equal and the test would
    // pass having checked nothing.
    ASSERT_FALSE(files.empty());

    std::set<std::string> listed;
    std::istringstream doc(readFile(dir / "SOUNDS.md"));
    // Matches a table row whose first cell is a name in backquotes, made of lower-case letters,
    // digits and underscores. Heading and separator rows do not match.
    std::regex row(R"(^\| `([a-z0-9_]+)` \|)");
    std::smatch m;
    for (std::string line; std::getline(doc, line);)
        if (std::regex_search(line, m, row)) listed.insert(m[1]);
    // Comparing whole sets catches both a file without a row and a row without a file.
    EXPECT_EQ(listed, files);
}

}  // namespace
