// The item-table packer: sources are read strictly and say on which line they are wrong, and
// the committed sources pack into exactly the tables the game reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "src/data/ItemTableSource.hpp"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so a missing table shows up as a failed comparison
// and not as an exception.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string HEADER = "index\tname\tsize\tcost\tgrade\tresPath\n";

}  // namespace

// Each row pins the line number together with the start of the message, as both are part of the
// one error string the parser fills in.
TEST(TablesTool, RefusesMalformedSourcesNamingTheLine)
{
    struct Case {
        std::string source, error;
    };
    // One byte over the limit of 64; the accepted case below uses exactly 64.
    const std::string longName(65, 'n');
    const Case cases[] = {
        {"", "line 0: no header line"},
        {"# only a comment\n", "line 1: no header line"},
        {"index\tname\n", "line 1: the header must be"},
        {HEADER + "0\tA\t1\t0\t0\n", "line 2: 5 fields, 6 expected"},
        {HEADER + "0\tA\t1\t0\t0\tp\textra\n", "line 2: 7 fields, 6 expected"},
        {HEADER + "0\tA\tone\t0\t0\tp\n", "line 2: size \"one\" is not a 32-bit integer"},
        {HEADER + "0\tA\t1\t0\t2147483648\tp\n", "line 2: grade \"2147483648\" is not a 32-bit integer"},
        {HEADER + "0\tA\t1\t 5\t0\tp\n", "line 2: cost \" 5\" is not a 32-bit integer"},
        {HEADER + "0\tA\t1\t0\t0\tp\n\n# gap\n2\tB\t1\t0\t0\tp\n", "line 5: index 2, expected 1"},
        {HEADER + "0\t\t1\t0\t0\tp\n", "line 2: name is empty"},
        {HEADER + "0\tA\t1\t0\t0\t\n", "line 2: resPath is empty"},
        {HEADER + "0\t" + longName + "\t1\t0\t0\tp\n", "line 2: name is 65 bytes, at most 64 fit"},
        {HEADER + "0\tA\xC3\t1\t0\t0\tp\n", "line 2: name is not valid UTF-8 text"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ItemTableSource::Parse(c.source, error)) << c.source;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
    // CRLF line ends, comments and a 64-byte name are fine.
    std::string error;
    // The header's own newline is cut off so that \r\n can take its place. A carriage return left
    // on the line would show up below as "pic\r".
    auto rows = ItemTableSource::Parse("# c\r\n" + HEADER.substr(0, HEADER.size() - 1) + "\r\n0\t" +
                                           std::string(64, 'n') + "\t-1\t2\t3\tpic\r\n",
                                       error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].name_str(), std::string(64, 'n'));
    // Negative numbers are accepted; size is only required to fit 32 bits.
    EXPECT_EQ((*rows)[0].size, -1);
    EXPECT_EQ((*rows)[0].resPath_str(), "pic");
}

// Compares byte for byte with the table in the assets directory, so a source edited without its
// .bytes being packed again fails here.
TEST(TablesTool, CommittedSourcesAreTheGamesTables)
{
    struct Table {
        const char* name;
        size_t rows;
    };
    // The row counts are fixed on purpose: adding or dropping an item has to be repeated here.
    for (const Table& t : {Table{"ball", 24}, Table{"bg", 30}}) {
        SCOPED_TRACE(t.name);
        const fs::path source = fs::path(ZIMBAL_SOURCE_DIR) / "assets/tables" / (std::string(t.name) + ".tsv");
        std::string error;
        auto rows = ItemTableSource::Parse(ReadBytes(source), error);
        ASSERT_TRUE(rows) << error;
        EXPECT_EQ(rows->size(), t.rows);
        const std::string packed = ItemTableSource::Pack(*rows);
        // A packed row takes 144 bytes and nothing is added around the rows: 24 rows make 3456
        // bytes and 30 make 4320.
        EXPECT_EQ(packed.size(), t.rows * 144);
        EXPECT_EQ(ReadBytes(fs::path(ZIMBAL_ASSETS_DIR) / "data" / (std::string(t.name) + ".bytes")), packed);
    }
}

#ifdef ZIMBAL_TABLES_TOOL
TEST(TablesTool, TheToolWritesNothingForABrokenSource)
{
    const fs::path dir = fs::temp_directory_path() / "zimbal-tables-tool-test";
    // The directory name is fixed, so output left by an earlier run has to go before the checks
    // that no file was written.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "bad.tsv") << HEADER << "0\tA\t1\t0\t0\n";
    std::ofstream(dir / "good.tsv") << HEADER << "0\tA\t1\t0\t0\tp\n1\tB\t1\t100\t1\tq\n";
    const std::string tool = ZIMBAL_TABLES_TOOL;
    // Gives the raw status of std::system, where 0 means success. Each run overwrites err.txt, so
    // the text of one run must be read before the next.
    auto run = [&](const std::string& args) {
        return std::system((tool + " " + args + " 2>" + (dir / "err.txt").string()).c_str());
    };
    EXPECT_NE(run((dir / "bad.tsv").string() + " " + (dir / "bad.bytes").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "bad.bytes"));
    EXPECT_NE(ReadBytes(dir / "err.txt").find("bad.tsv:line 2: 5 fields"), std::string::npos);
    // The source is valid but has two rows, so asking for 3 must fail and leave no file; the same
    // call with 2 then writes 2 * 144 = 288 bytes.
    EXPECT_NE(run((dir / "good.tsv").string() + " " + (dir / "good.bytes").string() + " --rows 3"), 0);
    EXPECT_FALSE(fs::exists(dir / "good.bytes"));
    EXPECT_EQ(run((dir / "good.tsv").string() + " " + (dir / "good.bytes").string() + " --rows 2"), 0);
    EXPECT_EQ(fs::file_size(dir / "good.bytes"), 288u);
}
#endif
