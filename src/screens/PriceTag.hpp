#pragma once
// Sits on a button that spends coins (the draw, a background purchase). The price rule of both is
// that the player must hold more than the price: 101 coins or more for a price of 100. While the
// coins are not enough the button's face is grey; a press then says so ("Not enough coins") and
// shakes the coin counter, instead of doing nothing visible.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace zb {
class GameObject;
class Label;
class Sprite;
}  // namespace zb

class PriceTag : public zb::Component {
    ZB_COMPONENT(PriceTag)
public:
    static constexpr const char* GREY_FACE = "button_grey";
    static constexpr const char* REFUSED_TEXT = "Not enough coins";
    static constexpr float SHAKE_SECONDS = 0.45f;

    int32_t m_price = 100;
    std::string m_face;               // the button's sprite while the coins are enough
    zb::Ref<zb::GameObject> m_coins;  // the coin counter that shakes on a refused press
    zb::Ref<zb::Label> m_rule;        // the rule in words, over the button
    std::string m_what;               // what the coins buy: "A draw", "A scene"

    static bool Affordable(int32_t coins, int32_t price) { return coins > price; }

    // The rule said once, for the coins the player holds: what is spent, or how many are missing.
    static std::string RuleText(const std::string& what, int32_t coins, int32_t price);

    // A press with too few coins: the notice and the shake.
    void Refuse();
    // The tag on a button object, or nothing.
    static PriceTag* On(zb::GameObject* button);

    void Update() override;  // keeps the face grey or coloured; runs the shake
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    float m_shake = 0;         // seconds of shaking left
    int32_t m_ruleCoins = -1;  // the coins the rule's words were written for
    zb::Vector3 m_coinsRest;
};
