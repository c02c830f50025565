// The application actor's resource reference (held nodes before the scene's
// graph) and its owned effect actors (primary, spares, hand-out marks).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereReferenceResource.h"
#include "Application/Scene/Actor/TalmereVfxActorContainer.h"
#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
using Application::Scene::TalmereReferenceResource;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Vfx::TalmereVfxActor;
using Application::Scene::Vfx::TalmereVfxActorContainer;

Res::ResourceNode* MakeNode(const char* id, const char* type) {
  auto* node = new Res::ResourceNode(id);
  node->SetResourceId(Res::ResourceUid::FromText(id));
  node->SetType(Res::MakeTypeCode(type));
  return node;
}

// held: a("grp") -> b("tex"), c("mdl"); second("grp") -> b'("tex", same id as
// b). Scene graph root -> s("tex", id "b"), t("mdl", id "t").
class ReferenceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    a = MakeNode("a", "grp");
    b = MakeNode("b", "tex");
    c = MakeNode("c", "mdl");
    a->AddChild(b);
    a->AddChild(c);
    second = MakeNode("second", "grp");
    secondB = MakeNode("b", "tex");
    second->AddChild(secondB);
    sceneB = MakeNode("b", "tex");
    sceneT = MakeNode("t", "mdl");
    graph.GetRoot()->AddChild(sceneB);
    graph.GetRoot()->AddChild(sceneT);
  }
  SO::ResourceSceneGraph graph;
  Res::ResourceNode* a = nullptr;
  Res::ResourceNode* b = nullptr;
  Res::ResourceNode* c = nullptr;
  Res::ResourceNode* second = nullptr;
  Res::ResourceNode* secondB = nullptr;
  Res::ResourceNode* sceneB = nullptr;
  Res::ResourceNode* sceneT = nullptr;
};

TEST_F(ReferenceFixture, HeldNodesAreSearchedBeforeTheScenesGraphInListOrder) {
  TalmereReferenceResource references(&graph);
  const auto tex = Res::MakeTypeCode("tex");
  const auto mdl = Res::MakeTypeCode("mdl");
  const auto grp = Res::MakeTypeCode("grp");
  const auto id = [](const char* text) { return Res::ResourceUid::FromText(text); };

  EXPECT_EQ(references.Find(tex, id("b")), sceneB) << "nothing held: the scene's";
  EXPECT_EQ(references.FindHeldResource(id("b"), tex), nullptr);
  references.Insert(second, 0);
  references.Insert(nullptr, 1);  // empty slots are skipped
  references.Insert(a, 2);

  struct Case {
    const char* name;
    const char* id;
    std::uint32_t type;
    Res::ResourceNode* expected;
  };
  const std::vector<Case> cases = {
      {"held match wins over the scene's", "b", tex, secondB},
      {"held nodes themselves count", "a", grp, a},
      {"in a later held node", "c", mdl, c},
      {"only the scene has it", "t", mdl, sceneT},
      {"type must match too", "b", mdl, nullptr},
      {"the scene's root is not searched", "Root", 0, nullptr},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(references.FindResource(id(test.id), test.type), test.expected) << test.name;
  }
  EXPECT_EQ(references.FindSceneResource(id("b"), tex), sceneB);
  EXPECT_EQ(references.FindHeldResourceByType(tex), secondB);
  EXPECT_EQ(references.FindHeldResourceByType(mdl), c);
  EXPECT_EQ(references.FindSceneResourceByType(mdl), sceneT);
  EXPECT_EQ(references.CollectResourcesByType(tex), (std::vector<Res::ResourceNode*>{secondB, b}));
  EXPECT_EQ(references.CollectResourcesByType(grp), (std::vector<Res::ResourceNode*>{second, a}));
  references.Clear();
  EXPECT_EQ(references.FindHeldResourceByType(tex), nullptr);
}

TEST(TalmereReferenceResource, WithoutGraphOrHeldNodesNothingIsFound) {
  TalmereReferenceResource references(nullptr);
  EXPECT_EQ(references.Find(Res::MakeTypeCode("tex"), Res::ResourceUid::FromText("b")), nullptr);
  EXPECT_EQ(references.FindSceneResourceByType(0), nullptr);
  EXPECT_TRUE(references.CollectResourcesByType(0).empty());
}

class OwnerOfEffects : public TalmereActor {
 public:
  using TalmereActor::TalmereActor;
};

TEST(TalmereVfxActorContainer, TheFirstIsPrimaryLaterOnesAreSparesUntilHandedOut) {
  TalmereActorContainer actors;
  OwnerOfEffects owner("owner", 24, &actors, 0xC1000001);
  TalmereVfxActorContainer container;
  EXPECT_EQ(container.GetVfxActor(), nullptr);
  auto* first = static_cast<TalmereVfxActor*>(container.CreateVfxActor(owner));
  auto* second = static_cast<TalmereVfxActor*>(container.CreateVfxActor(owner));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(first->GetName(), "owner");
  EXPECT_EQ(first->GetOwner(), &owner);
  EXPECT_TRUE(first->IsPrimary());
  EXPECT_FALSE(first->IsFlagB());
  EXPECT_FALSE(second->IsPrimary());
  EXPECT_TRUE(second->IsFlagB()) << "a spare";

  EXPECT_EQ(container.GetVfxActor(), second) << "the newest, not handed out yet";
  EXPECT_TRUE(second->IsFlagA());
  EXPECT_FALSE(second->IsFlagB()) << "handed out: no longer a spare";
  EXPECT_EQ(container.GetVfxActor(), first) << "the newest is out: the first";
  container.RemoveSpares();
  EXPECT_EQ(container.GetCount(), 2u) << "no spare left";
}

TEST(TalmereVfxActorContainer, RemoveSparesDropsOnlyActorsNeverHandedOut) {
  TalmereActorContainer actors;
  OwnerOfEffects owner("owner", 24, &actors, 0xC1000001);
  TalmereVfxActorContainer container;
  auto* first = container.CreateVfxActor(owner);
  container.CreateVfxActor(owner);
  auto* third = container.CreateVfxActor(owner);
  EXPECT_EQ(container.GetVfxActor(), third);
  container.RemoveSpares();
  ASSERT_EQ(container.GetCount(), 2u);
  EXPECT_EQ(container.GetAt(0), first);
  EXPECT_EQ(container.GetAt(1), third) << "order kept";
}

TEST(TalmereVfxActorContainer, TheActorsDefaultPartsMakeApplicationEffectActorsAndReferences) {
  TalmereActorContainer actors;
  OwnerOfEffects owner("owner", 24, &actors, 0xC1000001);
  EXPECT_NE(dynamic_cast<TalmereReferenceResource*>(owner.CreateTalmereReferenceResource()), nullptr);
  SO::VfxActor* made = owner.CreateEffectActor();
  auto* talmere = dynamic_cast<TalmereVfxActor*>(made);
  ASSERT_NE(talmere, nullptr);
  EXPECT_TRUE(talmere->IsPrimary());
  EXPECT_TRUE(talmere->IsFlagA()) << "handed out when made";
  EXPECT_EQ(owner.CreateEffectActor(), made);
  EXPECT_EQ(owner.GetCurrentEffectActor(), made);
}

}  // namespace
