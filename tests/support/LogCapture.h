#pragma once

// Capture of the game's and the engine's log lines in tests.

#include <mutex>
#include <string>
#include <vector>

#include "Common/Utils.h"
#include "base/Log.h"

namespace testsupport {

// Collects the lines of both log facilities while alive.
class LogCapture {
public:
    // Captures nest: an inner capture starts from an empty list, the outermost one restores stderr.
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        if (depth()++ == 0) {
            setGameLogSink(&LogCapture::record);
            engine::setLogSink(&LogCapture::record);
        }
    }
    ~LogCapture()
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (--depth() == 0) {
            setGameLogSink(nullptr);
            engine::setLogSink(nullptr);
        }
    }
    std::vector<std::string> all() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    bool contains(const std::string& text) const
    {
        for (const std::string& line : all())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : all())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    // Lines that start with `prefix`.
    std::vector<std::string> from(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : all())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }

private:
    static void record(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(line);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    static int& depth()
    {
        static int d = 0;
        return d;
    }
};

}  // namespace testsupport
