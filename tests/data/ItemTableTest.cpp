// The item tables: the 144-byte little-endian records, whole records only, lookups by position,
// missing and short tables, and the two tables the game ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <fstream>
#include <string>
#include <vector>

#include "SaveTestFiles.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "src/data/TableManager.hpp"
#include "src/framework/GameDefine.hpp"

namespace {

// One record: index, name, size, cost, grade, resPath as the layout puts them.
std::string Record(int32_t index, const std::string& name, int32_t size, int32_t cost, int32_t grade,
                   const std::string& resPath)
{
    // Starts from 144 zero bytes: 4 for the index, 64 for the name, 12 for three numbers and 64
    // for the path. What a text does not fill stays zero.
    std::string r(144, '\0');
    auto put = [&](size_t at, int32_t v) {
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01. The unsigned cast makes the
        // shift well defined for negative values, so -1 becomes four FF bytes.
        for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    put(0, index);
    // Swaps out as many bytes as it puts in, so the record stays 144 bytes long. A name over 64
    // bytes would run into the size field at 68.
    r.replace(4, name.size(), name);
    put(68, size);
    put(72, cost);
    put(76, grade);
    r.replace(80, resPath.size(), resPath);
    return r;
}

// Gives each test its own assets folder and collects the error lines logged. Tables have to be
// written before Start, because the manager reads them as it is added.
class ItemTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_assets = savetest::FreshDataDir();
        zb::Log::SetSink([this](zb::LogLevel level, std::string_view line) {
            if (level == zb::LogLevel::Error) errors.emplace_back(line);
        });
    }
    // The sink points into this fixture. The errors vector is destroyed before m_engine, so a line
    // logged while the engine shuts down must no longer reach it.
    void TearDown() override { zb::Log::SetSink({}); }

    void Table(const std::string& name, const std::string& bytes)
    {
        savetest::WriteFile(m_assets + "/data/" + name + ".bytes", bytes);
    }
    // The engine is kept in m_engine so that the manager can still be used after this returns.
    TableManager* Start()
    {
        zb::EngineConfig config;
        config.assetsDir = m_assets;
        m_engine = std::make_unique<zb::Engine>(config);
        zb::GameObject::Create("TableManager")->AddComponent<TableManager>();
        return TableManager::Get();
    }

    std::string m_assets;
    std::unique_ptr<zb::Engine> m_engine;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(ItemTableTest, RecordsDecodeLittleEndianAndWholeRecordsOnly)
{
    // 300 bytes: two records and 12 bytes that are not a record.
    Table("ball", Record(0x01020304, "Abc", -1, 100, 7, "") + Record(1, std::string("A\0B", 3), 2, 3, 4, "ball02") +
                      std::string(12, '\x55'));
    // E3 81 82 is one valid three-byte character; FF can never occur in UTF-8.
    Table("bg", Record(0, "\xE3\x81\x82\xFF night", 0, 0, 0, "bg01"));
    TableManager* tables = Start();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->m_ballData.Size(), 2);

    const ballData::ball* first = tables->m_ballData.GetData(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 0x01020304);
    EXPECT_EQ(first->size, -1);
    EXPECT_EQ(first->cost, 100);
    EXPECT_EQ(first->grade, 7);
    EXPECT_EQ(first->name_str(), "Abc");
    EXPECT_EQ(first->resPath_str(), "");                                           // 64 zero bytes
    EXPECT_EQ(tables->m_ballData.GetData(1)->name_str(), std::string("A\0B", 3));  // inner zeros stay
    EXPECT_EQ(tables->m_ballData.GetData(1)->resPath_str(), "ball02");
    // Ill-formed UTF-8 reads as the replacement character, the rest as it stands.
    EXPECT_EQ(tables->m_bgData.GetData(0)->name_str(), "\xE3\x81\x82\xEF\xBF\xBD night");

    // Position 2 is one past the last row: the 12 leftover bytes do not count as a third.
    EXPECT_EQ(tables->m_ballData.GetData(2), nullptr);
    EXPECT_EQ(tables->m_ballData.GetData(-1), nullptr);

    // Reading again replaces the rows instead of adding to them.
    tables->InitTable();
    EXPECT_EQ(tables->m_ballData.Size(), 2);
    EXPECT_EQ(tables->m_bgData.Size(), 1);

    ballData::ball copy = first->Clone();
    EXPECT_EQ(copy, *first);
    // Neither the leftover bytes nor the ill-formed name is logged as an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(ItemTableTest, MissingOrShortTablesAreEmptyAndYieldNothing)
{
    // One byte short of a record, and no bg table is written at all.
    Table("ball", std::string(143, 'x'));
    TableManager* tables = Start();
    EXPECT_EQ(tables->m_ballData.Size(), 0);
    EXPECT_EQ(tables->m_bgData.Size(), 0);
    for (int i : {-1, 0, 1, 23}) {
        EXPECT_EQ(tables->m_ballData.GetData(i), nullptr);
        EXPECT_EQ(tables->m_bgData.GetData(i), nullptr);
    }
    // Still two after eight failed lookups, so only the loading reports errors. The assertion also
    // guards the two indexed reads below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("data/ball is 143 bytes"), std::string::npos);
    EXPECT_NE(errors[1].find("data/bg is missing"), std::string::npos);
}

TEST_F(ItemTableTest, RawRecordLookups)
{
    // Two records and 4 stray bytes, 292 in all. The span below only points into this string.
    const std::string bytes = Record(5, "five", 0, 0, 0, "p5") + Record(6, "six", 0, 0, 0, "p6") + "tail";
    std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // Lookups go by position, not by the index field: position 1 holds the record whose index is
    // 6.
    EXPECT_EQ(QVDataUtil<ballData::ball>::GetData(raw, 1)->name_str(), "six");
    EXPECT_FALSE(QVDataUtil<ballData::ball>::GetData(raw, 2));
    EXPECT_FALSE(QVDataUtil<ballData::ball>::GetData(raw, -1));
    EXPECT_FALSE(QVDataUtil<ballData::ball>::GetData(raw.first(100), 0));

    // Starts with one blank record, so appending (1 + 2 = 3) can be told from replacing (2).
    std::vector<ballData::ball> list(1);
    EXPECT_TRUE(QVDataUtil<ballData::ball>::GetDataTable(raw, list));
    EXPECT_EQ(list.size(), 3u);  // appended after what was there
    EXPECT_FALSE(QVDataUtil<ballData::ball>::GetDataTable(raw.first(143), list));
    // The failed read left the list as it was.
    EXPECT_EQ(list.size(), 3u);

    Table("ball", bytes);
    Start();
    ballData::ball record;
    EXPECT_EQ(QVDataUtil<ballData::ball>::QVGetData("data/ball", record, 1).resPath_str(), "p6");
    EXPECT_EQ(record.index, 6);
    QVDataUtil<ballData::ball>::QVGetData("data/ball", record, 9);  // no such record: unchanged
    EXPECT_EQ(record.index, 6);
}

// The tables built from assets/tables: every item the shops offer has a name and a picture
// that the art provides.
TEST(ShippedItemTables, EveryItemHasANameAndAPicture)
{
    zb::Engine engine;
    zb::GameObject::Create("TableManager")->AddComponent<TableManager>();
    TableManager* tables = TableManager::Get();
    struct Table {
        const char* art;
        int items;
        // Both tables are read through the shared ItemRecord type, so one loop can check them.
        std::function<const ItemRecord*(int)> row;
        int rows;
    };
    const Table shipped[] = {
        {"balls", GameDefine::MAX_BALL_COUNT, [&](int r) { return tables->m_ballData.GetData(r); },
         tables->m_ballData.Size()},
        {"bg", GameDefine::MAX_BG_COUNT, [&](int r) { return tables->m_bgData.GetData(r); }, tables->m_bgData.Size()},
    };
    for (const Table& t : shipped) {
        SCOPED_TRACE(t.art);
        // Row 0 is not a shop item, so a table has one row more than the shop has items.
        EXPECT_EQ(t.rows, t.items + 1);
        for (int item = 0; item < t.items; ++item) {
            // Item 0 is in row 1, whose index field is also 1. A missing row ends the test here,
            // before it is dereferenced.
            const ItemRecord* r = t.row(item + 1);
            ASSERT_NE(r, nullptr) << item;
            EXPECT_EQ(r->index, item + 1);
            EXPECT_FALSE(r->name_str().empty()) << item;
            // The record holds only the bare file name; the folder comes from the table's entry
            // above and the extension is added here.
            const std::filesystem::path art =
                std::filesystem::path(ZIMBAL_SOURCE_DIR) / "assets/art" / t.art / (r->resPath_str() + ".svg");
            EXPECT_TRUE(std::filesystem::exists(art)) << art;
        }
    }
}
