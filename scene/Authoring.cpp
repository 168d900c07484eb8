#include "scene/Authoring.hpp"

#include <vector>

#include "engine/ui/Button.hpp"

namespace authoring {

zb::GameObject* Node(const std::string& name, zb::GameObject* parent, zb::Vector2 at)
{
    zb::GameObject* o = zb::GameObject::Create(name, parent);
    // The layer is copied once, at creation; without a parent the object keeps the layer it was
    // created with.
    if (parent) o->SetLayer(parent->layer());
    o->transform().SetLocalPosition(at);
    return o;
}

zb::Sprite* AddSprite(zb::GameObject* on, const std::string& sprite, int w, int h, int depth, zb::Color color,
                      bool sliced)
{
    auto* s = on->AddComponent<zb::Sprite>();
    s->SetSpriteName(sprite);
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    s->SetColor(color);
    if (sliced) s->SetType(zb::Sprite::Type::Sliced);
    return s;
}

zb::Label* LabelNode(const std::string& name, zb::GameObject* parent, zb::Vector2 at, std::string text, int fontSize,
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

namespace {
// A binding without its target is kept all the same: pressing it logs the loss, and the scene's
// bindings test finds it, where leaving it out would hide it.
void Bind(std::vector<zb::Binding>& list, zb::Component* target, const std::string& operation)
{
    zb::Binding binding;
    binding.target = target;
    binding.operation = operation;
    list.push_back(binding);
}

zb::Button* ButtonOn(zb::GameObject* object)
{
    // Reusing the button keeps an object's click, press and release bindings on one component.
    auto* b = object->GetComponent<zb::Button>();
    return b ? b : object->AddComponent<zb::Button>();
}
}  // namespace

void BindClick(zb::GameObject* button, zb::Component* target, const std::string& operation)
{
    Bind(ButtonOn(button)->onClick, target, operation);
}
void BindPress(zb::GameObject* button, zb::Component* target, const std::string& operation)
{
    Bind(ButtonOn(button)->onPress, target, operation);
}
void BindRelease(zb::GameObject* button, zb::Component* target, const std::string& operation)
{
    Bind(ButtonOn(button)->onRelease, target, operation);
}

zb::Color Rgb(int r, int g, int b, int a)
{
    // Channels are divided, not clamped: 51 becomes 0.2 and 255 becomes 1, while values outside
    // 0-255 fall outside 0-1.
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

}  // namespace authoring
