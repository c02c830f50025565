// The effect cut's resource finder: the effect's nodes first, then the
// owner's resource root.

#include <gtest/gtest.h>

#include "Application/Scene/Cut/Clip/Base/FindVins.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace Application::Scene::Cut::Clip::FindVinsTest {

namespace Reg = Application::Scene::Cut::Register;
using Reg::ResourceNode;
using Reg::ResourceUid;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr std::uint32_t kAnyType = 0;

class Owner : public Reg::IFindVinsOwner {
 public:
  ResourceNode* GetResourceRoot() override { return root.Get(); }
  Held<ResourceNode> root{new ResourceNode("root")};
};

class Instances : public Reg::IVisualInstanceSource {
 public:
  ResourceNode* GetVisualInstance(ResourceNode*) override { return instance; }
  ResourceNode* instance = nullptr;
};

Held<ResourceNode> Node(const char* name) {
  return Held<ResourceNode>(new ResourceNode(name));
}

TEST(FindVins, SearchesTheEffectFirstThenTheOwnersRoot) {
  Owner owner;
  Held<ResourceNode> effect = Node("effect");
  Held<ResourceNode> instance = Node("vins");
  Held<ResourceNode> inInstance = Node("motion");
  Held<ResourceNode> inRoot = Node("motion");
  Held<ResourceNode> onlyInRoot = Node("sound");
  instance->AddChild(inInstance);
  owner.root->AddChild(inRoot);
  owner.root->AddChild(onlyInRoot);
  Instances instances;
  instances.instance = instance.Get();
  Reg::FindVins finder(&owner, effect.Get(), &instances);
  EXPECT_EQ(finder.GetAt(0), instance.Get()) << "the visual-instance node comes first";
  EXPECT_EQ(finder.Find(kAnyType, ResourceUid::FromText("motion")), inInstance.Get());
  EXPECT_EQ(finder.Find(kAnyType, ResourceUid::FromText("sound")), onlyInRoot.Get());
  EXPECT_EQ(finder.Find(kAnyType, ResourceUid::FromText("vins")), nullptr)
      << "a listed node itself is skipped";
  EXPECT_EQ(finder.Find(kAnyType, ResourceUid::FromText("none")), nullptr);
}

TEST(FindVins, ListKeepsItsOrderAndAnswersOneSet) {
  Owner owner;
  Held<ResourceNode> effect = Node("effect");
  Held<ResourceNode> a = Node("a");
  Held<ResourceNode> b = Node("b");
  Held<ResourceNode> stranger = Node("c");
  Reg::FindVins finder(&owner, effect.Get());  // no instance source: the effect itself
  EXPECT_EQ(finder.GetAt(0), effect.Get());
  finder.Insert(a.Get(), 0);
  finder.Insert(b.Get(), 0);
  EXPECT_EQ(finder.GetCount(), 1);
  EXPECT_EQ(finder.GetAt(2), b.Get());
  EXPECT_EQ(finder.GetAt(3), nullptr) << "an index equal to the number of entries";
  EXPECT_EQ(finder.GetAt(-1), nullptr);
  finder.Remove(stranger.Get());
  EXPECT_EQ(finder.GetNodeCount(), 3u);
  finder.Remove(a.Get());
  EXPECT_EQ(finder.GetAt(1), b.Get());
  EXPECT_TRUE(finder.AddListener(nullptr));
  EXPECT_TRUE(finder.RemoveListener(nullptr));
  finder.Clear();
  EXPECT_EQ(finder.GetAt(0), nullptr);
  Reg::FindVins empty(nullptr, nullptr);
  EXPECT_EQ(empty.GetNodeCount(), 0u);
  EXPECT_EQ(empty.Find(kAnyType, ResourceUid::FromText("x")), nullptr);
}

}  // namespace Application::Scene::Cut::Clip::FindVinsTest
