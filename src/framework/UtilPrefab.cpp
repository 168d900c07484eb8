/*
 * Turns resource paths into object copies, textures, sprites and text. The two Load overloads that
 * take a parent go through LoadBank, which keeps templates in m_bank, then instantiate the
 * template and reset the copy's local transform. The remaining loaders are static, touch no cache
 * and need no instance.
 */
#include "src/framework/UtilPrefab.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

int32_t UtilPrefab::m_TimeCount = 0;

namespace {
// Stamps restart with every run (tests run many engines in one process).
const bool g_stampReset = (zb::Engine::OnNewEngine([] { UtilPrefab::m_TimeCount = 0; }), true);

// Drops the placement that the copy took from its template, so that it sits at its parent's
// origin.
void ResetLocal(zb::GameObject& go)
{
    go.transform().SetLocalPosition({0, 0, 0});
    go.transform().SetLocalEulerZ(0);
    go.transform().SetLocalScale({1, 1, 1});
}
}  // namespace

zb::GameObject* UtilPrefab::Load(const std::string& path)
{
    // Bypasses the bank, so this neither adds an entry nor changes a stamp, and a missing template
    // is not logged here.
    zb::GameObject* original = zb::Resources::LoadTemplate(path);
    if (!original) return nullptr;
    return zb::GameObject::Instantiate(*original);
}

zb::GameObject* UtilPrefab::LoadBank(const std::string& path)
{
    (void)g_stampReset;
    for (CashObject& entry : m_bank) {
        if (entry.path == path) {
            // Zero is the lowest stamp, so an entry that has been hit is evicted only when no
            // entry has a higher one.
            entry.lastTime = 0;
            return entry.obj.get();
        }
    }
    // With a limit of 20, the 21st entry still goes in without an eviction; from then on each miss
    // removes one before adding one. A negative limit counts as 0, which leaves room for a single
    // entry.
    if (m_bank.size() > static_cast<size_t>(m_MaxCashCount < 0 ? 0 : m_MaxCashCount)) {
        size_t victim = 0;
        // Stamps 0, 5, 7 make the third entry the victim. The strict comparison keeps the earliest
        // on a tie, so when all are 0 the first entry goes.
        for (size_t i = 1; i < m_bank.size(); ++i)
            if (m_bank[i].lastTime > m_bank[victim].lastTime) victim = i;
        m_bank.erase(m_bank.begin() + static_cast<std::ptrdiff_t>(victim));
    }
    zb::GameObject* loaded = zb::Resources::LoadTemplate(path);
    m_bank.emplace_back(path, loaded, m_TimeCount);
    ++m_TimeCount;
    return loaded;
}

zb::GameObject* UtilPrefab::Load(const std::string& path, const std::string& parentPath)
{
    zb::GameObject* original = LoadBank(path);
    if (!original) {
        zb::Log::Warning("[UtilPrefab] no template at " + path);
        return nullptr;
    }
    // The parent is looked up after the template, so a wrong parent path still leaves the template
    // in the bank.
    zb::GameObject* parent = zb::GameObject::Find(parentPath);
    if (!parent) {
        zb::Log::Warning("[UtilPrefab] no parent " + parentPath + " for " + path);
        return nullptr;
    }
    zb::GameObject* copy = zb::GameObject::Instantiate(*original, parent);
    ResetLocal(*copy);
    return copy;
}

zb::GameObject* UtilPrefab::Load(const std::string& path, zb::Transform* parent)
{
    zb::GameObject* original = LoadBank(path);
    if (!original) {
        zb::Log::Warning("[UtilPrefab] no template at " + path);
        return nullptr;
    }
    zb::GameObject* copy = zb::GameObject::Instantiate(*original, parent ? &parent->gameObject() : nullptr);
    // Done after the copy has its parent, since these values are relative to it.
    ResetLocal(*copy);
    return copy;
}

std::shared_ptr<zb::Texture2D> UtilPrefab::LoadTexture(const std::string& path)
{
    // The kind is checked first, so a path of another kind never reaches the texture loader.
    if (zb::Resources::KindOf(path) != zb::ResourceKind::Texture) return nullptr;
    std::optional<std::string> file = zb::Resources::FindFile(path);
    return file ? zb::Texture2D::LoadFile(*file) : nullptr;
}

std::shared_ptr<zb::Texture2D> UtilPrefab::LoadTexture2D(const std::string& path) { return LoadTexture(path); }

const zb::AtlasSprite* UtilPrefab::LoadSprite(const std::string& path) { return zb::Atlas::Main().Find(path); }

std::vector<const zb::AtlasSprite*> UtilPrefab::LoadSpriteAll(const std::string& path)
{
    std::vector<const zb::AtlasSprite*> sprites;
    if (const zb::AtlasSprite* whole = LoadSprite(path)) sprites.push_back(whole);
    for (int i = 0;; ++i) {
        const zb::AtlasSprite* slice = LoadSprite(path + "_" + std::to_string(i));
        // The first missing number ends the search: with _0, _1 and _3 in the atlas, _3 is not
        // returned. Slices must be numbered from 0 without gaps.
        if (!slice) break;
        sprites.push_back(slice);
    }
    return sprites;
}

std::optional<zb::TextAsset> UtilPrefab::LoadTextAsset(const std::string& path)
{
    return zb::Resources::LoadTextAsset(path);
}

const zb::OperationTable& UtilPrefab::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<UtilPrefab>({
        {"LoadBank", &UtilPrefab::LoadBank},
    });
    return table;
}
