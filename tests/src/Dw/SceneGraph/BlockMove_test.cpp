#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeHandle.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/DependentResourceNode.h"
#include "src/Dw/SceneGraph/ElementIdResourceNode.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

using namespace YORB::Ulka::Engine::Dw;
using namespace YORB::Ulka::Engine::Dw::SceneGraph;
using namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using SceneGraphFiles::Bytes;
using SceneGraphTest::FakeHandle;

Bytes File() {
  SceneGraphFiles::SkeletonFileWriter skeleton;
  SceneGraphFiles::SkeletonRecord hips;
  hips.name = "Hips";
  hips.translation[1] = 1.5f;
  skeleton.Add(hips);
  SceneGraphFiles::Element hand;
  hand.joint = "Hips";
  hand.name = "hand";
  SceneGraphFiles::Dependency dependency{SceneGraphFiles::IdFromText("a"), 1,
                                         SceneGraphFiles::IdFromText("b"), 2};

  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("bones", kTypeSkeleton, SceneGraphFiles::IdFromText("bones"), skeleton.Build());
  writer.Add("points", kTypeElementId, SceneGraphFiles::IdFromText("points"),
             SceneGraphFiles::WriteElementIds({hand}, 3, false));
  writer.Add("deps", kTypeDependency, SceneGraphFiles::IdFromText("deps"),
             SceneGraphFiles::WriteDependencyTable({dependency}, {}));
  writer.Add("raw", SceneGraphFiles::TypeCode("zzz"), SceneGraphFiles::IdFromText("raw"), Bytes{0x11, 0x22});
  return writer.Build();
}

class CountingListener : public IReferenceRequestListener {
 public:
  bool OnRequest(const ResourceUid&, std::uint32_t, const ResourceUid& to, std::uint32_t) override {
    last = to;
    ++count;
    return true;
  }
  ResourceUid last;
  int count = 0;
};

class BlockMoveTest : public ::testing::Test {
 protected:
  void TearDown() override { ResourceManager::DestroyInstance(); }
};

TEST_F(BlockMoveTest, MovingTheFileBlockRepointsEveryNodeBuiltOnIt) {
  FakeHandle file(File());
  ResourceLoader::ResourceData data(&file, nullptr);
  ASSERT_TRUE(data.IsValid());
  ASSERT_NE(data.GetHandle(0), nullptr);
  Held<ResourceRoot> root(
      ResourceManager::GetInstance()->CreateTree(nullptr, ResourceUid::FromText("f"), data));
  ASSERT_TRUE(root);

  auto* bones = static_cast<SkeletonResourceNode*>(root->FindChildByType(kTypeSkeleton, true));
  auto* points = static_cast<ElementIdResourceNode*>(root->FindChildByType(kTypeElementId, true));
  auto* deps = static_cast<DependentResourceNode*>(root->FindChildByType(kTypeDependency, true));
  auto* raw =
      static_cast<DefaultResourceNode*>(root->FindChildByType(SceneGraphFiles::TypeCode("zzz"), true));
  ASSERT_TRUE(bones && points && deps && raw);
  // Nodes work on the file's own bytes: no copies.
  EXPECT_EQ(points->GetDataHandle(), data.GetHandle(1));
  EXPECT_FALSE(raw->IsDataOwned());
  ResourceLoader::HierarchyDataContainer* hierarchy = bones->GetHierarchyData();
  ASSERT_EQ(hierarchy->GetRecordCount(), 1u);

  file.Move();

  ASSERT_TRUE(hierarchy->Select(0));
  EXPECT_STREQ(hierarchy->GetName(), "Hips");
  EXPECT_FLOAT_EQ(hierarchy->GetTranslateY(), 1.5f);
  EXPECT_STREQ(points->GetContainer()->GetJointName(0), "Hips");
  EXPECT_EQ(points->GetContainer()->Find("hand"), 0u);
  EXPECT_EQ(static_cast<const std::uint8_t*>(raw->GetDataHandle()->Address())[1], 0x22);
  raw->LockData();
  EXPECT_EQ(file.locks, 0);  // the lock went to the resource's own sub-handle
  raw->UnlockData();
  CountingListener listener;
  deps->RequestReferenceResources(&listener);
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.last, ResourceUid::FromText("b"));

  // A released block is forgotten: nothing keeps pointing at its bytes.
  file.Release();
  EXPECT_EQ(points->GetDataHandle(), nullptr);
  EXPECT_EQ(points->GetContainer()->Count(), 0u);
  EXPECT_EQ(bones->GetDataHandle(), nullptr);
  EXPECT_EQ(hierarchy->GetRecordCount(), 0u);
}

TEST_F(BlockMoveTest, NodesStopListeningWhenTheyGo) {
  const Bytes bytes = SceneGraphFiles::WriteElementIds({}, 3, false);
  FakeHandle handle(bytes);
  {
    Held<ElementIdResourceNode> node(
        new ElementIdResourceNode("e", kTypeElementId, &handle, static_cast<std::uint32_t>(bytes.size())));
    EXPECT_EQ(handle.ListenerCount(), 1u);
  }
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

}  // namespace
