#include "engine/ui/Sprite.hpp"

#include "engine/ui/Atlas.hpp"

namespace zb {

const AtlasSprite* Sprite::atlasSprite() const
{
    return m_spriteName.empty() ? nullptr : Atlas::Main().Find(m_spriteName);
}

bool Sprite::HasSprite() const { return atlasSprite() != nullptr; }

void Sprite::MakePixelPerfect()
{
    if (const AtlasSprite* s = atlasSprite()) SetDimensions(s->w, s->h);
}

}  // namespace zb
