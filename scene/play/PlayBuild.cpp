/*
 * Makes the play screen's recurring nodes: each helper creates a child under the given parent,
 * sets up its component and returns it for further wiring.
 */
#include "scene/play/PlayBuild.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/Button.hpp"
#include "src/game/GameObjectPool.hpp"

namespace play {

zb::GameObject* SpriteNode(const std::string& name, zb::GameObject* parent, zb::Vector2 at, const std::string& sprite,
                           int w, int h, int depth, zb::Color color, bool sliced)
{
    zb::GameObject* o = Node(name, parent, at);
    AddSprite(o, sprite, w, h, depth, color, sliced);
    return o;
}

zb::GameObject* FieldBox(const char* name, zb::GameObject* parent, zb::Vector2 at, zb::Vector2 size, const char* tag,
                         bool trigger)
{
    zb::GameObject* o = Node(name, parent, at);
    // PlayScreen turns off collisions between this layer and the blast beams, so beams pass
    // through the lines while balls still strike them.
    o->SetLayer(0);
    o->SetTag(tag);
    auto* box = o->AddComponent<zb::BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return o;
}

GameObjectPool* MakePool(const char* name, zb::GameObject* parent, zb::GameObject* templ, int count)
{
    zb::GameObject* o = Node(name, parent);
    auto* pool = o->AddComponent<GameObjectPool>();
    // The pool keeps the template itself, so PlayScreen can still write pool pointers into it
    // after this returns.
    pool->MakeObject = templ;
    pool->poolCount = count;
    return pool;
}

}  // namespace play
