#pragma once

#include <cstdio>
#include <string>

struct TLevelEnemyData;

// The state trace of a level (docs/trace.md): one JSON line per frame pass, with the level clock, the
// player, the counters of the level and the events of the frame. Tests, replays and designers read
// it. It only records: nothing here reads the random draws or changes what the game does. Off unless
// opened (`vortex --trace FILE`). Main thread only; a frame allocates nothing once the buffers have
// grown to the busiest frame.
class StateTrace {
public:
    static StateTrace* getInstance();

    // Starts a new file (truncated). False, with a log line, when it cannot be written.
    bool open(const std::string& path);
    // Writes what is buffered and closes the file.
    void close();
    bool isOpen() const { return file != nullptr; }

    // Events, gathered into the next line.
    void spawn(const TLevelEnemyData& entry);
    // side: "enemy", "boss", "killer" or "player"; `seq` is the schedule entry of an enemy (0 otherwise).
    void death(const char* side, int planeId, int seq);
    // by: "plane" or "bullet"; hp after the hit.
    void playerHit(const char* by, int damage, int hp);
    // A shield took a hit: shields left and enemy bullets turned into money.
    void shield(int left, int bullets);
    void lifeLost(int lives);
    void command(int command);
    void win();
    void loss();

    struct Frame {
        unsigned long frame = 0;  // the director's step number, the numbering of --input scripts
        float clock = 0;
        bool hasPlayer = false;
        float x = 0, y = 0;
        int hp = 0;
        int lives = 0, score = 0, money = 0;
        int enemies = 0, enemyBullets = 0, playerBullets = 0;
    };
    // Writes one line with the events gathered since the last one.
    void writeFrame(const Frame& frame);

    // Lines written since open.
    unsigned long linesWritten() const { return lines; }

private:
    StateTrace() = default;
    void beginEvent(const char* type);

    std::FILE* file = nullptr;
    std::string events;  // the frame's events, comma-separated JSON objects
    unsigned long lines = 0;
};
