#pragma once
// Loading from the packed resources: object templates (with a small cache of loaded templates),
// textures, sprites and text resources. Every loader answers nothing for a missing resource or
// one of the wrong kind.
//
// The template cache keeps templates by path. It never holds more than m_MaxCashCount + 1
// entries: on a miss with the cache over the limit, the entry with the greatest stamp goes
// (the first such in insertion order). An entry's stamp is the insertion counter when it was
// added and 0 once it has been hit, so entries in use stay longest and, among the others, the
// newest leaves first: a burst of one-off loads replaces itself instead of flushing the
// templates the screens keep asking for. A failed load is cached too, so a missing template
// is looked up only once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Resources.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/ui/Atlas.hpp"
#include "src/framework/Singleton.hpp"

class UtilPrefab : public Singleton<UtilPrefab> {
    ZB_COMPONENT(UtilPrefab)
public:
    const zb::OperationTable& Operations() const override;
    class CashObject {
    public:
        CashObject(std::string path_, zb::GameObject* obj_, int32_t lastTime_)
            : path(std::move(path_)), obj(obj_), lastTime(lastTime_)
        {
        }
        std::string path;
        zb::Ref<zb::GameObject> obj;  // the template; missing when the load found none
        int32_t lastTime;
    };

    int32_t m_MaxCashCount = 20;
    std::vector<CashObject> m_bank;
    // Stamp of the next cache insertion; one counter for the whole run.
    static int32_t m_TimeCount;

    // A new copy of the template at path (at the top of the active scene), not cached.
    static zb::GameObject* Load(const std::string& path);

    // The cached template itself (not a copy), or nullptr.
    zb::GameObject* LoadBank(const std::string& path);

    // A copy of the cached template under the object found by name or path parentPath, with a
    // zero local position and rotation and a unit scale. nullptr, with a log line, when the
    // template or the parent does not exist (no stray copy is left behind).
    zb::GameObject* Load(const std::string& path, const std::string& parentPath);
    // The same with the parent given; a missing parent leaves the copy at the top of the scene.
    zb::GameObject* Load(const std::string& path, zb::Transform* parent);

    // A picture resource as a texture; nothing for other kinds. The engine has one kind of
    // texture, so LoadTexture2D answers the same.
    static std::shared_ptr<zb::Texture2D> LoadTexture(const std::string& path);
    static std::shared_ptr<zb::Texture2D> LoadTexture2D(const std::string& path);
    // Sprites live in the UI atlas under their names.
    static const zb::AtlasSprite* LoadSprite(const std::string& path);
    // The sprite named path and its slices "path_0", "path_1", ... in order, as present.
    static std::vector<const zb::AtlasSprite*> LoadSpriteAll(const std::string& path);

    // A text or binary resource; nothing for pictures, sounds and missing paths.
    static std::optional<zb::TextAsset> LoadTextAsset(const std::string& path);
};
