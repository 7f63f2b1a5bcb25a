// The sound mix as the player hears it at default volumes: music sits under the effects, music loops
// change loudness between their sections, and the level themes are spread over the levels.
//
// Loudness here is RMS over the channels in dB full scale. An effect's loudness is its loudest
// 400 ms; the effects' level is the median of those. A music loop's loudness is the RMS of the whole
// loop, and its sections are 3 s windows stepped by 1 s.
#include "AssetTestSupport.h"
#include "Legibility.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

using namespace assettest;

namespace {

constexpr double kMusicUnderMin = 6.0, kMusicUnderMax = 8.0;  // dB below the effects' level
constexpr double kMinSectionSwing = 4.0;                       // dB between a loop's loudest and quietest section
constexpr int kMaxLevelsPerTheme = 2;

struct Power {
    int rate = 0;
    std::vector<double> sq;  // mean square over the channels, per sample frame
};

Power decode(const fs::path& ogg)
{
    Power p;
    OggVorbis_File vf;
    if (ov_fopen(ogg.c_str(), &vf) != 0)
        return p;
    const vorbis_info* info = ov_info(&vf, -1);
    p.rate = int(info->rate);
    float** pcm = nullptr;
    int section = 0;
    long n;
    while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
        for (long i = 0; i < n; ++i) {
            double s = 0;
            for (int ch = 0; ch < info->channels; ++ch)
                s += double(pcm[ch][i]) * pcm[ch][i];
            p.sq.push_back(s / info->channels);
        }
    ov_clear(&vf);
    return p;
}

double dB(double meanSquare) { return 10.0 * std::log10(std::max(meanSquare, 1e-12)); }

// Levels of windows `len` seconds long stepped by `step` seconds (one window when the sound is shorter).
std::vector<double> windows(const Power& p, double len, double step)
{
    std::vector<double> out;
    const std::size_t w = std::size_t(len * p.rate), s = std::max<std::size_t>(1, std::size_t(step * p.rate));
    if (p.sq.size() <= w) {
        double sum = 0;
        for (double v : p.sq)
            sum += v;
        out.push_back(dB(sum / double(std::max<std::size_t>(1, p.sq.size()))));
        return out;
    }
    std::vector<double> prefix(p.sq.size() + 1, 0.0);
    for (std::size_t i = 0; i < p.sq.size(); ++i)
        prefix[i + 1] = prefix[i] + p.sq[i];
    for (std::size_t a = 0; a + w <= p.sq.size(); a += s)
        out.push_back(dB((prefix[a + w] - prefix[a]) / double(w)));
    return out;
}

std::string dbFile() { return (resDir() / "cfg" / "vortex.db").string(); }

fs::path oggOf(const std::string& name) { return resDir() / "sound" / "ogg" / (name + ".ogg"); }

}  // namespace

TEST(SoundMix, MusicSitsUnderTheEffectsAndItsSectionsDiffer)
{
    const auto effects = legibility::column(dbFile(), "select distinct FILENAME from MUSIC where IS_EFFECT = 1 order by 1");
    const auto music = legibility::column(dbFile(), "select distinct FILENAME from MUSIC where IS_EFFECT = 0 order by 1");
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(music.empty());
    std::vector<double> peaks;
    for (const std::string& e : effects) {
        const Power p = decode(oggOf(e));
        ASSERT_FALSE(p.sq.empty()) << e << " does not decode";
        const auto w = windows(p, 0.4, 0.05);
        peaks.push_back(*std::max_element(w.begin(), w.end()));
    }
    std::sort(peaks.begin(), peaks.end());
    const double effectsLevel = peaks[peaks.size() / 2];
    for (const std::string& m : music) {
        SCOPED_TRACE(m);
        const Power p = decode(oggOf(m));
        ASSERT_FALSE(p.sq.empty()) << m << " does not decode";
        double sum = 0;
        for (double v : p.sq)
            sum += v;
        const double under = effectsLevel - dB(sum / double(p.sq.size()));
        EXPECT_GE(under, kMusicUnderMin) << "music only " << under << " dB under the effects (" << effectsLevel << " dBFS)";
        EXPECT_LE(under, kMusicUnderMax) << "music " << under << " dB under the effects (" << effectsLevel << " dBFS)";
        const auto sections = windows(p, 3.0, 1.0);
        const double swing = *std::max_element(sections.begin(), sections.end()) -
                             *std::min_element(sections.begin(), sections.end());
        EXPECT_GE(swing, kMinSectionSwing) << "sections within " << swing << " dB of each other";
    }
}

TEST(SoundMix, EveryLevelHasAThemeSharedWithAtMostOneOtherLevel)
{
    const auto rows = legibility::column(dbFile(),
        "select m.FILENAME || ' ' || count(*) from LEVEL l left join MUSIC m on m.ID = l.MUSIC_ID and m.IS_EFFECT = 0"
        " group by l.MUSIC_ID order by l.MUSIC_ID");
    ASSERT_FALSE(rows.empty());
    for (const std::string& r : rows) {
        const std::size_t sp = r.rfind(' ');
        ASSERT_NE(sp, std::string::npos) << "a level names no music row: \"" << r << "\"";
        const std::string name = r.substr(0, sp);
        EXPECT_FALSE(name.empty()) << "a level's MUSIC_ID names no music";
        EXPECT_LE(std::stoi(r.substr(sp + 1)), kMaxLevelsPerTheme) << name << " plays in " << r.substr(sp + 1) << " levels";
        EXPECT_TRUE(fs::is_regular_file(oggOf(name))) << name;
    }
}
