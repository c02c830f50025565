#include "src/Fw/SceneObject/PhysicsResourceNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
using SO::Controllers::PhysicsResourceNode;
using Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

TEST(PhysicsResourceNode, CopiesItsBytesOrNoneForSizeZero) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
  PhysicsResourceNode copy("body", PhysicsResourceNode::kTypeCode, bytes.data(), 5);
  ASSERT_NE(copy.GetData(), nullptr);
  EXPECT_NE(copy.GetData(), bytes.data());
  EXPECT_EQ(static_cast<const std::uint8_t*>(copy.GetData())[4], 5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.GetData()) % PhysicsResourceNode::kDataAlignment, 0u);
  EXPECT_EQ(copy.ToAddress(12), 12u);  // no handle: offsets stay as they are

  PhysicsResourceNode empty("none", PhysicsResourceNode::kTypeCode, bytes.data(), 0);
  EXPECT_EQ(empty.GetData(), nullptr);
}

// Blocks no node holds never move: the fallback hands every pointer back as
// it came, through one shared instance.
TEST(PhysicsResourceNode, TheDefaultCompactionMemoryKeepsPointersAsTheyAre) {
  auto& memory = SO::Controllers::DefaultCompactionMemory::Instance();
  EXPECT_EQ(&memory, &SO::Controllers::DefaultCompactionMemory::Instance());
  const std::vector<std::uint8_t> bytes(8, 1);
  const auto address = reinterpret_cast<std::uintptr_t>(bytes.data());
  const SO::Controllers::ICompactionMemory& asInterface = memory;
  EXPECT_EQ(asInterface.ToAddress(asInterface.ToOffset(address)), address);
  EXPECT_EQ(asInterface.ToOffset(address), address);
}

TEST(PhysicsResourceNode, FollowsABorrowedBlockThatMoves) {
  SceneGraphTest::FakeHandle handle(std::vector<std::uint8_t>(64, 7));
  {
    PhysicsResourceNode node("body", PhysicsResourceNode::kTypeCode, &handle, 64);
    EXPECT_TRUE(node.IsBorrowed());
    EXPECT_EQ(node.GetData(), handle.Address());
    const std::uintptr_t inside = reinterpret_cast<std::uintptr_t>(handle.Address()) + 10;
    const std::uintptr_t offset = node.ToOffset(inside);
    EXPECT_EQ(offset, 10u);
    handle.Move();
    EXPECT_EQ(node.GetData(), handle.Address());
    const std::uintptr_t moved = node.ToAddress(offset);
    EXPECT_EQ(moved, reinterpret_cast<std::uintptr_t>(handle.Address()) + 10);
    EXPECT_EQ(node.ToAddress(node.ToOffset(moved)), moved);
  }
  // The handle outlives the node, and the node no longer listens.
  EXPECT_NE(handle.Address(), nullptr);
  handle.Move();
}

TEST(PhysicsResourceNode, TheSceneGraphBuildsPhysicsTags) {
  SO::ResourceSceneGraph graph;
  const auto bytes = ResourceWrapFiles::WriteTaggedContainer("PH B", {9, 9, 9});
  SO::ResourceNode* node = graph.CreateResourceNodeByName("ragdoll", bytes.data(),
                                                          static_cast<std::uint32_t>(bytes.size()), nullptr);
  ASSERT_NE(node, nullptr) << SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
  EXPECT_EQ(node->GetType(), PhysicsResourceNode::kTypeCode);
  ASSERT_TRUE(YORB::Ulka::Engine::Dw::SceneGraph::IsKindOf(node, PhysicsResourceNode::kType));
  EXPECT_EQ(static_cast<PhysicsResourceNode*>(node)->GetSize(), bytes.size());
}

}  // namespace
