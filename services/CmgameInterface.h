#pragma once

#include <string>

// What the game asks of the application's Java side: the music switch, the more-games page and the
// exit question. Where a Java VM loaded the game's library (Android; the bridge tests on a desktop
// with a JDK) each operation calls the static method of the Java class kJavaClass. Elsewhere the
// desktop answers: the music switch from the settings, the page in the browser, the question in a
// message box.
class CmgameInterface {
public:
    static constexpr const char* kJavaClass = "org/vortex/game/CmgameInterface";

    // False when the Java side has no such method.
    static bool isMusicEnabled();
    // Opens the more-games page. Desktop: VORTEX_MOREGAME_URL (http or https only); headless it
    // logs and opens nothing.
    static void moreGame();
    // Asks the player to confirm leaving; yes calls exitConfirm. Headless there is no one to ask,
    // so it confirms at once.
    static void exit();
    // The player confirmed leaving. Any thread: the Java side calls it from its own. The ending is
    // handed to the main thread, which at its next frame ends analytics, then the engine.
    static void exitConfirm();

    // The desktop's more-games page: the environment's choice when it is an http(s) address, else
    // the default.
    static std::string getMoreGameUrl();
    static constexpr const char* kDefaultMoreGameUrl = "https://itch.io/games/tag-shoot-em-up";

    // Whether there is a window to show dialogs in and a player to see them.
    static bool hasWindow();

#if VORTEX_HAS_JNI
    // Binds exitConfirm to the Java class's native method of that name; the library's load entry
    // calls it once the VM is known. False (logged) when the class or the method is missing.
    static bool registerNatives();
#endif

private:
    CmgameInterface() = delete;
};
