// Replacing a kept file: two writers at once never tear it, and what reads it sees one whole
// version or the other; the temporary files left by a killed writer are found and removed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "data/SaveTestFiles.hpp"
#include "engine/platform/SafeFile.hpp"

namespace fs = std::filesystem;

TEST(SafeFile, TwoWritersAtOnceNeverTearTheFile)
{
    const fs::path dir = savetest::FreshDir("writers");
    const std::string path = (dir / "system32.dll").string();
    const std::string versions[2] = {std::string(size_t{48} * 1024, 'a'), std::string(size_t{40} * 1024, 'b')};
    std::string error;
    ASSERT_TRUE(zb::SafeFile::Replace(path, versions[0], error, path + ".bak")) << error;

    std::atomic<bool> writing{true};
    std::atomic<int> failedWrites{0};
    auto writer = [&](int which) {
        std::string e;
        for (int i = 0; i < 150; ++i)
            if (!zb::SafeFile::Replace(path, versions[which], e, path + ".bak")) ++failedWrites;
    };
    int reads = 0, torn = 0;
    std::thread a(writer, 0), b(writer, 1);
    std::thread reader([&] {
        while (writing) {
            std::string e;
            std::optional<std::string> bytes = zb::SafeFile::ReadAll(path, 1 << 20, e);
            ++reads;
            if (!bytes || (*bytes != versions[0] && *bytes != versions[1])) ++torn;
        }
    });
    a.join();
    b.join();
    writing = false;
    reader.join();

    EXPECT_EQ(torn, 0) << "torn or missing in " << reads << " reads";
    EXPECT_EQ(failedWrites, 0);
    const std::string last = savetest::ReadFile(path);
    EXPECT_TRUE(last == versions[0] || last == versions[1]);
    const std::string backup = savetest::ReadFile(path + ".bak");
    EXPECT_TRUE(backup == versions[0] || backup == versions[1]);
    // Every writer cleaned up after itself.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.path().filename() == "system32.dll" || entry.path().filename() == "system32.dll.bak")
            << entry.path();
    fs::remove_all(dir);
}

TEST(SafeFile, StaleTemporariesOfAKilledWriterAreRemovedAndNothingElse)
{
    const fs::path dir = savetest::FreshDir("stale");
    const std::string path = (dir / "system32.dll").string();
    for (const char* name : {"system32.dll", "system32.dll.bak", "system32.dll.tmp-1-0-00000000",
                             "system32.dll.bak.tmp-2-5-0badf00d", "other.tmp-1-0-00000000", "system32.dll.damaged-x"})
        std::ofstream(dir / name) << name;
    // Carries the temporary prefix but is a directory, and must survive.
    fs::create_directory(dir / "system32.dll.tmp-3-0-folder");

    // The two are the temporaries of the file and of its backup; "other.tmp-1-0-00000000" belongs
    // to another name.
    EXPECT_EQ(zb::SafeFile::RemoveStaleTemporaries(path), 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    // Directory iteration order is unspecified, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"other.tmp-1-0-00000000", "system32.dll", "system32.dll.bak",
                                              "system32.dll.damaged-x", "system32.dll.tmp-3-0-folder"}));
    fs::remove_all(dir);
}
