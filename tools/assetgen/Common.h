// Shared pieces of the asset generator: the error every step throws, file helpers and small parsers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace fs = std::filesystem;

// A source that cannot be made. `source` is the file to blame; what() is the problem alone.
class Error : public std::runtime_error {
public:
    Error(std::string source, const std::string& problem)
        : std::runtime_error(problem), source_(std::move(source)) {}
    const std::string& source() const { return source_; }
    // "assetgen: <source>: <problem>", the line the build shows.
    std::string line() const { return "assetgen: " + source_ + ": " + what(); }

private:
    std::string source_;
};

std::string readFile(const fs::path& file);  // throws Error naming the file
void writeFile(const fs::path& file, const std::string& bytes);

// Path of `p` relative to `base` with '/' separators ("img/player/p01-1").
std::string relativeName(const fs::path& p, const fs::path& base);

// Regular files under `dir` (recursively or not) whose names end with `suffix`, sorted by path.
std::vector<fs::path> listFiles(const fs::path& dir, const std::string& suffix, bool recursive);

bool endsWith(const std::string& s, const std::string& suffix);
std::string stripSuffix(const std::string& s, const std::string& suffix);

// 64-bit FNV-1a, for the sheets' smart-update stamp.
std::uint64_t fnv1a(const std::string& bytes, std::uint64_t seed = 1469598103934665603ull);
std::string hex64(std::uint64_t v);

// A number as the plist and .fnt files want it: integers without a decimal point, others short.
std::string formatNumber(double v);

// "#rgb", "#rrggbb" or "#rrggbbaa" -> straight RGBA; false if malformed.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};
bool parseColor(const std::string& text, Rgba& out);

// What the run is going to produce, so validators can check references before anything is made.
struct Produced {
    std::set<std::string> files;   // every res path that will exist ("img/menu/bk3.jpg")
    std::set<std::string> frames;  // every frame name of every sheet ("hero-1.png")
    std::set<std::string> fonts;   // every .fnt res path
};

}  // namespace assetgen
