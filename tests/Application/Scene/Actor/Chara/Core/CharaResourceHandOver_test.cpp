// The resource hand-over by name that lends a cut's resources (its motions)
// to a character and takes them back.

#include <gtest/gtest.h>

#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaCutServices.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

// Nodes named by key, each held by the test until the end.
struct Nodes {
  R::ResourceNode* Make(const char* key) {
    auto* node = new R::DefaultResourceNode("n", 0x62636D00u, "x", 1);
    node->SetResourceId(Chara::Core::MakeCutResourceKey(key));
    node->AddRef();
    held.push_back(node);
    return node;
  }
  ~Nodes() {
    for (R::ResourceNode* node : held) node->Release();
  }
  std::vector<R::ResourceNode*> held;
};

bool Holds(CharaActor& chara, const R::ResourceNode* node) {
  for (std::int32_t i = 0; i < chara.GetCount(); ++i) {
    if (chara.GetAt(i) == node) return true;
  }
  return false;
}

TEST(CharaResourceHandOver, TakeOverLendsTheCodedEntriesAndTheFirstPlainOne) {
  Nodes nodes;
  Harness h;
  h.chara->GetVisual().SetModel(0, 12);
  R::ResourceNode* coded = nodes.Make("ev0101_c012");
  R::ResourceNode* otherCode = nodes.Make("ev0101_c013");
  R::ResourceNode* plain = nodes.Make("ev0101");
  R::ResourceNode* plainAgain = nodes.Make("ev0101");
  const std::vector<Chara::Core::CutResourceEntry> list{
      {Chara::Core::MakeCutResourceKey("ev0101"), plain},
      {Chara::Core::MakeCutResourceKey("ev0101_c012"), coded},
      {Chara::Core::MakeCutResourceKey("ev0101_c013"), otherCode},
      {Chara::Core::MakeCutResourceKey("ev0101"), plainAgain},
  };
  Chara::Core::TakeOverCutResources(h.chara, list, "ev0101", false, false);
  EXPECT_TRUE(Holds(*h.chara, coded));
  EXPECT_FALSE(Holds(*h.chara, otherCode));
  EXPECT_TRUE(Holds(*h.chara, plain));
  EXPECT_FALSE(Holds(*h.chara, plainAgain));  // the walk stops at the first match
  const std::int32_t count = h.chara->GetCount();
  // Held already: the plain entry is lent again only when forced.
  Chara::Core::TakeOverCutResources(h.chara, std::span(list).subspan(0, 1), "ev0101", false, false);
  EXPECT_EQ(h.chara->GetCount(), count);
  Chara::Core::TakeOverCutResources(h.chara, std::span(list).subspan(0, 1), "ev0101", false, true);
  EXPECT_EQ(h.chara->GetCount(), count + 1);
}

TEST(CharaResourceHandOver, GiveBackReleasesWhatTheParentLentUnderTheCutVisualsName) {
  Nodes nodes;
  Harness h;
  h.chara->GetVisual().SetModel(1, 7);
  auto* parent = h.container.CreateActorWithId(TalmereActorFactory::kCharacter, kId + 1, "parent");
  ASSERT_NE(parent, nullptr);
  R::ResourceNode* coded = nodes.Make("ev0202_m007");
  R::ResourceNode* plain = nodes.Make("ev0202");
  R::ResourceNode* unrelated = nodes.Make("ev0303");
  for (R::ResourceNode* node : {coded, plain, unrelated}) {
    parent->Insert(node, parent->GetCount());
    h.chara->Insert(node, h.chara->GetCount());
  }
  // Without a cut visual nothing happens.
  Chara::Core::GiveBackCutResources(h.chara, parent);
  EXPECT_EQ(h.chara->GetCount(), 3);
  ASSERT_TRUE(Chara::Core::LoadCutDataSet(h.chara, "ev0202", ""));
  Chara::Core::GiveBackCutResources(h.chara, parent);
  EXPECT_FALSE(Holds(*h.chara, coded));
  EXPECT_FALSE(Holds(*h.chara, plain));
  EXPECT_TRUE(Holds(*h.chara, unrelated));
}

}  // namespace
