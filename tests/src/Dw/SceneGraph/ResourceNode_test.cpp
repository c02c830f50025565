#include <gtest/gtest.h>

#include <string>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::SceneGraph;
using namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using State = ResourceNode::NameState;

TEST(ResourceUid, TextKeepsItsLast15Characters) {
  const ResourceUid id = ResourceUid::FromText("abcdefghijklmnopqrst");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(id.bytes), 15), "fghijklmnopqrst");
  EXPECT_EQ(id.bytes[15], 0);
  EXPECT_TRUE(ResourceUid::FromText("").IsNull());
  EXPECT_TRUE(ResourceUid::FromText(nullptr).IsNull());
}

TEST(ResourceUid, NumbersAreStoredMostSignificantByteFirst) {
  const ResourceUid id = ResourceUid::Set(0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(id.bytes[i], i);
  EXPECT_EQ(id, ResourceUid::FromHalves(0x0001020304050607ull, 0x08090A0B0C0D0E0Full));
  EXPECT_EQ(MakeTypeCode("skl"), 0x736B6Cu);
  EXPECT_EQ(kTypeNull, 0x6E756C6Cu);
}

TEST(ResourceNode, AShortNameLivesInTheNullId) {
  Held<ResourceNode> node(new ResourceNode());
  EXPECT_EQ(node->GetType(), kTypeNull);
  node->SetName("ab");
  EXPECT_EQ(node->GetNameState(), State::kInId);
  EXPECT_STREQ(node->GetName(), "ab");
  EXPECT_FALSE(node->HasName());
  EXPECT_EQ(node->FindChild(ResourceUid::FromText("ab"), kTypeAny, false), node.Get());
}

TEST(ResourceNode, RenamingToALongNameClearsTheId) {
  Held<ResourceNode> node(new ResourceNode());
  node->SetName("ab");
  node->SetName("twenty-characters-xy");
  EXPECT_TRUE(node->GetResourceId().IsNull());
  EXPECT_EQ(node->GetNameState(), State::kRecord);
  EXPECT_STREQ(node->GetName(), "twenty-characters-xy");
}

TEST(ResourceNode, SettingAnIdKeepsANameThatLivedInTheId) {
  Held<ResourceNode> node(new ResourceNode());
  node->SetName("hero");
  node->SetResourceId(ResourceUid::Set(1, 2, 3, 4));
  EXPECT_STREQ(node->GetName(), "hero");
  EXPECT_EQ(node->GetNameState(), State::kRecord);
  EXPECT_EQ(node->GetResourceId(), ResourceUid::Set(1, 2, 3, 4));
}

TEST(ResourceNode, ANullIdDoesNotEraseANameThatLivesInTheId) {
  Held<ResourceNode> node(new ResourceNode());
  node->SetName("hero");
  node->SetResourceId(ResourceUid{});
  EXPECT_STREQ(node->GetName(), "hero");
  EXPECT_EQ(node->GetNameState(), State::kInId);
}

TEST(ResourceNode, ANameEqualToTheIdTextIsMarkedSo) {
  Held<ResourceNode> node(new ResourceNode());
  node->SetResourceId(ResourceUid::FromText("stage"));
  node->SetName("stage");
  EXPECT_EQ(node->GetNameState(), State::kIdText);
  node->SetName("other");
  EXPECT_EQ(node->GetNameState(), State::kRecord);
  EXPECT_STREQ(node->GetName(), "other");
  EXPECT_EQ(node->GetResourceId(), ResourceUid::FromText("stage"));
}

TEST(ResourceNode, ABinaryIdReadsAsABoundedText) {
  Held<ResourceNode> node(new ResourceNode());
  ResourceUid id;
  for (auto& b : id.bytes) b = 'x';
  node->SetResourceId(id);
  EXPECT_EQ(std::string(node->GetName()), std::string(16, 'x'));
}

TEST(ResourceNode, MatchesNeverMatchesTheNullId) {
  Held<ResourceNode> node(new ResourceNode());
  EXPECT_FALSE(ResourceNode::Matches(ResourceUid{}, node.Get(), kTypeAny));
  node->SetType(MakeTypeCode("abc"));
  node->SetResourceId(ResourceUid::Set(9, 9, 9, 9));
  EXPECT_TRUE(ResourceNode::Matches(ResourceUid::Set(9, 9, 9, 9), node.Get(), kTypeAny));
  EXPECT_FALSE(ResourceNode::Matches(ResourceUid::Set(9, 9, 9, 9), node.Get(), MakeTypeCode("xyz")));
}

Held<ResourceNode> Typed(const char* name, const char* type) {
  Held<ResourceNode> node(new ResourceNode(name));
  node->SetType(MakeTypeCode(type));
  return node;
}

TEST(ResourceNode, SearchesGoPreOrderAndRespectSkipSelf) {
  Held<ResourceNode> root = Typed("root", "aaa");
  Held<ResourceNode> a = Typed("a", "bbb");
  Held<ResourceNode> a1 = Typed("a1", "ccc");
  Held<ResourceNode> b = Typed("b", "ccc");
  root->AddChild(a);
  root->AddChild(b);
  a->AddChild(a1);
  EXPECT_EQ(root->FindByType(kTypeAny, false), root.Get());
  EXPECT_EQ(root->FindByType(kTypeAny, true), a.Get());
  EXPECT_EQ(root->FindByType(MakeTypeCode("ccc"), true), a1.Get());
  EXPECT_EQ(root->FindChildByType(MakeTypeCode("ccc"), true), b.Get());
  EXPECT_EQ(root->FindDescendant(ResourceUid::FromText("b"), kTypeAny, true), b.Get());
  EXPECT_EQ(root->FindChild(ResourceUid::FromText("a1"), kTypeAny, true), nullptr);
  ResourceNode::NodeList all;
  root->CollectByType(all, MakeTypeCode("ccc"), false);
  EXPECT_EQ(all, (ResourceNode::NodeList{a1.Get(), b.Get()}));
  ResourceNode::NodeList children;
  root->CollectChildrenByType(children, kTypeAny, false);
  EXPECT_EQ(children, (ResourceNode::NodeList{root.Get(), a.Get(), b.Get()}));
}

TEST(ResourceNode, DeepSearchesRememberEveryPendingSibling) {
  // 100 levels, each with a pending sibling: more than any fixed stack of 64.
  Held<ResourceNode> root = Typed("root", "aaa");
  ResourceNode* tail = root.Get();
  for (int i = 0; i < 100; ++i) {
    Held<ResourceNode> next = Typed(("n" + std::to_string(i)).c_str(), "aaa");
    tail->AddChild(next);
    tail->AddChild(Typed(("s" + std::to_string(i)).c_str(), "sib"));
    tail = next.Get();
  }
  ResourceNode::NodeList siblings;
  root->CollectByType(siblings, MakeTypeCode("sib"), false);
  EXPECT_EQ(siblings.size(), 100u);
  EXPECT_NE(root->FindDescendant(ResourceUid::FromText("s0"), kTypeAny, false), nullptr);
}

TEST(ResourceRoot, ATextIdNamesTheRoot) {
  Held<ResourceRoot> root(new ResourceRoot(ResourceUid::FromText("stage01"), MakeTypeCode("pak")));
  EXPECT_EQ(root->GetNameState(), State::kIdText);
  EXPECT_STREQ(root->GetName(), "stage01");
  EXPECT_EQ(root->GetType(), MakeTypeCode("pak"));
  EXPECT_TRUE(IsKindOf(root.Get(), ResourceNode::kType));
}

}  // namespace
