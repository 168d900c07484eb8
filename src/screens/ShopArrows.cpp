#include "src/screens/ShopArrows.hpp"

#include "engine/ui/ScrollView.hpp"
#include "src/screens/ScreenSound.hpp"

int ShopArrows::Neighbour(int by) const
{
    const zb::ScrollView* list = m_list.get();
    const zb::GameObject* tiles = list ? list->content.get() : nullptr;
    if (!tiles) return -1;
    const int at = list->RestChildIndex();
    if (at < 0) return -1;
    // Hidden tiles are skipped: from tile 2 going left with tile 1 hidden, the result is 0. The i
    // >= 0 test comes before the cast, which would turn -1 into a huge index.
    for (int i = at + by; i >= 0 && static_cast<size_t>(i) < tiles->childCount(); i += by)
        if (tiles->GetChild(static_cast<size_t>(i))->activeSelf()) return i;
    return -1;
}

void ShopArrows::Step(int by)
{
    ScreenSound::ButtonSound();
    const int to = Neighbour(by);
    if (to >= 0) m_list->CenterOn(to, false);
}

void ShopArrows::OnButtonLeft() { Step(-1); }

void ShopArrows::OnButtonRight() { Step(1); }

void ShopArrows::Update()
{
    if (zb::GameObject* left = m_left.get()) left->SetActive(Neighbour(-1) >= 0);
    if (zb::GameObject* right = m_right.get()) right->SetActive(Neighbour(1) >= 0);
}

void ShopArrows::VisitRefs(const zb::RefVisitor& v)
{
    v(m_list);
    v(m_left);
    v(m_right);
}

const zb::OperationTable& ShopArrows::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<ShopArrows>({
        {"OnButtonLeft", &ShopArrows::OnButtonLeft},
        {"OnButtonRight", &ShopArrows::OnButtonRight},
    });
    return table;
}
