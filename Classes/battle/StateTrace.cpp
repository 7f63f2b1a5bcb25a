/*
 * Collects the events of a frame as JSON text in one string and writes them with the frame's
 * counters as one line. The event methods append through beginEvent and appendf; writeFrame puts
 * the string between a head and the closing brackets and then empties it. While no file is open
 * the event methods and writeFrame do nothing, so callers need not ask first.
 */
#include "battle/StateTrace.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "Common/Utils.h"
#include "config/ConfigData.h"

namespace {

// Appends printf-formatted text to `out` without a temporary string.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...)
{
    char buffer[160];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    // vsnprintf returns the length the whole text would need, so the count is cut to the 159
    // characters that fit beside the terminator. The fields of an event have to stay within that,
    // as their closing brace comes last. A negative result, an encoding error, appends nothing.
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

}  // namespace

StateTrace* StateTrace::getInstance()
{
    static StateTrace* trace = new StateTrace;
    return trace;
}

bool StateTrace::open(const std::string& path)
{
    // Ends a trace that is still running, so its buffered lines reach their own file before the
    // handle is replaced.
    close();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        GAME_ERROR("StateTrace: %s cannot be written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Lines go out in large blocks; close() writes the rest.
    std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
    events.clear();
    events.reserve(4096);
    lines = 0;
    return true;
}

void StateTrace::close()
{
    if (!file) return;
    std::fclose(file);
    file = nullptr;
    // Events gathered after the last writeFrame are dropped here, not written.
    events.clear();
}

// Leaves the object open: the caller adds its fields and the closing brace. The comma goes before
// each event but the first, so the list does not end in one. `type` goes in as it is and must need
// no JSON escaping.
void StateTrace::beginEvent(const char* type)
{
    if (!events.empty()) events += ',';
    events += "{\"type\":\"";
    events += type;
    events += '"';
}

void StateTrace::spawn(const TLevelEnemyData& e)
{
    if (!file) return;
    beginEvent("spawn");
    appendf(events, ",\"seq\":%d,\"time\":%.3f,\"kind\":%d,\"enemy\":%d,\"track\":%d,\"pause\":%d}", e.seq, e.time,
            e.type, e.enemyId, e.trackId, e.pause);
}

void StateTrace::death(const char* side, int planeId, int seq)
{
    if (!file) return;
    beginEvent("death");
    // `side` is put between the quotes unescaped, so it must hold no quote or backslash.
    appendf(events, ",\"side\":\"%s\",\"plane\":%d,\"seq\":%d}", side, planeId, seq);
}

void StateTrace::playerHit(const char* by, int damage, int hp)
{
    if (!file) return;
    beginEvent("hit");
    appendf(events, ",\"by\":\"%s\",\"damage\":%d,\"hp\":%d}", by, damage, hp);
}

void StateTrace::shield(int left, int bullets)
{
    if (!file) return;
    beginEvent("shield");
    appendf(events, ",\"left\":%d,\"bullets\":%d}", left, bullets);
}

void StateTrace::lifeLost(int lives)
{
    if (!file) return;
    beginEvent("life_lost");
    appendf(events, ",\"lives\":%d}", lives);
}

void StateTrace::command(int command)
{
    if (!file) return;
    beginEvent("command");
    appendf(events, ",\"command\":%d}", command);
}

void StateTrace::win()
{
    if (!file) return;
    beginEvent("win");
    events += '}';
}

void StateTrace::loss()
{
    if (!file) return;
    beginEvent("loss");
    events += '}';
}

void StateTrace::writeFrame(const Frame& f)
{
    if (!file) return;
    char head[320];
    int n;
    // Without a player the key stays, with the value null, so both forms have the same top-level
    // keys in the same order.
    if (f.hasPlayer)
        n = std::snprintf(head, sizeof head,
                          "{\"frame\":%lu,\"clock\":%.3f,\"player\":{\"x\":%.1f,\"y\":%.1f,\"hp\":%d},\"lives\":%d,"
                          "\"score\":%d,\"money\":%d,\"enemies\":%d,\"enemyBullets\":%d,\"playerBullets\":%d,\"events\":[",
                          f.frame, f.clock, f.x, f.y, f.hp, f.lives, f.score, f.money, f.enemies, f.enemyBullets,
                          f.playerBullets);
    else
        n = std::snprintf(head, sizeof head,
                          "{\"frame\":%lu,\"clock\":%.3f,\"player\":null,\"lives\":%d,\"score\":%d,\"money\":%d,"
                          "\"enemies\":%d,\"enemyBullets\":%d,\"playerBullets\":%d,\"events\":[",
                          f.frame, f.clock, f.lives, f.score, f.money, f.enemies, f.enemyBullets, f.playerBullets);
    std::fwrite(head, 1, static_cast<std::size_t>(n), file);
    std::fwrite(events.data(), 1, events.size(), file);
    std::fputs("]}\n", file);
    events.clear();
    ++lines;
}
