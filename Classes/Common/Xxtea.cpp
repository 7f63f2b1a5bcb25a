#include "Common/Xxtea.h"

namespace {

constexpr uint32_t kDelta = 0x9e3779b9u;

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const uint32_t key[4])
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

uint32_t readWord(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void writeWord(uint32_t w, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(w);
    p[1] = static_cast<unsigned char>(w >> 8);
    p[2] = static_cast<unsigned char>(w >> 16);
    p[3] = static_cast<unsigned char>(w >> 24);
}

// Bytes zero-padded to whole words.
std::vector<uint32_t> toWords(const unsigned char* data, size_t size, size_t extra)
{
    std::vector<uint32_t> words((size + 3) / 4 + extra, 0);
    unsigned char last[4] = {0, 0, 0, 0};
    size_t full = size / 4;
    for (size_t i = 0; i < full; ++i) words[i] = readWord(data + 4 * i);
    if (size % 4) {
        for (size_t i = 0; i < size % 4; ++i) last[i] = data[4 * full + i];
        words[full] = readWord(last);
    }
    return words;
}

}  // namespace

void makeXxteaKey(const std::string& key, uint32_t out[4])
{
    unsigned char bytes[16] = {0};
    for (size_t i = 0; i < key.size() && i < 16; ++i) bytes[i] = static_cast<unsigned char>(key[i]);
    for (int i = 0; i < 4; ++i) out[i] = readWord(bytes + 4 * i);
}

void xxteaEncipher(uint32_t* v, size_t n, const uint32_t key[4])
{
    if (n < 2) return;
    uint32_t rounds = 6 + static_cast<uint32_t>(52 / n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, key);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, key);
    } while (--rounds);
}

void xxteaDecipher(uint32_t* v, size_t n, const uint32_t key[4])
{
    if (n < 2) return;
    uint32_t rounds = 6 + static_cast<uint32_t>(52 / n);
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    uint32_t z;
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, key);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, key);
        sum -= kDelta;
    } while (--rounds);
}

std::vector<unsigned char> encipherText(const std::string& text, const std::string& key)
{
    std::vector<uint32_t> words =
        toWords(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 1);
    words.back() = static_cast<uint32_t>(text.size());
    uint32_t k[4];
    makeXxteaKey(key, k);
    xxteaEncipher(words.data(), words.size(), k);
    std::vector<unsigned char> out(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) writeWord(words[i], out.data() + 4 * i);
    return out;
}

bool decipherText(const std::vector<unsigned char>& data, const std::string& key, std::string& text)
{
    text.clear();
    std::vector<uint32_t> words = toWords(data.data(), data.size(), 0);
    size_t m = words.size();
    if (m < 2) return false;  // one word cannot be enciphered; a save always has text and length
    uint32_t k[4];
    makeXxteaKey(key, k);
    xxteaDecipher(words.data(), m, k);
    uint64_t length = words[m - 1];
    uint64_t low = 4 * static_cast<uint64_t>(m) - 7;
    uint64_t high = 4 * static_cast<uint64_t>(m) - 4;
    if (length < low || length > high) return false;
    std::vector<unsigned char> bytes(4 * (m - 1));
    for (size_t i = 0; i + 1 < m; ++i) writeWord(words[i], bytes.data() + 4 * i);
    size_t end = 0;
    while (end < length && bytes[end] != 0) ++end;
    text.assign(reinterpret_cast<const char*>(bytes.data()), end);
    return true;
}
