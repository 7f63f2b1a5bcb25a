#include "AppDelegate.h"

#include "AssetNames.h"
#include "Common/Utils.h"
#include "CrashReporter.h"
#include "LoadingLayer.h"
#include "MobClickCpp.h"
#include "Settings.h"
#include "Controls.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLViewDesktop.h"

using namespace engine;

// Before the window, the sound and the loader threads, so that a crash in any of them is reported.
void AppDelegate::applicationWillLaunch() { startCrashReporter(); }

AppDelegate::ContextAttrs AppDelegate::contextAttrs() { return ContextAttrs{8, 8, 8, 8, 24, 8}; }

void AppDelegate::initGLContextAttrs()
{
    // SDL's renderer chooses its own surfaces; the request is kept for the record and the log.
    ContextAttrs a = contextAttrs();
    GAME_LOG("context: r%d g%d b%d a%d depth %d stencil %d", a.red, a.green, a.blue, a.alpha, a.depth, a.stencil);
}

bool AppDelegate::prepareDirector()
{
    Director* director = Director::getInstance();
    GLViewDesktop* window = nullptr;
    if (!director->getOpenGLView()) {
        window = GLViewDesktop::create("Vortex", 432, 720);
        if (!window) {
            GAME_ERROR("AppDelegate: the window could not be opened");
            return false;
        }
        director->setOpenGLView(window);
    }
    // The 480 x 800 design area: exact fit on a phone of its shape; a desktop window letterboxes it.
    director->setDesignResolutionSize(480, 800);
    director->setAnimationInterval(1.0f / 60);
    FileUtils::getInstance()->addSearchPath("res");
    if (window) window->setIcon(AssetNames::kWindowIcon);
    Controls::install(director->getGameInput());
    return true;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    if (!prepareDirector()) return false;
    Director::getInstance()->runWithScene(LoadingLayer::scene());

    startAnalytics();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    umeng::MobClickCpp::applicationDidEnterBackground();
}

void AppDelegate::applicationDidLoseFocus()
{
    // Heard like the pause key: a level on screen pauses, any other screen ignores it.
    Director::getInstance()->getEventDispatcher()->handleAction(Controls::kPause);
}

void AppDelegate::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    umeng::MobClickCpp::applicationWillEnterForeground();
}
