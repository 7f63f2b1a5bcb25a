#pragma once

// Shared pieces of the configuration, progress and file tests: a fresh temporary folder per test,
// fixture databases built with sqlite3 directly (log capture is in support/LogCapture.h).

#include "Common/DbHelper.h"
#include "Common/Utils.h"
#include "progress/GameData.h"
#include "config/GlobalData.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vortex-test-XXXXXX").string();
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) path_ = name.data();
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a database file from SQL text; fails the test on an SQL error.
inline void buildDatabase(const std::string& path, const std::string& sql)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A zip archive holding one member with the given bytes.
inline void buildZip(const std::string& path, const std::string& member, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int err = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(archive, nullptr);
    // libzip reads the buffer when the archive is closed, so keep a copy alive until then.
    std::string* copy = new std::string(content);
    zip_source_t* source = zip_source_buffer(archive, copy->data(), copy->size(), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(archive, member.c_str(), source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);
    delete copy;
}

// Points the resource root and the writable directory at fresh folders, and forgets every
// process-wide state these modules keep (configuration, progress, encrypt flag).
class FreshDirsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(res.path().empty());
        ASSERT_FALSE(data.path().empty());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedRoot = files->getResourceRoot();
        savedPaths = files->getSearchPaths();
        files->setResourceRoot(res.path());
        files->setSearchPaths({"res"});
        files->setWritablePath(data.path());
        resetEncryptFlag();
        GlobalData::getInstance()->destory();
        GameData::getInstance()->reset();
        GameData::getInstance()->defaults.clear();
    }
    void TearDown() override
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot);
        files->setSearchPaths(savedPaths);
        files->setWritablePath("");
        resetEncryptFlag();
        DbHelper::getInstance()->close();
        GlobalData::getInstance()->destory();
        GameData::getInstance()->reset();
        DbHelper::setStatementObserver(nullptr);
    }

    // The plain database and the plain save file.
    void usePlainFiles() { writeFile(data.file("aircraft.key"), "0"); resetEncryptFlag(); }
    // A plain configuration database at res/cfg/vortex.db.
    void writeConfig(const std::string& sql)
    {
        usePlainFiles();
        buildDatabase(res.file("res/cfg/vortex.db"), sql);
    }
    std::string writable(const std::string& name) const { return data.file(name); }

    TempDir res;
    TempDir data;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

}  // namespace testsupport
