#include "scene/play/PlayBuild.hpp"

#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/Button.hpp"
#include "src/game/GameObjectPool.hpp"

namespace play {

zb::GameObject* Node(const char* name, zb::GameObject* parent, zb::Vector2 at)
{
    zb::GameObject* o = zb::GameObject::Create(name, parent);
    if (parent) o->SetLayer(parent->layer());
    o->transform().SetLocalPosition(at);
    return o;
}

zb::Sprite* AddSprite(zb::GameObject* on, const char* sprite, int w, int h, int depth, zb::Color color, bool sliced)
{
    auto* s = on->AddComponent<zb::Sprite>();
    s->SetSpriteName(sprite);
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    s->SetColor(color);
    if (sliced) s->SetType(zb::Sprite::Type::Sliced);
    return s;
}

zb::GameObject* SpriteNode(const char* name, zb::GameObject* parent, zb::Vector2 at, const char* sprite, int w, int h,
                           int depth, zb::Color color, bool sliced)
{
    zb::GameObject* o = Node(name, parent, at);
    AddSprite(o, sprite, w, h, depth, color, sliced);
    return o;
}

zb::Label* LabelNode(const char* name, zb::GameObject* parent, zb::Vector2 at, std::string text, int fontSize,
                     int depth, zb::Color color)
{
    zb::GameObject* o = Node(name, parent, at);
    auto* l = o->AddComponent<zb::Label>();
    l->SetFontSize(fontSize);
    l->SetText(std::move(text));
    l->SetDepth(depth);
    l->SetColor(color);
    return l;
}

zb::GameObject* FieldBox(const char* name, zb::GameObject* parent, zb::Vector2 at, zb::Vector2 size, const char* tag,
                         bool trigger)
{
    zb::GameObject* o = Node(name, parent, at);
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
    pool->MakeObject = templ;
    pool->poolCount = count;
    return pool;
}

void BindClick(zb::GameObject* button, zb::Component* target, const char* operation)
{
    auto* b = button->GetComponent<zb::Button>();
    if (!b) b = button->AddComponent<zb::Button>();
    zb::Binding binding;
    binding.target = target;
    binding.operation = operation;
    b->onClick.push_back(binding);
}

zb::Color Rgb(int r, int g, int b, int a)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

}  // namespace play
