// The file manifest: digests, the exact JSON form, and `zimbal manifest DIR` on a real folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "../data/SaveTestFiles.hpp"
#include "engine/platform/SafeFile.hpp"
#include "src/devtools/ManifestTool.hpp"
#include "src/devtools/QVMakeMD5.hpp"

namespace fs = std::filesystem;
using savetest::ReadFile;
using savetest::WriteFile;

// Checks the manifest from the bottom up: the digest of one file, the JSON written for a list,
// then the tool that does both for a folder. Each test works in its own data folder and compares
// the written admin.json byte for byte, so key order and spacing are part of the contract.
// Failures are checked from two sides: the caller gets a message, and the manifest on disk is left
// as it was. Full disks are simulated through a switch in SafeFile that stays set until it is
// cleared.
TEST(QVMakeMD5, MakeInfoDigestsTheWholeFile)
{
    const std::string dir = savetest::FreshDataDir();
    struct Case {
        std::string name, bytes, md5;
    };
    // The RFC 1321 digests; the million bytes span many reads.
    const Case cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc.txt", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"million", std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Case& c : cases) {
        WriteFile(dir + "/" + c.name, c.bytes);
        std::optional<FileInfoMd5> info = QVMakeMD5::MakeInfo(dir + "/" + c.name);
        // An assertion rather than an expectation, because the lines below dereference info.
        ASSERT_TRUE(info) << c.name;
        // The path goes in with its folder, but only the last part is kept as the name.
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->md5, c.md5) << c.name;
        EXPECT_EQ(info->size, int64_t(c.bytes.size())) << c.name;
    }
    // A folder exists but has no bytes to digest, so it must fail like a missing file, and the
    // message must hold the path that was asked for.
    for (const std::string& unreadable : {dir + "/missing", dir}) {
        std::string error;
        EXPECT_FALSE(QVMakeMD5::MakeInfo(unreadable, &error));
        EXPECT_NE(error.find(unreadable), std::string::npos) << error;
    }
}

TEST(QVMakeMD5, MakeJsonWritesOneCompactObjectInKeyOrder)
{
    const std::string dir = savetest::FreshDataDir();
    FileInfoMd5List list;
    list.count = 7;  // stale: set again when written
    list.m_fileList = {{"b.png", "0123456789abcdef0123456789abcdef", 12},
                       {"공.txt", "d41d8cd98f00b204e9800998ecf8427e", 0}};
    WriteFile(dir + "/admin.json", "older manifest");
    EXPECT_EQ(QVMakeMD5::MakeJson(dir, list), dir + "/admin.json");
    // MakeJson corrects the count in the caller's own list, not just in the text: the 7 becomes 2.
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(ReadFile(dir + "/admin.json"),
              R"({"count":2,"m_fileList":[{"name":"b.png","md5":"0123456789abcdef0123456789abcdef","size":12},)"
              R"({"name":"공.txt","md5":"d41d8cd98f00b204e9800998ecf8427e","size":0}]})");

    FileInfoMd5List empty;
    EXPECT_EQ(QVMakeMD5::MakeJson(dir, empty), dir + "/admin.json");
    EXPECT_EQ(ReadFile(dir + "/admin.json"), R"({"count":0,"m_fileList":[]})");

    // A name JSON cannot hold, and a disk that fills up: refused, the last manifest kept whole.
    FileInfoMd5List badName;
    badName.m_fileList = {{"\xff\xfe", "d41d8cd98f00b204e9800998ecf8427e", 0}};
    std::string error;
    EXPECT_EQ(QVMakeMD5::MakeJson(dir, badName, &error), "");
    EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
    // Five bytes is less than the JSON needs, so the write breaks off partway.
    zb::SafeFile::SetFailAfterBytesForTests(5);
    EXPECT_EQ(QVMakeMD5::MakeJson(dir, list, &error), "");
    // Cleared at once, since the limit would otherwise hit later writes too.
    zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
    EXPECT_FALSE(error.empty());
    // The manifest that survives is the one from the empty list, the last call that succeeded.
    EXPECT_EQ(ReadFile(dir + "/admin.json"), R"({"count":0,"m_fileList":[]})");
}

TEST(ManifestTool, ListsTheFolderFilesSortedAndPrintsThePath)
{
    const std::string dir = savetest::FreshDataDir();
    // Created in the order sounds, empty, Atlas, so the sorted result cannot come from creation
    // order alone.
    WriteFile(dir + "/sounds.bin", "abc");
    WriteFile(dir + "/empty.txt", "");
    WriteFile(dir + "/Atlas.png", std::string(1000000, 'a'));
    WriteFile(dir + "/admin.json", "an older manifest is not listed");
    WriteFile(dir + "/sub/inner.txt", "not directly in the folder");
    // The link sits directly in the folder, yet the expected count of 3 leaves it out: only the
    // three plain files are listed.
    fs::create_symlink("/etc/hostname", dir + "/link");
    std::ostringstream out, err;
    EXPECT_EQ(RunManifestTool(dir, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), dir + "/admin.json\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(
        ReadFile(dir + "/admin.json"),
        R"({"count":3,"m_fileList":[{"name":"Atlas.png","md5":"7707d6ae4e027c70eea2a935c2296f21","size":1000000},)"
        R"({"name":"empty.txt","md5":"d41d8cd98f00b204e9800998ecf8427e","size":0},)"
        R"({"name":"sounds.bin","md5":"900150983cd24fb0d6963f7d28e17f72","size":3}]})");
}

TEST(ManifestTool, RefusesWithOneLineAndWritesNothing)
{
    const std::string dir = savetest::FreshDataDir();
    WriteFile(dir + "/file.txt", "x");
    struct Case {
        std::string folder, needle;
        bool fullDisk;
    };
    const Case cases[] = {
        {dir + "/missing", "is not a folder", false},
        {dir + "/file.txt", "is not a folder", false},
        {dir, "cannot write", true},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // Only the last case reaches the writing step; the other two are refused because of the
        // folder argument.
        if (c.fullDisk) zb::SafeFile::SetFailAfterBytesForTests(3);
        EXPECT_EQ(RunManifestTool(c.folder, out, err), 1) << c.folder;
        // Lifted before the expectations, so that the limit never lasts beyond the one run.
        zb::SafeFile::SetFailAfterBytesForTests(std::nullopt);
        const std::string message = err.str();
        EXPECT_NE(message.find(c.needle), std::string::npos) << message;
        // The first newline must also be the last character, which rules out a second line and an
        // unfinished one.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
        EXPECT_EQ(out.str(), "");
    }
    // Checked after the loop, so it also covers the failed write, which must not leave a partial
    // manifest behind.
    EXPECT_FALSE(fs::exists(dir + "/admin.json"));
}

// Our own half-written files are not the folder's content; a name that is not text is named.
TEST(ManifestTool, LeavesOutTemporariesAndNamesANameThatIsNotText)
{
    const std::string dir = savetest::FreshDataDir();
    WriteFile(dir + "/a.txt", "abc");
    WriteFile(dir + "/admin.json.tmp-4242-0-0123abcd", "{\"count\":");
    WriteFile(dir + "/system32.dll.tmp-7-12-deadbeef", "<Data");
    WriteFile(dir + "/b.tmp-later", "not one of ours");
    std::ostringstream out, err;
    EXPECT_EQ(RunManifestTool(dir, out, err), 0) << err.str();
    EXPECT_EQ(ReadFile(dir + "/admin.json"),
              R"({"count":2,"m_fileList":[{"name":"a.txt","md5":"900150983cd24fb0d6963f7d28e17f72","size":3},)"
              R"({"name":"b.tmp-later","md5":"615b7bd50664ab80c647a42e4c2b7c06","size":15}]})");

#ifndef __EMSCRIPTEN__  // the browser's file system holds text names only
    WriteFile(dir + "/\xEA\xB3\xB5-\xFF.png", "x");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunManifestTool(dir, out2, err2), 1);
    EXPECT_EQ(err2.str(), "zimbal manifest: the file name \"\xEA\xB3\xB5-\\xFF.png\" is not UTF-8 text\n");
#endif
}
