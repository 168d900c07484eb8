// The authored templates (blocks, balls, the two effects, both shops' tiles), copied as the pools
// and the shops copy them: every reference of a copy that pointed into its template points into
// the copy instead, so no copy writes into the template or into another copy.
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "tests/play/PlayFixture.hpp"

namespace {

// Every object and component id of a subtree.
void CollectIds(const zb::GameObject& o, std::unordered_set<uint64_t>& ids, std::vector<zb::Component*>* components)
{
    ids.insert(zb::IdKey(o.Id()));
    for (const auto& c : o.components()) {
        ids.insert(zb::IdKey(c->Id()));
        if (components) components->push_back(c.get());
    }
    for (size_t i = 0; i < o.childCount(); ++i) CollectIds(*o.GetChild(i), ids, components);
}

// References held in a copy's own fields (those of its class, past the engine's base) that still
// point where the template's do, into the template: found by reading the fields themselves rather
// than asking the component, so a reference its VisitRefs forgets to report is found too. Both
// must hold the same template id at the same place, so stray bytes cannot pass for a reference.
// (References in lists the component owns are found through VisitRefs.)
int FieldRefsInto(const zb::Component& copy, const zb::Component& original, const std::unordered_set<uint64_t>& ids)
{
    const auto* a = reinterpret_cast<const unsigned char*>(&copy);
    const auto* b = reinterpret_cast<const unsigned char*>(&original);
    int found = 0;
    for (size_t at = sizeof(zb::Component); at + sizeof(zb::ObjectId) <= copy.SizeOf(); at += alignof(zb::ObjectId)) {
        zb::ObjectId id, was;
        std::memcpy(&id, a + at, sizeof id);
        std::memcpy(&was, b + at, sizeof was);
        if (id && id == was && ids.count(zb::IdKey(id))) ++found;
    }
    return found;
}

struct RefCount {
    const std::unordered_set<uint64_t>* templateIds;
    const std::unordered_set<uint64_t>* copyIds;
    int intoTemplate = 0, intoCopy = 0;
};

}  // namespace

TEST(SceneTemplates, ACopysReferencesPointIntoTheCopyNeverIntoItsTemplate)
{
    PlayFixture game;
    std::set<std::string> seen;
    for (const auto& root : game.engine().templateScene().roots()) {
        const zb::GameObject& original = *root;
        SCOPED_TRACE(original.name());
        seen.insert(original.name());
        std::unordered_set<uint64_t> templateIds, copyIds;
        std::vector<zb::Component*> originals;
        CollectIds(original, templateIds, &originals);

        zb::GameObject* copy = zb::GameObject::Instantiate(original);
        std::vector<zb::Component*> components;
        CollectIds(*copy, copyIds, &components);
        RefCount count{&templateIds, &copyIds};
        ASSERT_EQ(components.size(), originals.size());
        for (size_t k = 0; k < components.size(); ++k) {
            zb::Component* c = components[k];
            const int before = count.intoTemplate;
            c->VisitRefs(zb::RefVisitor(
                [](void* context, zb::ObjectId& id) {
                    auto& n = *static_cast<RefCount*>(context);
                    n.intoTemplate += n.templateIds->count(zb::IdKey(id)) ? 1 : 0;
                    n.intoCopy += n.copyIds->count(zb::IdKey(id)) ? 1 : 0;
                },
                &count));
            EXPECT_EQ(count.intoTemplate, before) << c->TypeName() << " on " << c->gameObject().name();
            EXPECT_EQ(FieldRefsInto(*c, *originals[k], templateIds), 0)
                << c->TypeName() << " on " << c->gameObject().name() << " keeps a reference it does not report";
        }
        EXPECT_GT(count.intoCopy, 0) << "a template whose copy refers to nothing of itself checks nothing";
        zb::GameObject::Destroy(copy);
    }
    game.Frames(1);
    const std::set<std::string> authored = {"Ball", "BallTile", "BgTile", "Block", "BombFx", "BreakFx"};
    EXPECT_EQ(seen, authored);
}
