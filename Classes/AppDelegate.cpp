#include "AppDelegate.h"

#include "Common/Utils.h"
#include "CrashReporter.h"
#include "LoadingLayer.h"
#include "MobClickCpp.h"
#include "Settings.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLViewDesktop.h"

using namespace engine;

AppDelegate::ContextAttrs AppDelegate::contextAttrs() { return ContextAttrs{8, 8, 8, 8, 24, 8}; }

void AppDelegate::initGLContextAttrs()
{
    // SDL's renderer chooses its own surfaces; the request is kept for the record and the log.
    ContextAttrs a = contextAttrs();
    GAME_LOG("context: r%d g%d b%d a%d depth %d stencil %d", a.red, a.green, a.blue, a.alpha, a.depth, a.stencil);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        GLViewDesktop* view = GLViewDesktop::create("Vortex", 432, 720);
        if (!view) {
            GAME_ERROR("AppDelegate: the window could not be opened");
            return false;
        }
        director->setOpenGLView(view);
    }
    // Exact fit: the 480 x 800 design area stretched to the window, each axis on its own.
    director->setDesignResolutionSize(480, 800);
    director->setAnimationInterval(1.0f / 60);
    FileUtils::getInstance()->addSearchPath("res");

    director->runWithScene(LoadingLayer::scene());

    startAnalytics();
    TestinCrashHelper::initTestinAgent(Settings::getCrashAppKey(), "default");
    TestinCrashHelper::setLocalDebug(true);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    umeng::MobClickCpp::applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    umeng::MobClickCpp::applicationWillEnterForeground();
}
