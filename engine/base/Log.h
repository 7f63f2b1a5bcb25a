#pragma once

// Engine diagnostics: always on, one line per message on stderr (the Android log on Android).
// The game's own log facility, switched by its configuration, lives in the game.

namespace engine {

void logMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where engine log lines go; tests capture them. Null restores stderr.
using LogSink = void (*)(const char* line);
void setLogSink(LogSink sink);

}  // namespace engine

#define ENGINE_LOG(...) ::engine::logMessage(__VA_ARGS__)
