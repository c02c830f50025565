// The node-kind templates over the resource root: its type record names the
// resource node's as its base, and the kind tests and casts follow it.

#include "src/Dw/SceneGraph/NodeTrait.h"

#include <gtest/gtest.h>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"

namespace {

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace Res = SG::Resource;

TEST(NodeTrait, TheResourceRootIsAResourceNodeOfItsOwnKind) {
  auto* root = new Res::ResourceRoot(Res::ResourceUid::FromText("root"), 0);
  root->AddRef();
  auto* plain = new Res::ResourceNode("plain");
  plain->AddRef();

  using Trait = SG::NodeTrait<Res::ResourceRoot, Res::ResourceNode>;
  using Inheritance = SG::NodeInheritance<Res::ResourceRoot, Res::ResourceNode>;
  EXPECT_EQ(Trait::StaticType(), &Res::ResourceRoot::kType);
  EXPECT_EQ(Inheritance::BaseType(), &Res::ResourceNode::kType);
  EXPECT_EQ(Res::ResourceRoot::kType.Base(), &Res::ResourceNode::kType);
  EXPECT_EQ(root->GetNodeType(), &Res::ResourceRoot::kType);

  struct Case {
    const char* name;
    const SG::Node* node;
    bool isRoot;
    bool isResourceNode;
  };
  const Case cases[] = {
      {"a root", root, true, true},
      {"a plain resource node", plain, false, true},
      {"null", nullptr, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trait::IsInstance(c.node), c.isRoot) << c.name;
    EXPECT_EQ(Trait::Cast(c.node) != nullptr, c.isRoot) << c.name;
    EXPECT_EQ(SG::IsKindOf(c.node, Res::ResourceNode::kType), c.isResourceNode) << c.name;
  }
  EXPECT_EQ(Trait::Cast(static_cast<SG::Node*>(root)), root);
  EXPECT_STREQ(root->GetName(), "root");
  plain->Release();
  root->Release();
}

}  // namespace
