/*
 * Gives UI tests a fixed environment: fixture files as the resource root, a few sprite frames cut
 * from a size-only texture, and a captured engine log to search. The fixture saves the global file
 * settings before changing them and puts them back afterwards, so tests don't affect one another.
 * A derived SetUp() has to call this one first.
 */
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "base/Log.h"
#include "core/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/EngineTest.h"

// Engine log lines while a test runs.
class UiLog {
public:
    static void start()
    {
        // The lock lets lines arrive from a thread other than the one that reads them.
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        engine::setLogSink(&UiLog::record);
    }
    static void stop() { engine::setLogSink(nullptr); }
    // Returns a copy, so callers can walk the lines without holding the lock while logging goes
    // on.
    static std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    static void clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }
    // Lines that contain every one of the pieces.
    static std::size_t count(std::initializer_list<std::string> pieces)
    {
        std::size_t n = 0;
        for (const std::string& line : all()) {
            // Hides the function all() inside the loop body only; the loop has already called it
            // by then. An empty list of pieces matches every line.
            bool all = true;
            for (const std::string& p : pieces) all &= line.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }

private:
    static void record(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        // Stores the text itself, so the logger's buffer need not outlive the call.
        lines().emplace_back(line);
    }
    // A static inside the function is made on first use and shared by every source file that
    // includes this header.
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
};

// Resources come from the fixtures folder ("ui/..."); a few sprite frames are registered; the engine
// log is captured.
class UiTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _savedRoot = files->getResourceRoot();
        _savedPaths = files->getSearchPaths();
        files->setResourceRoot(VORTEX_FIXTURES);
        files->setSearchPaths({});
        _sheet = engine::Texture2D::createSizeOnly(256, 256, "ui-test-sheet");
        addFrame("ui-button-down.png", engine::Rect(0, 0, 120, 50));
        addFrame("ui-button-up.png", engine::Rect(0, 60, 80, 30));
        addFrame("ui-badge.png", engine::Rect(130, 0, 20, 20));
        // Started last, so messages from the setup above don't enter a test's counts.
        UiLog::start();
    }
    void TearDown() override
    {
        UiLog::stop();
        // The cache outlives the test, so the frames registered here are taken out by name.
        for (const std::string& f : _frames) engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(f);
        _sheet = nullptr;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(_savedRoot);
        files->setSearchPaths(_savedPaths);
        EngineTest::TearDown();
    }
    // Needs _sheet to exist already, and notes the name so TearDown() can remove the frame.
    void addFrame(const std::string& name, const engine::Rect& rect)
    {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(engine::SpriteFrame::create(_sheet.get(), rect), name);
        _frames.push_back(name);
    }
    // Delivers the touch at once without advancing time; tests step frames themselves.
    static void touch(engine::TouchPhase phase, float x, float y, int id = 0)
    {
        engine::Director::getInstance()->getEventDispatcher()->handleTouch(phase, id, engine::Vec2(x, y));
    }

private:
    std::string _savedRoot;
    std::vector<std::string> _savedPaths;
    engine::RefPtr<engine::Texture2D> _sheet;
    std::vector<std::string> _frames;
};
