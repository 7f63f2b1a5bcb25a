#pragma once

#include <cstdint>
#include <string>

// The game's log facility and the small helpers every class shares.

// True when the configuration setting "log" is exactly 1.
bool isWriteLog();
// Switched by the configuration store once it has read its parameters.
void setWriteLog(bool on);

// The part of `path` after its last '/' or '\\' (a pointer into `path`); "null" for a null path.
const char* getFileName(const char* path);

// C atoi / strtod, so empty or non-numeric text reads as 0.
int str2int(const char* text);
int str2int(const std::string& text);
float str2float(const char* text);
float str2float(const std::string& text);

// A float in [0, 1). Each call draws from a fresh generator seeded by the system's random device,
// unless setRandomSeed has made the draws a deterministic sequence (replays, tests, benchmarks).
float getRandom();
void setRandomSeed(uint32_t seed);
void clearRandomSeed();

// Writes one line "[file:line]>> message" (cut to 255 characters) when logging is on.
void writeLog(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// The same line regardless of the "log" setting: for failures the player's support must see even
// when the configuration could not be read (and so logging could not be switched on).
void writeError(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Where log lines go instead of the Android log / stderr; tests capture them. Null restores the default.
using GameLogSink = void (*)(const char* line);
void setGameLogSink(GameLogSink sink);

#define GAME_LOG(...) ::writeLog(__FILE__, __LINE__, __VA_ARGS__)
#define GAME_ERROR(...) ::writeError(__FILE__, __LINE__, __VA_ARGS__)
