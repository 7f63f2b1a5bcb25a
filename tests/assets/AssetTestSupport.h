// Helpers shared by the asset tests: where res/ is, file listing, image decoding, plist reading.
#pragma once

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
    Picture p;
    if (!s)
        return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R G B A
    SDL_FreeSurface(s);
    if (!c)
        return p;
    p.w = c->w;
    p.h = c->h;
    p.rgba.resize(std::size_t(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[std::size_t(y) * p.w * 4], static_cast<unsigned char*>(c->pixels) + y * c->pitch,
                    std::size_t(p.w) * 4);
    SDL_FreeSurface(c);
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
inline std::vector<double> numbersOf(const std::string& s)
{
    std::vector<double> out;
    std::string cur;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(std::stod(cur));
            cur.clear();
        }
    }
    if (!cur.empty())
        out.push_back(std::stod(cur));
    return out;
}

}  // namespace assettest
