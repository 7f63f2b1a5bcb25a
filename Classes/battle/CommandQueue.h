#pragma once

#include <vector>

#include "progress/GameData.h"

// Requests that scenes pushed over a level (pause, confirmations, tutorials) leave for the battle
// layer, which cannot be reached from them; the layer carries out one each time it comes back on
// screen.
enum ECommand {
    COMMAND_SPAWN_PLAYER = 0,
    COMMAND_KILLER = 1,
    COMMAND_SHIELD = 2,
    COMMAND_BACK_TO_MENU = 3,
    COMMAND_READY_GO = 4,
    COMMAND_RESTART = 5,
};

// The queue of commands, oldest first; a value is queued at most once.
class CommandQueue {
public:
    void push(ECommand command);
    // The oldest queued value without taking it, or -1 when the queue is empty.
    int front() const { return commands.empty() ? -1 : commands.front(); }
    // Takes out every queued `command`.
    void remove(ECommand command);
    void clear() { commands.clear(); }
    bool empty() const { return commands.empty(); }
    const std::vector<ECommand>& all() const { return commands; }

private:
    std::vector<ECommand> commands;
};

// A command that needs stock ("killer", "shield"): with at least one in stock, `use()` runs and,
// when it reports success, the stock becomes the old value less one. With none, nothing changes.
// True when the stock was spent.
template <typename Use>
bool spendStock(GameData* progress, const char* key, Use&& use)
{
    int stock = progress->getValueToInt(key, 0);
    if (stock < 1) return false;
    if (!use()) return false;
    progress->setValue(key, stock - 1);
    return true;
}
