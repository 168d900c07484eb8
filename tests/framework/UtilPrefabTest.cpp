// The template cache's limit and eviction order, copies under a parent, and the loaders' kinds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "src/framework/UtilPrefab.hpp"

namespace {

// Exercises the template bank, the copying calls and the asset loaders of UtilPrefab. SetUp
// registers thirty templates and then fetches the cache. LoadBank answers a known path from
// m_bank; for an unknown one it first evicts an entry if the bank is over its limit, then loads
// and appends the result with a stamp taken from m_TimeCount. The tests read m_bank directly,
// because both its contents and its order matter. The engine is a member, so it exists before
// SetUp runs and outlives TearDown.
class UtilPrefabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zb::Log::SetSink([](zb::LogLevel, std::string_view) {});
        for (int i = 0; i < 30; ++i) {
            const std::string path = Path(i);
            zb::Resources::RegisterTemplate(path, zb::GameObject::CreateTemplate(path));
        }
        cache = UtilPrefab::Instance();
    }
    void TearDown() override { zb::Log::SetSink({}); }

    static std::string Path(int i) { return "Prefab/t" + std::to_string(i); }
    // Lists the bank in its stored order, which is insertion order with the evicted entries left
    // out, so a comparison also catches a reordering.
    std::vector<std::string> CachedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : cache->m_bank) paths.push_back(entry.path);
        return paths;
    }
    // Paths 0..n-1 without the listed ones, in order.
    static std::vector<std::string> Paths(int n, std::vector<int> without = {})
    {
        // For example, n = 4 without {1} gives t0, t2, t3.
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            if (std::find(without.begin(), without.end(), i) == without.end()) out.push_back(Path(i));
        return out;
    }

    zb::Engine engine;
    UtilPrefab* cache = nullptr;
};

}  // namespace

TEST_F(UtilPrefabTest, TheNewestUnusedEntryLeavesFirst)
{
    for (int i = 0; i < 22; ++i) ASSERT_NE(cache->LoadBank(Path(i)), nullptr);
    // The 22nd miss found 21 entries (over the limit of 20) and removed the 21st insertion.
    EXPECT_EQ(CachedPaths(), Paths(22, {20}));
    // The bank holds 21 entries again, so this miss evicts t21, the highest stamp, before adding
    // t22. The size therefore settles at 21, one above the limit, because the check comes before
    // the insertion.
    cache->LoadBank(Path(22));
    EXPECT_EQ(CachedPaths(), Paths(23, {20, 21}));
    // The counter is static and goes up once per miss. The exact values expected here and in the
    // next test need it back at zero for each test sharing the process.
    EXPECT_EQ(UtilPrefab::m_TimeCount, 23);
}

TEST_F(UtilPrefabTest, HitEntriesStayWhileNewOnesPushEachOtherOut)
{
    for (int i = 0; i < 21; ++i) cache->LoadBank(Path(i));
    // Without this hit t20 would have the highest stamp and be the next to leave.
    zb::GameObject* hit = cache->LoadBank(Path(20));  // a hit: stamp 0, no load, no insertion
    EXPECT_EQ(hit, zb::Resources::LoadTemplate(Path(20)));
    EXPECT_EQ(UtilPrefab::m_TimeCount, 21);
    // The four misses evict t19, t21, t22 and t23 in turn, which leaves t0 to t18, t20 and t24.
    for (int i = 21; i < 25; ++i) cache->LoadBank(Path(i));
    // Each miss removed the newest entry never hit: 19 (stamp 19) first, then each newcomer.
    std::vector<std::string> expected = Paths(19);
    expected.push_back(Path(20));
    expected.push_back(Path(24));
    EXPECT_EQ(CachedPaths(), expected);
}

TEST_F(UtilPrefabTest, AFailedLoadIsCachedToo)
{
    EXPECT_EQ(cache->LoadBank("Prefab/missing"), nullptr);
    zb::Resources::RegisterTemplate("Prefab/missing", zb::GameObject::CreateTemplate("late"));
    // The null was stored under the path, so a template registered later is not seen while that
    // entry stays in the bank.
    EXPECT_EQ(cache->LoadBank("Prefab/missing"), nullptr);
    EXPECT_EQ(cache->m_bank.size(), 1u);
}

TEST_F(UtilPrefabTest, CopiesGoUnderTheirParentWithALocalReset)
{
    zb::GameObject* original = zb::Resources::LoadTemplate(Path(3));
    // The original gets values unlike the defaults, so zeros and ones on the copy prove a reset
    // and not a plain inheritance.
    original->transform().SetLocalPosition({10, 20, 0});
    original->transform().SetLocalEulerZ(45);
    original->transform().SetLocalScale({2, 2, 2});
    zb::GameObject* root = zb::GameObject::Create("UI Root");
    zb::GameObject* panel = zb::GameObject::Create("Panel", root);

    zb::GameObject* byPath = cache->Load(Path(3), "UI Root/Panel");
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->parent(), panel);
    EXPECT_EQ(byPath->transform().localPosition(), (zb::Vector3{0, 0, 0}));
    EXPECT_EQ(byPath->transform().localEulerZ(), 0);
    EXPECT_EQ(byPath->transform().localScale(), (zb::Vector3{1, 1, 1}));

    zb::GameObject* byTransform = cache->Load(Path(3), &panel->transform());
    ASSERT_NE(byTransform, nullptr);
    EXPECT_EQ(byTransform->parent(), panel);
    // The cast selects the overload taking a transform. A null transform means a copy at the top
    // level, whereas a parent path that is not found makes no copy at all.
    zb::GameObject* top = cache->Load(Path(3), static_cast<zb::Transform*>(nullptr));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parent(), nullptr);

    // Missing template or missing parent: nothing is made.
    const size_t children = panel->childCount();
    EXPECT_EQ(cache->Load("Prefab/none", "UI Root/Panel"), nullptr);
    EXPECT_EQ(cache->Load(Path(3), "UI Root/Nowhere"), nullptr);
    EXPECT_EQ(cache->Load("Prefab/none", &panel->transform()), nullptr);
    EXPECT_EQ(panel->childCount(), children);
    // The count also shows that registered templates are not scene roots and that the failed loads
    // left no stray copy behind.
    EXPECT_EQ(engine.activeScene().roots().size(), 2u);  // the root and the top-level copy
}

TEST_F(UtilPrefabTest, LoadersAnswerOnlyForTheirKind)
{
    const std::filesystem::path assets = std::filesystem::temp_directory_path() / "zimbal-utilprefab-assets";
    std::filesystem::create_directories(assets / "pics");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader reads it.
    std::ofstream(assets / "pics" / "note.txt") << "hello";
    // A 1x1 PNG.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
                                 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
                                 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // Binary mode keeps the 0x0A bytes from being expanded on Windows, which would corrupt the
    // picture.
    std::ofstream(assets / "pics" / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);

    zb::EngineConfig config;
    config.assetsDir = assets.string();
    // The assets folder is given at construction, so this test builds a second engine of its own,
    // and the static loaders then read from that folder.
    zb::Engine local(config);
    // Paths carry no extension, so a loader can find a file of another kind under the name and
    // must then answer with nothing.
    EXPECT_FALSE(UtilPrefab::LoadTextAsset("pics/dot"));
    ASSERT_TRUE(UtilPrefab::LoadTextAsset("pics/note"));
    EXPECT_EQ(UtilPrefab::LoadTextAsset("pics/note")->text(), "hello");
    EXPECT_FALSE(UtilPrefab::LoadTextAsset("pics/none"));
    EXPECT_EQ(UtilPrefab::LoadTexture("pics/note"), nullptr);
    auto texture = UtilPrefab::LoadTexture2D("pics/dot");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(UtilPrefab::Load("pics/note"), nullptr);  // not a template
}
