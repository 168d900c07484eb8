/*
 * Resolves a sprite's name in the main atlas and keeps the result for later calls.
 */
#include "engine/ui/Sprite.hpp"

#include "engine/ui/Atlas.hpp"

namespace zb {

const AtlasSprite* Sprite::atlasSprite() const
{
    if (m_spriteName.empty()) return nullptr;
    const Atlas& atlas = Atlas::Main();
    // A name that was not found is searched again on each call, since a null m_found never counts
    // as a kept result.
    if (!m_found || m_foundIn != &atlas || m_foundSerial != atlas.serial()) {
        m_found = atlas.Find(m_spriteName);
        m_foundIn = &atlas;
        m_foundSerial = atlas.serial();
    }
    return m_found;
}

bool Sprite::HasSprite() const { return atlasSprite() != nullptr; }

void Sprite::MakePixelPerfect()
{
    if (const AtlasSprite* s = atlasSprite()) SetDimensions(s->w, s->h);
}

}  // namespace zb
