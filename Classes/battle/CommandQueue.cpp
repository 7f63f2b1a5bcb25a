#include "battle/CommandQueue.h"

#include <algorithm>

void CommandQueue::push(ECommand command)
{
    if (std::find(commands.begin(), commands.end(), command) == commands.end()) commands.push_back(command);
}

void CommandQueue::remove(ECommand command)
{
    commands.erase(std::remove(commands.begin(), commands.end(), command), commands.end());
}
