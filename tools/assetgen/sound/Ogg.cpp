// Ogg Vorbis output and the file-level entry point.
#include "Recipe.h"
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen::sound {
namespace {

// Turns a recipe file into an Ogg Vorbis file whose decoded peak sits close to a wanted level.
// synthesize reads, parses and renders the recipe, then passes the Audio to encodeOgg. There
// encodeMatched runs encodeTo and decodedPeak in turn and corrects the gain between passes, since
// a lossy codec does not keep the exact peak of its input. The stream stays in memory until a pass
// is accepted, then reaches the disk through a temporary file. Failures come back as false with a
// message in the error string.
constexpr float kQuality = 0.4f;

// The result depends on the bytes of the name alone, so a file gets the same stream serial on each
// run.
std::uint32_t hashName(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Owns the libvorbis/libogg state so every exit path releases it.
struct Encoder {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    // Each flag is set right after its part is initialised, so the destructor clears what exists
    // and skips the rest.
    bool info = false, dsp = false, block = false, stream = false;
    // Clears in reverse order of setup, because the block refers to the dsp state and the dsp
    // state to the info. vc has no flag: encodeTo initialises it before its first return.
    ~Encoder() {
        if (stream) ogg_stream_clear(&os);
        if (block) vorbis_block_clear(&vb);
        if (dsp) vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        if (info) vorbis_info_clear(&vi);
    }
};

bool writePage(std::string& out, const ogg_page& og) {
    out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
    out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
    return true;
}

// Must run after each vorbis_analysis_wrote to move finished blocks through analysis and rate
// control into the Ogg stream. pageout hands over pages once they are full, so a part-filled one
// waits for a later call or the flush in encodeTo.
bool drain(Encoder& e, std::string& f) {
    ogg_packet op;
    ogg_page og;
    while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
        if (vorbis_analysis(&e.vb, nullptr) != 0 || vorbis_bitrate_addblock(&e.vb) != 0) return false;
        while (vorbis_bitrate_flushpacket(&e.vd, &op) == 1) {
            ogg_stream_packetin(&e.os, &op);
            while (ogg_stream_pageout(&e.os, &og) != 0)
                if (!writePage(f, og)) return false;
        }
    }
    return true;
}

bool encodeTo(const Audio& audio, float gain, std::string& f, std::uint32_t serial, std::string& error) {
    Encoder e;
    vorbis_info_init(&e.vi);
    e.info = true;
    vorbis_comment_init(&e.vc);
    if (vorbis_encode_init_vbr(&e.vi, audio.channels, kSampleRate, kQuality) != 0) {
        error = "the Vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment_add_tag(&e.vc, "ENCODER", "vortex assetgen");
    if (vorbis_analysis_init(&e.vd, &e.vi) != 0) {
        error = "the Vorbis encoder failed to start";
        return false;
    }
    e.dsp = true;
    vorbis_block_init(&e.vd, &e.vb);
    e.block = true;
    ogg_stream_init(&e.os, static_cast<int>(serial & 0x7fffffff));
    e.stream = true;

    // A Vorbis stream starts with these three packets in this order; decodedPeak counts them
    // before it expects audio.
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.os, &header);
    ogg_stream_packetin(&e.os, &comments);
    ogg_stream_packetin(&e.os, &codebooks);
    ogg_page og;
    // Headers get pages of their own, so audio starts on a fresh page.
    while (ogg_stream_flush(&e.os, &og) != 0)
        if (!writePage(f, og)) {
            error = "write failed";
            return false;
        }

    const std::size_t frames = audio.frames();
    const std::size_t chunk = 4096;
    for (std::size_t pos = 0; pos < frames; pos += chunk) {
        std::size_t n = std::min(chunk, frames - pos);
        float** buf = vorbis_analysis_buffer(&e.vd, static_cast<int>(n));
        // Interleaved samples are split into one buffer per channel: in stereo, frame 10 of the
        // right channel comes from index 10 * 2 + 1 = 21.
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < audio.channels; ++c) buf[c][i] = gain * audio.samples[(pos + i) * audio.channels + c];
        vorbis_analysis_wrote(&e.vd, static_cast<int>(n));
        if (!drain(e, f)) {
            error = "encoding failed";
            return false;
        }
    }
    // A count of zero marks the end of the input, which lets the encoder release its last blocks;
    // the drain below collects them.
    vorbis_analysis_wrote(&e.vd, 0);
    if (!drain(e, f)) {
        error = "encoding failed";
        return false;
    }
    while (ogg_stream_flush(&e.os, &og) != 0)
        if (!writePage(f, og)) {
            error = "write failed";
            return false;
        }
    return true;
}

// Decodes an encoded stream just far enough to find its peak sample.
bool decodedPeak(const std::string& data, double& peak) {
    ogg_sync_state oy;
    ogg_sync_init(&oy);
    char* buf = ogg_sync_buffer(&oy, static_cast<long>(data.size()));
    std::copy(data.begin(), data.end(), buf);
    ogg_sync_wrote(&oy, static_cast<long>(data.size()));
    ogg_stream_state os;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    bool stream = false, dsp = false, ok = true;
    int headers = 0;
    peak = 0.0;
    ogg_page og;
    while (ok && ogg_sync_pageout(&oy, &og) == 1) {
        if (!stream) {
            ogg_stream_init(&os, ogg_page_serialno(&og));
            stream = true;
        }
        ogg_stream_pagein(&os, &og);
        ogg_packet op;
        while (ok && ogg_stream_packetout(&os, &op) == 1) {
            // The first three packets are headers; the decoder state can be set up once the third
            // has filled vi.
            if (headers < 3) {
                if (vorbis_synthesis_headerin(&vi, &vc, &op) < 0) ok = false;
                else if (++headers == 3) {
                    vorbis_synthesis_init(&vd, &vi);
                    vorbis_block_init(&vd, &vb);
                    dsp = true;
                }
                continue;
            }
            if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
            float** pcm = nullptr;
            int n = 0;
            while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
                for (int c = 0; c < vi.channels; ++c)
                    for (int i = 0; i < n; ++i) peak = std::max(peak, static_cast<double>(std::fabs(pcm[c][i])));
                // Marks the samples as consumed; without it pcmout would return the same ones
                // again and the loop would not end.
                vorbis_synthesis_read(&vd, n);
            }
        }
    }
    if (dsp) {
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    if (stream) ogg_stream_clear(&os);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&oy);
    return ok && headers == 3;
}

// Encodes, then nudges the gain until the decoded peak lands just at or under the target.
bool encodeMatched(const Audio& audio, std::uint32_t serial, std::string& best, std::string& error) {
    // Decibels relative to 1.0: a peakDb of -6 gives about 0.501.
    const double target = std::pow(10.0, audio.peakDb / 20.0);
    double gain = 1.0;
    best.clear();
    double bestPeak = 0.0;
    // The decoded peak moves a few percent unpredictably with the gain, so aim a little lower on
    // each retry and keep the loudest pass that stays under the target.
    for (int pass = 0; pass < 8; ++pass) {
        std::string data;
        if (!encodeTo(audio, static_cast<float>(gain), data, serial, error)) return false;
        double peak = 0.0;
        // A zero peak is refused here because the gain step below divides by it.
        if (!decodedPeak(data, peak) || !(peak > 0.0)) {
            error = "the encoded stream does not decode";
            return false;
        }
        // With a target of 0.5, peaks up to 0.501 are accepted, and a pass from 0.475 up ends the
        // search.
        if (peak <= target * 1.002 && peak > bestPeak) {
            best = std::move(data);
            bestPeak = peak;
        }
        if (bestPeak >= target * 0.95) break;
        // With target 0.5, a first peak of 0.8 gives gain 0.625. If the next peak is 0.52, pass 1
        // gives 0.625 * 0.5 / 0.52 * 0.99, about 0.595.
        gain *= target / peak * (1.0 - 0.01 * pass);
    }
    if (best.empty()) {
        error = "could not keep the encoded peak under the target level";
        return false;
    }
    return true;
}

}  // namespace

bool encodeOgg(const Audio& audio, const std::string& outOgg, std::string& error) {
    namespace fs = std::filesystem;
    if (audio.channels < 1 || audio.channels > 2 || audio.frames() == 0) {
        error = outOgg + ": nothing to encode";
        return false;
    }
    std::error_code ec;
    fs::path target(outOgg);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string data, why;
    bool ok = encodeMatched(audio, hashName(target.filename().string()), data, why);
    std::string tmp = outOgg + ".tmp";
    if (ok) {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) {
            error = outOgg + ": cannot create " + tmp;
            return false;
        }
        ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
        // fclose writes out buffered data, so a full disk may show up here rather than in fwrite.
        if (std::fclose(f) != 0) ok = false;
        if (!ok) why = "write failed";
    }
    if (ok) {
        // The finished data takes its final name in one step, so a reader of outOgg does not meet
        // a half-written file.
        fs::rename(tmp, target, ec);
        if (ec) {
            ok = false;
            why = "cannot rename " + tmp + ": " + ec.message();
        }
    }
    if (!ok) {
        fs::remove(tmp, ec);  // never leave a partial file behind
        error = outOgg + ": " + why;
    }
    return ok;
}

bool synthesize(const std::string& recipePath, const std::string& outOgg, std::string& error) {
    std::ifstream in(recipePath, std::ios::binary);
    if (!in) {
        error = recipePath + ": cannot open the recipe";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();

    Recipe recipe;
    if (!parseRecipe(text.str(), recipePath, recipe, error)) return false;
    std::string ext = std::filesystem::path(recipePath).extension().string();
    if (ext == ".sfx" && recipe.kind != Recipe::Kind::Effect) {
        error = recipePath + ":1: a .sfx file must be an 'effect'";
        return false;
    }
    if (ext == ".music" && recipe.kind != Recipe::Kind::Music) {
        error = recipePath + ":1: a .music file must be 'music'";
        return false;
    }
    Audio audio;
    if (!renderRecipe(recipe, recipePath, audio, error)) return false;
    return encodeOgg(audio, outOgg, error);
}

}  // namespace assetgen::sound
