#include "CmgameInterface.h"

#include "Common/Utils.h"
#include "MobClickCpp.h"
#include "core/Director.h"
#include "platform/Application.h"
#include "platform/GLViewDesktop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

// Without JNI every bridge method is present, so each operation takes the path on which the Java
// side was found, with the same log lines.

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

SDL_Window* gameWindow()
{
    const engine::Application* app = engine::Application::getInstance();
    if (app && app->getOptions().headless) return nullptr;
    auto* view = dynamic_cast<engine::GLViewDesktop*>(engine::Director::getInstance()->getOpenGLView());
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

}  // namespace

bool CmgameInterface::isMusicEnabled()
{
    GAME_LOG("jni:CmgameInterface::isMusicEnabled() ok");
    bool enabled = true;
    if (const char* value = std::getenv("VORTEX_MUSIC")) {
        std::string v = lowerCase(value);
        enabled = !(v == "0" || v == "false" || v == "off" || v == "no");
    }
    GAME_LOG("jni-java: CmgameInterface::isMusicEnabled finish : %s", enabled ? "true" : "false");
    return enabled;
}

std::string CmgameInterface::getMoreGameUrl()
{
    const char* value = std::getenv("VORTEX_MOREGAME_URL");
    if (!value || !*value) return kDefaultMoreGameUrl;
    if (isWebAddress(value)) return value;
    GAME_ERROR("VORTEX_MOREGAME_URL is not an http(s) address; using %s", kDefaultMoreGameUrl);
    return kDefaultMoreGameUrl;
}

bool CmgameInterface::hasWindow() { return gameWindow() != nullptr; }

void CmgameInterface::moreGame()
{
    GAME_LOG("jni:CmgameInterface::moreGame() ok");
    std::string url = getMoreGameUrl();
    if (!hasWindow()) {
        GAME_LOG("CmgameInterface::moreGame: no window, not opening %s", url.c_str());
    } else if (SDL_OpenURL(url.c_str()) != 0) {
        GAME_ERROR("CmgameInterface::moreGame: cannot open %s: %s", url.c_str(), SDL_GetError());
    }
    GAME_LOG("jni-java: CmgameInterface::moreGame finish");
}

void CmgameInterface::exit()
{
    GAME_LOG("jni:CmgameInterface::exit ok");
    SDL_Window* window = gameWindow();
    if (!window) {
        GAME_LOG("CmgameInterface::exit: no window to ask in; confirming");
        exitConfirm();
        return;
    }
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
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        GAME_ERROR("CmgameInterface::exit: cannot show the dialog: %s", SDL_GetError());
        return;
    }
    if (chosen == 1) exitConfirm();
}

void CmgameInterface::exitConfirm()
{
    MobClickCpp::end();
    engine::Director::getInstance()->end();
}
