#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/DagNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/TransformNode.h"
#include "src/Dw/SceneGraph/Traverser.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::SceneGraph;

// A node that writes its name into a log when it is destroyed.
class LoggingNode : public DagNode {
 public:
  LoggingNode(const char* name, std::vector<std::string>* log) : log_(log) { SetName(name); }
  ~LoggingNode() override {
    if (log_ != nullptr) log_->push_back(GetName());
  }

 private:
  std::vector<std::string>* log_;
};

TEST(Node, NamesUpTo19CharactersStayInlineLongerOnesAreCopied) {
  Held<DagNode> node(new DagNode());
  EXPECT_STREQ(node->GetName(), "");
  EXPECT_FALSE(node->HasName());
  const std::string nineteen(19, 'n');
  const std::string twenty(20, 't');
  node->SetName(nineteen.c_str());
  EXPECT_EQ(node->GetName(), nineteen);
  // An inline name is inside the node's 20-byte text area.
  node->SetName(twenty.c_str());
  EXPECT_EQ(node->GetName(), twenty);
  node->SetName("short");
  EXPECT_STREQ(node->GetName(), "short");
  node->SetName("");
  EXPECT_STREQ(node->GetName(), "");
  EXPECT_TRUE(node->HasName());
}

TEST(Node, NameRecordHoldsARealPointer) {
  EXPECT_GE(sizeof(NodeNameRecord), NodeNameRecord::kInlineCapacity);
  EXPECT_GE(sizeof(NodeNameRecord) - offsetof(NodeNameRecord, far.heap), sizeof(char*));
}

TEST(ReferenceObject, ReleasingTheLastReferenceOfAForeignNodeLeavesItAlone) {
  std::vector<std::string> log;
  alignas(LoggingNode) unsigned char storage[sizeof(LoggingNode)];
  auto* node = new (storage) LoggingNode("foreign", &log);
  node->SetMemoryOwned(false);
  EXPECT_EQ(node->GetReferenceWord(), ReferenceObject::kMemoryNotOwned);
  node->AddRef();
  EXPECT_EQ(node->Release(), 0);
  EXPECT_TRUE(log.empty());  // neither destroyed nor freed
  // Destruct only: destroyed in place, memory kept.
  node->SetDestructOnly(true);
  node->AddRef();
  node->AddRef();
  EXPECT_EQ(node->Release(), 1);
  EXPECT_EQ(node->Release(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"foreign"});
}

TEST(ReferenceObject, FlagSettersOnlyChangeTheirBit) {
  Held<DagNode> node(new DagNode());
  node->SetMemoryOwned(false);
  node->SetMemoryOwned(false);
  node->SetDestructOnly(true);
  EXPECT_EQ(node->GetReferenceWord(), ReferenceObject::kMemoryNotOwned | ReferenceObject::kDestructOnly | 1u);
  node->SetDestructOnly(false);
  node->SetMemoryOwned(true);
  EXPECT_EQ(node->GetReferenceWord(), 1u);
}

TEST(DagNode, AddChildMovesANodeBetweenParents) {
  Held<DagNode> a(new DagNode());
  Held<DagNode> b(new DagNode());
  Held<DagNode> child(new DagNode());
  a->AddChild(child);
  EXPECT_EQ(child->GetReferenceCount(), 2u);
  b->AddChild(child);
  EXPECT_EQ(child->GetReferenceCount(), 2u);
  EXPECT_EQ(child->GetParent(), b.Get());
  EXPECT_EQ(a->GetFirstChild(), nullptr);
  EXPECT_EQ(b->GetFirstChild(), child.Get());
}

TEST(DagNode, RemoveChildOfAStrangerChangesNothing) {
  Held<DagNode> parent(new DagNode());
  Held<DagNode> child(new DagNode());
  Held<DagNode> stranger(new DagNode());
  parent->AddChild(child);
  EXPECT_FALSE(parent->RemoveChild(stranger.Get()));
  EXPECT_EQ(parent->GetFirstChild(), child.Get());
  EXPECT_TRUE(child->Detach());
  EXPECT_FALSE(child->Detach());
  EXPECT_EQ(child->GetReferenceCount(), 1u);
}

TEST(DagNode, DestroyingAParentReleasesChildrenInInsertionOrder) {
  std::vector<std::string> log;
  {
    Held<DagNode> parent(new LoggingNode("parent", &log));
    for (const char* name : {"first", "second", "third"}) parent->AddChild(new LoggingNode(name, &log));
  }
  // The parent logs first (its own destructor body runs before the tree part lets the children go).
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "first", "second", "third"}));
}

TEST(NodeKinds, KindTestsFollowTheRecordChain) {
  Held<TransformNode> transform(new TransformNode());
  Held<Resource::ResourceNode> resource(new Resource::ResourceNode());
  EXPECT_TRUE(IsKindOf(transform.Get(), TransformNode::kType));
  EXPECT_TRUE(IsKindOf(transform.Get(), AttributedNode::kType));
  EXPECT_TRUE(IsKindOf(transform.Get(), DagNode::kType));
  EXPECT_FALSE(IsExactly(transform.Get(), DagNode::kType));
  EXPECT_FALSE(IsKindOf(resource.Get(), TransformNode::kType));
  EXPECT_TRUE(IsKindOf(resource.Get(), DagNode::kType));
  Held<Node> plain(new Node());
  EXPECT_FALSE(IsKindOf(plain.Get(), DagNode::kType));
  EXPECT_NE(TransformNode::kType.SerialNumber(), AttributedNode::kType.SerialNumber());
}

TEST(TransformNode, ChannelsReadAndWriteTheNodesOwnFields) {
  Held<TransformNode> node(new TransformNode());
  float value = 0.0f;
  EXPECT_TRUE(node->GetFloat("qw", &value));
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(node->GetFloat("sx", &value));
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(node->GetFloat("useeuler", &value));
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(node->GetFloat("bogus", &value));
  // Written translation and rotation are stored (and read back).
  EXPECT_TRUE(node->SetFloat("tx", 2.5f));
  EXPECT_TRUE(node->SetFloat("rz", 0.25f));
  EXPECT_EQ(node->GetTranslation()[0], 2.5f);
  EXPECT_EQ(node->GetRotation()[2], 0.25f);
  // The node has no scale: only 1 is taken.
  EXPECT_TRUE(node->SetFloat("sy", 1.0f));
  EXPECT_FALSE(node->SetFloat("sy", 2.0f));
  // Quaternion names switch the node to quaternion channels.
  EXPECT_TRUE(node->SetFloat("qx", 0.5f));
  EXPECT_TRUE(node->GetFloat("useeuler", &value));
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(node->SetFloat("useeuler", 1.0f));
  EXPECT_EQ(node->GetFlags() & TransformNode::kFlagQuaternionChannels, 0u);
}

TEST(TransformNode, ARefusingNodeChangesNothing) {
  Held<TransformNode> node(new TransformNode());
  node->SetFlags(TransformNode::kFlagRefuseSet);
  EXPECT_FALSE(node->SetFloat("tx", 3.0f));
  EXPECT_FALSE(node->SetFloat("useeuler", 0.0f));
  EXPECT_EQ(node->GetTranslation()[0], 0.0f);
  EXPECT_EQ(node->GetFlags(), TransformNode::kFlagRefuseSet);
}

TEST(TransformNode, FloatAddressesAreStableAndWritable) {
  Held<TransformNode> node(new TransformNode());
  float* tx = nullptr;
  float* ry = nullptr;
  float* qw = nullptr;
  ASSERT_TRUE(node->GetFloatAddress("tx", &tx));
  ASSERT_TRUE(node->GetFloatAddress("ry", &ry));
  ASSERT_TRUE(node->GetFloatAddress("qw", &qw));
  *tx = 4.0f;
  *ry = 0.5f;
  EXPECT_EQ(node->GetTranslation()[0], 4.0f);
  EXPECT_EQ(node->GetRotation()[1], 0.5f);
  EXPECT_EQ(*qw, 1.0f);
  float* again = nullptr;
  ASSERT_TRUE(node->GetFloatAddress("tx", &again));
  EXPECT_EQ(again, tx);
  EXPECT_FALSE(node->GetFloatAddress("quat", &again));
}

TEST(TransformNode, WorldMatrixRotatesThenTranslatesThenAppliesTheParent) {
  Held<TransformNode> parent(new TransformNode());
  Held<TransformNode> child(new TransformNode());
  parent->AddChild(child);
  parent->SetFloat("tx", 10.0f);
  child->SetFloat("rz", 1.5707963f);  // a quarter turn about Z
  child->SetFloat("ty", 1.0f);
  YORB::Ulka::Engine::Math::Matrix identity;
  identity.SetIdentity();
  parent->UpdateWorldMatrix(identity);
  child->UpdateWorldMatrix(identity);
  const auto& world = child->GetWorldMatrix();
  // The child's X axis turns into Y; its origin is (10, 1, 0).
  EXPECT_NEAR(world.m[0][0], 0.0f, 1e-6f);
  EXPECT_NEAR(std::abs(world.m[0][1]), 1.0f, 1e-6f);
  EXPECT_NEAR(world.m[3][0], 10.0f, 1e-5f);
  EXPECT_NEAR(world.m[3][1], 1.0f, 1e-5f);
}

// Records the names of visited nodes.
class NameVisitor : public IVisitor {
 public:
  int Visit(DagNode* node) override {
    names.push_back(node->GetName());
    return ITraverseFilter::kVisit;
  }
  std::vector<std::string> names;
};

class SkipNamed : public ITraverseFilter {
 public:
  explicit SkipNamed(const char* name) : name_(name) {}
  int Filter(DagNode* node) override { return std::strcmp(node->GetName(), name_) == 0 ? kSkip : kVisit; }

 private:
  const char* name_;
};

Held<DagNode> Named(const char* name) {
  Held<DagNode> node(new DagNode());
  node->SetName(name);
  return node;
}

TEST(Traverser, WalksPreOrderAndASkippedSubtreeStillLetsItsSiblingsBeVisited) {
  Held<DagNode> root = Named("root");
  Held<DagNode> a = Named("a");
  Held<DagNode> b = Named("b");
  root->AddChild(a);
  root->AddChild(b);
  a->AddChild(Named("a1"));
  b->AddChild(Named("b1"));
  Traverser traverser(32);
  NameVisitor all;
  traverser.Traverse(root.Get(), &all);
  EXPECT_EQ(all.names, (std::vector<std::string>{"root", "a", "a1", "b", "b1"}));
  NameVisitor some;
  SkipNamed skipA("a");
  traverser.Traverse(root.Get(), &some, &skipA);
  EXPECT_EQ(some.names, (std::vector<std::string>{"root", "b", "b1"}));
}

TEST(Traverser, TreesDeeperThanTheStackAreWalkedWhole) {
  Held<DagNode> root = Named("0");
  DagNode* tail = root.Get();
  for (int i = 1; i < 200; ++i) {
    // Every level has a pending sibling, so each level needs a stack entry.
    Held<DagNode> next = Named(std::to_string(i).c_str());
    tail->AddChild(next);
    tail->AddChild(Named("leaf"));
    tail = next.Get();
  }
  Traverser traverser(4);
  NameVisitor visitor;
  traverser.Traverse(root.Get(), &visitor);
  EXPECT_EQ(visitor.names.size(), 200u + 199u);
  EXPECT_GE(traverser.GetCapacity(), 199u);
}

}  // namespace
