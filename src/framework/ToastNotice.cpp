#include "src/framework/ToastNotice.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UIRoot.hpp"

namespace {
constexpr const char* OBJECT_NAME = "ToastNotice";
constexpr float CARD_Y = -540;  // UI units below the centre: under the title's buttons and the field
constexpr int MAX_TEXT_WIDTH = 560;
constexpr int CARD_PADDING = 64;  // both sides together
constexpr int CARD_HEIGHT = 88;
constexpr int FONT_SIZE = 34;

zb::GameObject* UiRootObject()
{
    zb::UIRoot* root = zb::UIRoot::Main();
    return root ? &root->gameObject() : nullptr;
}
}  // namespace

ToastNotice* ToastNotice::Current()
{
    zb::GameObject* root = UiRootObject();
    zb::GameObject* object = root ? root->FindChild(OBJECT_NAME) : nullptr;
    return object ? object->GetComponent<ToastNotice>() : nullptr;
}

ToastNotice* ToastNotice::Show(const std::string& text)
{
    ToastNotice* notice = Current();
    if (!notice) notice = Build();
    if (notice) notice->Begin(text);
    return notice;
}

ToastNotice* ToastNotice::ShowUnlessBusy(const std::string& text)
{
    ToastNotice* notice = Current();
    if (notice && notice->showing()) return notice;
    return Show(text);
}

ToastNotice* ToastNotice::Build()
{
    zb::GameObject* root = UiRootObject();
    if (!root) return nullptr;
    zb::GameObject* object = zb::GameObject::Create(OBJECT_NAME, root);
    object->SetLayer(root->layer());
    object->transform().SetLocalPosition(zb::Vector2{0, CARD_Y});
    auto* panel = object->AddComponent<zb::Panel>();
    panel->SetDepth(DEPTH);

    // The game's rounded card in its night navy, opaque so that nothing below shows through the
    // text, with the gold of the coin counters for the words.
    auto* card = object->AddComponent<zb::Sprite>();
    card->SetSpriteName("panel");
    card->SetType(zb::Sprite::Type::Sliced);
    card->SetDimensions(MAX_TEXT_WIDTH + CARD_PADDING, CARD_HEIGHT);
    card->SetColor({30 / 255.0f, 38 / 255.0f, 74 / 255.0f, 1});

    zb::GameObject* textObject = zb::GameObject::Create("Text", object);
    textObject->SetLayer(root->layer());
    auto* label = textObject->AddComponent<zb::Label>();
    label->SetFontSize(FONT_SIZE);
    label->SetOverflow(zb::Label::Overflow::ShrinkContent);
    label->SetDimensions(MAX_TEXT_WIDTH, CARD_HEIGHT - 28);
    textObject->transform().SetLocalPosition(zb::Vector2{0, 3});  // the card's lip is at its bottom
    label->SetColor({1, 201 / 255.0f, 40 / 255.0f, 1});
    label->SetDepth(1);

    auto* notice = object->AddComponent<ToastNotice>();
    notice->m_panel = panel;
    notice->m_label = label;
    return notice;
}

void ToastNotice::Begin(const std::string& text)
{
    m_elapsed = 0;
    gameObject().SetActive(true);
    if (zb::Label* label = m_label.get()) {
        label->SetText(text);
        // The card hugs the text; a long text shrinks inside the widest card instead of running out.
        int textWidth = std::clamp(static_cast<int>(label->printedSize().x), 120, MAX_TEXT_WIDTH);
        if (auto* card = gameObject().GetComponent<zb::Sprite>()) card->SetWidth(textWidth + CARD_PADDING);
    }
    if (zb::Panel* panel = m_panel.get()) panel->SetAlpha(1);
}

bool ToastNotice::showing() const { return gameObject().activeSelf(); }

const std::string& ToastNotice::text() const
{
    static const std::string none;
    const zb::Label* label = m_label.get();
    return label ? label->text() : none;
}

float ToastNotice::alpha() const
{
    const zb::Panel* panel = m_panel.get();
    return showing() && panel ? panel->alpha() : 0.0f;
}

void ToastNotice::Update()
{
    // Real time: a notice shown from the pause menu (time scale 0) still goes away.
    m_elapsed += zb::Time::unscaledDeltaTime();
    float fade = std::clamp((m_elapsed - SHOW_SECONDS) / FADE_SECONDS, 0.0f, 1.0f);
    if (zb::Panel* panel = m_panel.get()) panel->SetAlpha(1 - fade);
    if (fade >= 1) gameObject().SetActive(false);
}

void ToastNotice::VisitRefs(const zb::RefVisitor& v)
{
    v(m_panel);
    v(m_label);
}
