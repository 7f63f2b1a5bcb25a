/*
 * Carries out the game's requests either through a static Java method or with a desktop
 * substitute. Each operation starts with lookUp(), whose Operation tells whether a Java VM is
 * present and whether it has the method. With a VM, callBoolean() or callVoid() makes the call;
 * without one, Settings or SDL provides the answer. Both ways of leaving meet in exitConfirm():
 * Java arrives through nativeExitConfirm(), which registerNatives() binds, and the desktop comes
 * from its own dialog.
 */
#include "CmgameInterface.h"

#include "Common/Utils.h"
#include "MobClickCpp.h"
#include "Settings.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "platform/Application.h"
#include "platform/GLViewDesktop.h"
#if VORTEX_HAS_JNI
#include "platform/Jni.h"
#endif

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7f would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

SDL_Window* gameWindow()
{
    const engine::Application* app = engine::Application::getInstance();
    // Headless is tested before the view, so no window is reported then, whatever view the
    // director holds.
    if (app && app->getOptions().headless) return nullptr;
    auto* view = dynamic_cast<engine::GLViewDesktop*>(engine::Director::getInstance()->getOpenGLView());
    // The cast gives null both for no view and for a view of another class, so callers need just
    // one null check.
    return view ? view->getWindow() : nullptr;
}

// An address the browser opens and nothing else: http or https, no spaces or control characters.
// Anything else (file:, javascript:, a program name) would let the environment run something.
bool isWebAddress(const std::string& url)
{
    std::string lower = lowerCase(url);
    size_t start = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (start == 0 || url.size() == start) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// One operation's way to the Java side. Without a Java side the desktop answers, and every
// method counts as found, so each operation logs as on a device where the Java side has it.
struct Operation {
    bool found = true;
    bool java = false;
#if VORTEX_HAS_JNI
    // Filled by lookUp() only when a VM is present, so it may be used only when `java` is true.
    engine::Jni::StaticMethod method;
#endif
};

Operation lookUp(const char* name, const char* signature)
{
    Operation op;
#if VORTEX_HAS_JNI
    if (engine::Jni::getJavaVM()) {
        op.java = true;
        // `found` can turn false only here; without a VM it keeps its initial true.
        op.found = engine::Jni::findStaticMethod(op.method, CmgameInterface::kJavaClass, name, signature);
    }
#endif
    return op;
}

bool callBoolean(const Operation& op)
{
#if VORTEX_HAS_JNI
    if (op.java) return engine::Jni::callStaticBoolean(op.method);
#endif
    return false;
}

void callVoid(const Operation& op)
{
#if VORTEX_HAS_JNI
    if (op.java) engine::Jni::callStaticVoid(op.method);
#endif
}

#if VORTEX_HAS_JNI
void JNICALL nativeExitConfirm(JNIEnv*, jclass) { CmgameInterface::exitConfirm(); }
#endif

}  // namespace

bool CmgameInterface::isMusicEnabled()
{
    Operation op = lookUp("isMusicEnabled", "()Z");
    if (!op.found) {
        GAME_LOG("jni: CmgameInterface::isMusicEnabled() not exists");
        return false;
    }
    GAME_LOG("jni:CmgameInterface::isMusicEnabled() ok");
    // callBoolean() would return false without a VM, so the desktop case has to be chosen here and
    // read from the settings.
    bool enabled = op.java ? callBoolean(op) : Settings::isMusicEnabled();
    GAME_LOG("jni-java: CmgameInterface::isMusicEnabled finish : %s", enabled ? "true" : "false");
    return enabled;
}

std::string CmgameInterface::getMoreGameUrl()
{
    const char* value = std::getenv("VORTEX_MOREGAME_URL");
    // A variable that is set but empty counts as unset and gives the default without an error in
    // the log.
    if (!value || !*value) return kDefaultMoreGameUrl;
    if (isWebAddress(value)) return value;
    GAME_ERROR("VORTEX_MOREGAME_URL is not an http(s) address; using %s", kDefaultMoreGameUrl);
    return kDefaultMoreGameUrl;
}

bool CmgameInterface::hasWindow() { return gameWindow() != nullptr; }

void CmgameInterface::moreGame()
{
    Operation op = lookUp("moreGame", "()V");
    if (!op.found) {
        GAME_LOG("jni: CmgameInterface::moreGame() not exists");
        return;
    }
    GAME_LOG("jni:CmgameInterface::moreGame() ok");
    if (op.java) {
        callVoid(op);
    } else {
        std::string url = getMoreGameUrl();
        if (!hasWindow()) {
            GAME_LOG("CmgameInterface::moreGame: no window, not opening %s", url.c_str());
        } else if (SDL_OpenURL(url.c_str()) != 0) {
            GAME_ERROR("CmgameInterface::moreGame: cannot open %s: %s", url.c_str(), SDL_GetError());
        }
    }
    GAME_LOG("jni-java: CmgameInterface::moreGame finish");
}

void CmgameInterface::exit()
{
    Operation op = lookUp("exitGame", "()V");
    if (!op.found) {
        GAME_LOG("jni:CmgameInterface::exit not exists");
        return;
    }
    GAME_LOG("jni:CmgameInterface::exit ok");
    if (op.java) {
        callVoid(op);
        // The Java side now asks the question; its answer comes back later through
        // nativeExitConfirm().
        return;
    }
    SDL_Window* window = gameWindow();
    if (!window) {
        GAME_LOG("CmgameInterface::exit: no window to ask in; confirming");
        exitConfirm();
        return;
    }
    // The numbers are the ids reported in `chosen`: Escape picks 0 and Return picks 1.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = "Vortex";
    box.message = "Leave the game?";
    box.numbuttons = static_cast<int>(SDL_arraysize(buttons));
    box.buttons = buttons;
    // Starts as "No". SDL reports -1 when the box is closed without a button, so only an explicit
    // 1 leaves the game.
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        GAME_ERROR("CmgameInterface::exit: cannot show the dialog: %s", SDL_GetError());
        // A dialog that cannot be shown is not taken as a yes: the game goes on.
        return;
    }
    if (chosen == 1) exitConfirm();
}

void CmgameInterface::exitConfirm()
{
    // The Java side answers on its own thread, and analytics and the director are the main
    // thread's alone.
    engine::Director::getInstance()->getScheduler()->runOnMainThread([] {
        umeng::MobClickCpp::end();
        engine::Director::getInstance()->end();
    });
}

#if VORTEX_HAS_JNI
bool CmgameInterface::registerNatives()
{
    // The name and the "()V" signature must match the Java declaration exactly, or the binding
    // fails. The casts are there because some jni.h versions declare these fields as plain char*.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("exitConfirm"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeExitConfirm)},
    };
    return engine::Jni::registerNatives(kJavaClass, methods, static_cast<int>(SDL_arraysize(methods)));
}
#endif
