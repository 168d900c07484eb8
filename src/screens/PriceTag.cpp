#include "src/screens/PriceTag.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Trig.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "src/screens/KeptState.hpp"
#include "src/framework/ToastNotice.hpp"

namespace {
constexpr float SHAKE_UNITS = 14;  // how far the counter swings either side at first
constexpr float SHAKE_HZ = 9;
}  // namespace

PriceTag* PriceTag::On(zb::GameObject* button) { return button ? button->GetComponent<PriceTag>() : nullptr; }

std::string PriceTag::RuleText(const std::string& what, int32_t coins, int32_t price)
{
    if (Affordable(coins, price)) return what + " spends " + std::to_string(price) + " of your coins";
    const int64_t needed = int64_t{price} + 1;
    return what + " needs " + std::to_string(needed) + " coins: " + std::to_string(needed - coins) + " to go";
}

void PriceTag::Refuse()
{
    ToastNotice::Show(REFUSED_TEXT);
    zb::GameObject* coins = m_coins.get();
    if (!coins) return;
    if (m_shake <= 0) m_coinsRest = coins->transform().localPosition();
    m_shake = SHAKE_SECONDS;
}

void PriceTag::Update()
{
    SaveRecords::UserData* user = KeptState::User();
    if (zb::Sprite* face = gameObject().GetComponent<zb::Sprite>(); face && user && !m_face.empty())
        face->SetSpriteName(Affordable(user->coin, m_price) ? m_face : GREY_FACE);
    if (zb::Label* rule = m_rule.get(); rule && user && user->coin != m_ruleCoins) {
        m_ruleCoins = user->coin;
        rule->SetText(RuleText(m_what, user->coin, m_price));
    }

    if (m_shake <= 0) return;
    zb::GameObject* coins = m_coins.get();
    // Real time: the shops and the draw are used while no game runs, whatever the time scale.
    m_shake -= zb::Time::unscaledDeltaTime();
    if (!coins) return;
    zb::Vector3 at = m_coinsRest;
    if (m_shake > 0) {
        float left = m_shake / SHAKE_SECONDS;  // 1 at the start, 0 at the end
        float phase = (SHAKE_SECONDS - m_shake) * SHAKE_HZ * 6.2831853f;
        at.x += zb::Trig::Sin(phase) * SHAKE_UNITS * left;
    }
    coins->transform().SetLocalPosition(at);
}

void PriceTag::VisitRefs(const zb::RefVisitor& v)
{
    v(m_coins);
    v(m_rule);
}
