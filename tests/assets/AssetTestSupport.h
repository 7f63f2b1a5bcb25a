// Helpers shared by the asset tests: where res/ is, file listing, image decoding, plist reading.
#pragma once

#include "SdlPixels.h"

#include <SDL_image.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace assettest {

namespace fs = std::filesystem;

inline fs::path resDir() { return VORTEX_RES_DIR; }
inline fs::path assetsDir() { return VORTEX_ASSETS_DIR; }

inline bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Regular files under `dir` whose names end with `suffix`, sorted; none if `dir` is missing.
inline std::vector<fs::path> filesUnder(const fs::path& dir, const std::string& suffix)
{
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && endsWith(e.path().filename().string(), suffix) &&
            e.path().filename().string()[0] != '.')
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A decoded picture as straight RGBA bytes.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool ok() const { return w > 0 && h > 0; }
    const unsigned char* px(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
};

inline Picture decode(SDL_Surface* s)
{
    legibility::Pixels px = legibility::decodeSurface(s);
    Picture p;
    p.w = px.w;
    p.h = px.h;
    p.rgba = std::move(px.rgba);
    return p;
}

inline Picture loadPicture(const fs::path& file) { return decode(IMG_Load(file.c_str())); }

inline Picture decodePicture(const std::string& bytes)
{
    return decode(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
}

// The key -> value nodes of a plist <dict>.
inline std::map<std::string, pugi::xml_node> dictOf(const pugi::xml_node& dict)
{
    std::map<std::string, pugi::xml_node> m;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        m[k.text().get()] = k.next_sibling();
    return m;
}

// Numbers of a "{a,b}" or "{{a,b},{c,d}}" string, in order.
using legibility::numbersOf;

}  // namespace assettest
