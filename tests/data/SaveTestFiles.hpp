#pragma once
// Files on disk for the tests that keep files: private folders per test and small readers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessTag.hpp"

namespace savetest {

// Where this test process keeps its folders: one root per process, so that two runs of the suite
// on one machine (two branches' CI, a developer's run beside it) never share a test's folder. The
// root goes when the process ends.
inline std::filesystem::path TestRoot()
{
    struct Root {
        pid_t owner = ::getpid();
        std::filesystem::path path = std::filesystem::temp_directory_path() / ("zimbal-data-tests-" + ProcessTag());
        ~Root()
        {
            std::error_code ignored;
            if (::getpid() == owner) std::filesystem::remove_all(path, ignored);
        }
    };
    static const Root root;
    return root.path;
}

// A fresh, empty persistent data directory named after the running test.
inline std::string FreshDataDir()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = TestRoot() / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A fresh, empty folder named after the running test and `part`, for a test that needs several.
inline std::filesystem::path FreshDir(const std::string& part)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = TestRoot() / (std::string(info->test_suite_name()) + "." + info->name() + "-" + part);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace savetest
