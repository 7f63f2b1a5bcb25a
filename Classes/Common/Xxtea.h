#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The enciphered form of the save file: the text zero-padded to whole little-endian 32-bit words,
// one more word holding the text length, all enciphered with XXTEA (Corrected Block TEA).

// The 128-bit key: the first 16 bytes of `key`, zero-padded.
void makeXxteaKey(const std::string& key, uint32_t out[4]);

// In place; n >= 2 words (shorter arrays are left as they are).
void xxteaEncipher(uint32_t* v, size_t n, const uint32_t key[4]);
void xxteaDecipher(uint32_t* v, size_t n, const uint32_t key[4]);

std::vector<unsigned char> encipherText(const std::string& text, const std::string& key);
// False when the content is too short or its length word is out of range; `text` is then empty.
bool decipherText(const std::vector<unsigned char>& data, const std::string& key, std::string& text);
