#pragma once

#include <string>

// What the game asks of the platform side of the application. On Android this is the Java bridge
// class; on the desktop the answers come from settings and SDL: the music switch from VORTEX_MUSIC,
// the more-games page opened in the browser, the exit question as a message box.
class CmgameInterface {
public:
    // VORTEX_MUSIC "0", "false", "off" or "no" switches music off; anything else, or unset, leaves it on.
    static bool isMusicEnabled();
    // Opens the more-games page (VORTEX_MOREGAME_URL, http or https only). Headless: logs, opens nothing.
    static void moreGame();
    // Asks the player to confirm leaving; yes calls exitConfirm. Headless there is no one to ask, so it
    // confirms at once.
    static void exit();
    // The player confirmed: ends analytics, then the engine.
    static void exitConfirm();

    // The page moreGame opens: the environment's choice when it is an http(s) address, else the default.
    static std::string getMoreGameUrl();
    static constexpr const char* kDefaultMoreGameUrl = "https://itch.io/games/tag-shoot-em-up";

    // Whether there is a window to show dialogs in and a player to see them.
    static bool hasWindow();

private:
    CmgameInterface() = delete;
};
