#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// 64-bit FNV-1a: a quick fingerprint to tell two runs or two data files apart (not a safeguard
// against anyone forging one).
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;

inline std::uint64_t fnv1a64(const void* data, std::size_t size, std::uint64_t h = kFnvOffset)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

inline std::uint64_t fnv1a64(const std::string& bytes, std::uint64_t h = kFnvOffset)
{
    return fnv1a64(bytes.data(), bytes.size(), h);
}

// Sixteen lower-case hex digits.
inline std::string digestText(std::uint64_t h)
{
    static const char* const kHex = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 15];
    return out;
}

}  // namespace engine
