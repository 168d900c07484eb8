// The authored scene's string bindings (buttons' clicks, presses and releases, tweens' ends,
// animation events) name an operation of their target by text; a misspelt name would only log a
// warning when pressed. Every binding of the built scene, templates and the developer menu
// included, must name a target that is there and an operation that target publishes.
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Binding.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Tween.hpp"
#include "tests/play/PlayFixture.hpp"

namespace {

struct Found {
    std::string where;
    const zb::Binding* binding;
};

std::string PathOf(const zb::GameObject& o) { return o.parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name(); }

void Collect(const zb::GameObject& o, std::vector<Found>& out, int& buttons)
{
    const std::string path = PathOf(o);
    for (const auto& c : o.components()) {
        if (const auto* button = dynamic_cast<const zb::Button*>(c.get())) {
            ++buttons;
            for (const auto* list : {&button->onClick, &button->onPress, &button->onRelease})
                for (const zb::Binding& b : *list) out.push_back({path + " (button)", &b});
        } else if (const auto* tween = dynamic_cast<const zb::Tween*>(c.get())) {
            for (const zb::Binding& b : tween->onFinished) out.push_back({path + " (tween end)", &b});
        } else if (const auto* animator = dynamic_cast<const zb::Animator*>(c.get())) {
            for (const zb::AnimationClip& clip : animator->clips())
                for (const zb::AnimationEvent& e : clip.events)
                    out.push_back({path + " (event of " + clip.name + ")", &e.call});
        }
    }
    for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.GetChild(i), out, buttons);
}

}  // namespace

TEST(SceneBindings, EveryBindingOfTheBuiltSceneNamesAnOperationOfItsTarget)
{
    PlayFixture game(1, /*devMenu=*/true);
    std::vector<Found> bindings;
    int buttons = 0;
    for (zb::Scene* scene :
         {&game.engine().activeScene(), &game.engine().persistentScene(), &game.engine().templateScene()})
        for (const auto& root : scene->roots()) Collect(*root, bindings, buttons);

    int buttonBindings = 0;
    for (const Found& f : bindings) {
        buttonBindings += f.where.find("(button)") != std::string::npos ? 1 : 0;
        const zb::Component* target = f.binding->target.get();
        EXPECT_NE(target, nullptr) << f.where << ": '" << f.binding->operation << "' has no target";
        if (!target) continue;
        EXPECT_NE(f.binding->Resolve(), nullptr)
            << f.where << ": " << target->TypeName() << " has no operation '" << f.binding->operation << "'";
    }
    // The walk saw the scene: the buttons of every panel and the bindings on them.
    EXPECT_GE(buttons, 22);
    EXPECT_GE(buttonBindings, 22);
}
