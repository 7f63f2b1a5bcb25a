/*
 * Reads and writes whole files, lists directories, tests suffixes, hashes bytes, and converts
 * numbers and colours to or from text. The functions keep no shared state, so the order of calls
 * is free. Failures in readFile and writeFile surface as Error carrying the path, while parseColor
 * reports bad text through its return value.
 */
#include "Common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetgen {

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error(file.string(), "cannot open for reading");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        throw Error(file.string(), "read error");
    return ss.str();
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw Error(file.string(), "cannot open for writing");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Buffered bytes may reach the disk only in close(), so the stream is tested after it; an
    // earlier test would miss a failed last flush.
    if (!out)
        throw Error(file.string(), "write error");
}

std::string relativeName(const fs::path& p, const fs::path& base)
{
    return p.lexically_relative(base).generic_string();
}

std::vector<fs::path> listFiles(const fs::path& dir, const std::string& suffix, bool recursive)
{
    std::vector<fs::path> out;
    std::error_code ec;
    // The error_code overload does not throw, so a missing directory gives an empty list.
    if (!fs::is_directory(dir, ec))
        return out;
    auto take = [&](const fs::directory_entry& e) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && endsWith(name, suffix) && name[0] != '.')
            out.push_back(e.path());
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            take(e);
    } else {
        for (const auto& e : fs::directory_iterator(dir))
            take(e);
    }
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    // The size test must come first, or the subtraction would wrap for a short s.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string stripSuffix(const std::string& s, const std::string& suffix)
{
    return endsWith(s, suffix) ? s.substr(0, s.size() - suffix.size()) : s;
}

std::uint64_t fnv1a(const std::string& bytes, std::uint64_t seed)
{
    std::uint64_t h = seed;
    // Unsigned, so bytes from 0x80 up do not sign-extend into the high bits of the hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex64(std::uint64_t v)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string formatNumber(double v)
{
    // 2.9999999999 comes out as "3", and 2.71828 as "2.718".
    if (std::fabs(v - std::round(v)) < 1e-9)
        return std::to_string(static_cast<long long>(std::llround(v)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On false, `out` is left as it was.
bool parseColor(const std::string& text, Rgba& out)
{
    if (text.empty() || text[0] != '#')
        return false;
    std::vector<int> d;
    for (size_t i = 1; i < text.size(); ++i) {
        int v = hexDigit(text[i]);
        if (v < 0)
            return false;
        d.push_back(v);
    }
    if (d.size() == 3) {
        // Times 17 doubles a hex digit: "#f80" gives 255, 136, 0.
        out = {std::uint8_t(d[0] * 17), std::uint8_t(d[1] * 17), std::uint8_t(d[2] * 17), 255};
        return true;
    }
    if (d.size() == 6 || d.size() == 8) {
        out.r = std::uint8_t(d[0] * 16 + d[1]);
        out.g = std::uint8_t(d[2] * 16 + d[3]);
        out.b = std::uint8_t(d[4] * 16 + d[5]);
        out.a = d.size() == 8 ? std::uint8_t(d[6] * 16 + d[7]) : 255;
        return true;
    }
    return false;
}

}  // namespace assetgen
