#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/InputFeed.h"

// Recordings of runs (`vortex --record FILE`, `--replay FILE`, docs/replay.md): JSON lines, a header
// (version, data digests, seed, level, plane, the starting data files), then one line per input
// with its frame, then an end line with the frame count and the run's digest.
namespace Replay {

constexpr int kFormat = 1;

struct Header {
    std::string version;
    std::string config;  // configDigest of the database the run played with
    std::string save;    // filesDigest of `files`
    long seed = 0;
    int level = 0;   // 0: the whole game from its cover
    int plane = -1;  // the player's plane at the start; -1 when the game had not loaded it yet
    bool sequence = false;  // the autoplay's level changes: a level over led to the next
    // The data folder's files the game reads at the start (save file, marker), name and bytes.
    std::vector<std::pair<std::string, std::string>> files;
};

struct Recording {
    Header header;
    std::vector<engine::InputEvent> events;
    bool ended = false;  // the end line was there
    unsigned long frames = 0;
    std::string digest;  // the run's digest (StateTrace::digest as text)
};

// The configuration database's contents (tables by name, rows in order, every value with its type),
// so the same data built by another SQLite gives the same digest. Empty with `error` set on failure.
std::string configDigest(const std::string& resourceRoot, std::string& error);
// The files of a data folder a run starts from: the save files and the save-format marker.
std::vector<std::pair<std::string, std::string>> startingFiles(const std::string& dataDir);
std::string filesDigest(const std::vector<std::pair<std::string, std::string>>& files);

std::string headerLine(const Header& h);
std::string eventLine(const engine::InputEvent& e);
std::string endLine(unsigned long frames, const std::string& digest);

// Parses a whole recording; false with `error` naming the line on anything it cannot use.
bool parse(const std::string& text, Recording& out, std::string& error);
bool load(const std::string& path, Recording& out, std::string& error);

// Writes a recording as the run goes: the header when the run's first step comes, each input as it
// is fed, the end line at finish(). Lines are flushed, so a crash keeps what came before it.
class Recorder {
public:
    bool open(const std::string& path);
    void writeHeader(const Header& h);
    bool hasHeader() const { return headerWritten; }
    void event(const engine::InputEvent& e);
    void finish(unsigned long frames, const std::string& digest);
    ~Recorder();

private:
    std::FILE* file = nullptr;
    bool headerWritten = false;
    std::vector<engine::InputEvent> early;  // input before the header
};

// Feeds a recording's input to the game, frame by frame (an InputFeed source).
class Player {
public:
    explicit Player(std::vector<engine::InputEvent> events) : events(std::move(events)) {}
    void feedDue(unsigned long frame);

private:
    std::vector<engine::InputEvent> events;
    std::size_t next = 0;
};

}  // namespace Replay
