#pragma once

#include <cstdint>
#include <string>

// A short, stable tag for an application key, so that reports can say which key a build used
// without the key itself ever being written: 8 hex digits of its 32-bit FNV-1a hash.
inline std::string keyDigest(const std::string& key)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : key) {
        h ^= c;
        h *= 16777619u;
    }
    static const char* const kHex = "0123456789abcdef";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = kHex[h & 0xf];
    return out;
}
