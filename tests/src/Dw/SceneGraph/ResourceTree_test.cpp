#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/DependentResourceNode.h"
#include "src/Dw/SceneGraph/ElementIdResourceNode.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Dw;
using namespace YORB::Ulka::Engine::Dw::SceneGraph;
using namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using SceneGraphFiles::Bytes;

SceneGraphFiles::Id ToFileId(const ResourceUid& id) {
  SceneGraphFiles::Id out{};
  for (int i = 0; i < 16; ++i) out[i] = id.bytes[i];
  return out;
}

const ResourceUid kBonesId = ResourceUid::Set(0, 0, 0, 1);
const ResourceUid kPointsId = ResourceUid::Set(0, 0, 0, 2);
const ResourceUid kDepsId = ResourceUid::Set(0, 0, 0, 3);
const ResourceUid kAskerId = ResourceUid::Set(0, 0, 0, 4);
const ResourceUid kMarkerId = ResourceUid::Set(0, 0, 0, 9);
const ResourceUid kModelId = ResourceUid::Set(7, 7, 7, 7);
const ResourceUid kModelReplacement = ResourceUid::Set(8, 8, 8, 8);
constexpr std::uint32_t kRequestingType = MakeTypeCode("rqst");
constexpr std::uint32_t kModelType = MakeTypeCode("mdl");

// A node of another module: it asks for one model when asked.
class RequestingNode : public ResourceNode {
 public:
  explicit RequestingNode(const char* name) : ResourceNode(name) {}
  void RequestReferenceResources(IReferenceRequestListener* listener) override {
    listener->OnRequest(GetResourceId(), GetType(), kModelId, kModelType);
  }
};

class RequestingFactory : public ReferencedResourceNodeFactory {
 public:
  explicit RequestingFactory(int* deleted = nullptr) : deleted_(deleted) {}
  ~RequestingFactory() override {
    if (deleted_ != nullptr) ++*deleted_;
  }
  bool Create(ResourceNode** out, std::uint32_t type, const char* name, const void*, std::uint32_t,
              ResourceAllocationContext* context) override {
    RequestingNode* node = MakeNode<RequestingNode>(context, "Test.Requesting", name);
    if (node != nullptr) node->SetType(type);
    *out = node;
    return node != nullptr;
  }
  std::uint32_t GetNodeSize() const override { return sizeof(RequestingNode); }

 private:
  int* deleted_;
};

// A factory that makes nothing outside the counting pass.
class BrokenFactory : public ReferencedResourceNodeFactory {
 public:
  bool Create(ResourceNode** out, std::uint32_t, const char*, const void*, std::uint32_t,
              ResourceAllocationContext*) override {
    *out = nullptr;
    return false;
  }
  std::uint32_t GetNodeSize() const override { return 8; }
};

struct Request {
  ResourceUid from;
  std::uint32_t fromType;
  ResourceUid to;
  std::uint32_t toType;
};

class RecordingListener : public IReferenceRequestListener {
 public:
  bool OnRequest(const ResourceUid& from, std::uint32_t fromType, const ResourceUid& to,
                 std::uint32_t toType) override {
    requests.push_back(Request{from, fromType, to, toType});
    return true;
  }
  std::vector<Request> requests;
};

Bytes Skeleton() {
  SceneGraphFiles::SkeletonFileWriter writer;
  SceneGraphFiles::SkeletonRecord root;
  root.name = "Hips";
  SceneGraphFiles::SkeletonRecord spine;
  spine.name = "Spine";
  spine.parent = 0;
  writer.Add(root);
  writer.Add(spine);
  return writer.Build();
}

Bytes Nested() {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.SetRootType(MakeTypeCode("bin"));
  writer.Add("blob", MakeTypeCode("xyz"), SceneGraphFiles::IdFromText("blob"), Bytes{1, 2, 3});
  return writer.Build();
}

Bytes TestFile() {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.SetRootType(MakeTypeCode("pak"));
  writer.Add("chara/bones", kTypeSkeleton, ToFileId(kBonesId), Skeleton());
  SceneGraphFiles::Element hand;
  hand.joint = "Spine";
  hand.name = "hand";
  hand.position[1] = 2.0f;
  writer.Add("points", kTypeElementId, ToFileId(kPointsId),
             SceneGraphFiles::WriteElementIds({hand}, 3, false));
  SceneGraphFiles::Dependency dependency{ToFileId(kAskerId), kRequestingType, ToFileId(kModelId), kModelType};
  SceneGraphFiles::Remap remap{ToFileId(kModelId), ToFileId(kModelReplacement)};
  writer.Add("deps", kTypeDependency, ToFileId(kDepsId),
             SceneGraphFiles::WriteDependencyTable({dependency}, {remap}));
  writer.Add("pack\\sub/inner", kTypePackedBin, SceneGraphFiles::Id{}, Nested());
  writer.Add("mystery", MakeTypeCode("zzz"), SceneGraphFiles::IdFromText("mystery"), Bytes{4, 5});
  writer.Add("asker", kRequestingType, ToFileId(kAskerId), Bytes{0});
  writer.Add("nothing", MakeTypeCode("zzz"), SceneGraphFiles::Id{}, Bytes{});
  writer.Add("marker", MakeTypeCode("zzz"), ToFileId(kMarkerId), Bytes{});
  return writer.Build();
}

class ResourceTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = ResourceManager::GetInstance();
    ResourceFactory::RegisterNodeFactory(kRequestingType, new RequestingFactory());
  }
  void TearDown() override { ResourceManager::DestroyInstance(); }

  std::vector<DagNode*> Children(DagNode* node) {
    std::vector<DagNode*> out;
    for (DagNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) out.push_back(c);
    return out;
  }

  ResourceManager* manager_ = nullptr;
};

TEST_F(ResourceTreeTest, TwoPassPlacementBuildsTheWholeFileIntoOneBlock) {
  Bytes file = TestFile();
  Held<ResourceNode> owner(new ResourceNode("owner"));
  ResourcePool pool;
  ResourceNodesAllocator allocator(pool);
  pool.allocator = &allocator;
  pool.owner = owner.Get();
  ResourceAllocationContext context{&pool, 0};
  const ResourceUid fileId = ResourceUid::FromText("stage");

  // Counting pass: placeholders keep the shape, the pool adds up sizes.
  {
    ResourceLoader::ResourceData data(file.data(), file.size(), &context);
    ResourceRoot* counted = manager_->CreateTree(owner.Get(), fileId, data);
    ASSERT_NE(counted, nullptr);
    const auto children = Children(counted);
    ASSERT_EQ(children.size(), 7u);
    EXPECT_TRUE(IsExactly(children[0], ResourceNode::kType));  // the skeleton's placeholder
    EXPECT_STREQ(children[0]->GetName(), "bones");
    EXPECT_TRUE(IsExactly(children[3], ResourceRoot::kType));  // nested files are counted whole
    owner->RemoveChild(counted);
  }
  const std::uint32_t expected =
      RoundUpTo8(sizeof(SkeletonResourceNode)) + RoundUpTo8(sizeof(ElementIdResourceNode)) +
      RoundUpTo8(sizeof(DependentResourceNode)) + RoundUpTo8(sizeof(ResourceRoot)) +
      RoundUpTo8(sizeof(DefaultResourceNode)) * 3 + RoundUpTo8(sizeof(RequestingNode));
  ASSERT_EQ(pool.total, expected);

  // Placement pass.
  auto* block = static_cast<std::uint8_t*>(YORB::Ulka::Engine::Memory::AllocateFromCurrentSpace(
      pool.total, YORB::Ulka::Engine::Memory::AllocationTag{16, "Ulka.Engine.Fw.ResourceNodes"}));
  ASSERT_NE(block, nullptr);
  pool.base = pool.position = block;
  ResourceLoader::ResourceData data(file.data(), file.size(), &context);
  ResourceRoot* root = manager_->CreateTree(owner.Get(), fileId, data);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetNodeBlock(), block);
  EXPECT_EQ(pool.position - pool.base, static_cast<std::ptrdiff_t>(pool.total));
  EXPECT_EQ(root->GetType(), MakeTypeCode("pak"));
  EXPECT_STREQ(root->GetName(), "stage");
  EXPECT_FALSE(pool.Holds(root));

  const auto children = Children(root);
  ASSERT_EQ(children.size(), 7u);
  for (DagNode* child : children) {
    EXPECT_TRUE(pool.Holds(child));
    const std::uint32_t word = child->GetReferenceWord();
    EXPECT_EQ(word & ReferenceObject::kMemoryNotOwned, ReferenceObject::kMemoryNotOwned);
    EXPECT_EQ(word & ReferenceObject::kDestructOnly, ReferenceObject::kDestructOnly);
    EXPECT_EQ(word & ReferenceObject::kCountMask, 1u);
  }

  auto* bones = static_cast<SkeletonResourceNode*>(children[0]);
  ASSERT_TRUE(IsExactly(bones, SkeletonResourceNode::kType));
  EXPECT_STREQ(bones->GetName(), "bones");
  EXPECT_EQ(bones->GetResourceId(), kBonesId);
  EXPECT_EQ(bones->GetNameState(), ResourceNode::NameState::kRecord);
  EXPECT_EQ(bones->GetRecordCount(), 2u);

  auto* points = static_cast<ElementIdResourceNode*>(children[1]);
  ASSERT_TRUE(IsExactly(points, ElementIdResourceNode::kType));
  EXPECT_EQ(points->GetContainer()->Count(), 1u);
  EXPECT_STREQ(points->GetContainer()->GetJointName(0), "Spine");

  auto* deps = static_cast<DependentResourceNode*>(children[2]);
  ASSERT_TRUE(IsExactly(deps, DependentResourceNode::kType));
  EXPECT_TRUE(deps->IsTable());
  EXPECT_EQ(deps->GetDependencyCount(), 1u);
  EXPECT_EQ(deps->GetRemapCount(), 1u);

  auto* inner = static_cast<ResourceRoot*>(children[3]);
  ASSERT_TRUE(IsExactly(inner, ResourceRoot::kType));
  EXPECT_STREQ(inner->GetName(), "inner");
  EXPECT_EQ(inner->GetResourceId(), ResourceUid::FromText("inner"));
  EXPECT_EQ(inner->GetNameState(), ResourceNode::NameState::kIdText);
  EXPECT_EQ(inner->GetNodeBlock(), nullptr);
  const auto nested = Children(inner);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_TRUE(IsExactly(nested[0], DefaultResourceNode::kType));
  EXPECT_TRUE(pool.Holds(nested[0]));
  EXPECT_EQ(static_cast<ResourceNode*>(nested[0])->GetType(), MakeTypeCode("xyz"));

  auto* mystery = static_cast<DefaultResourceNode*>(children[4]);
  ASSERT_TRUE(IsExactly(mystery, DefaultResourceNode::kType));
  EXPECT_EQ(mystery->GetDataSize(), 2u);
  EXPECT_TRUE(mystery->HasData());
  EXPECT_EQ(mystery->GetNameState(), ResourceNode::NameState::kIdText);

  EXPECT_TRUE(IsExactly(children[5], RequestingNode::kType) || IsKindOf(children[5], ResourceNode::kType));
  EXPECT_STREQ(children[5]->GetName(), "asker");

  // Size 0 with a null id is left out; size 0 with an id is a default node.
  auto* marker = static_cast<DefaultResourceNode*>(children[6]);
  EXPECT_EQ(marker->GetResourceId(), kMarkerId);
  EXPECT_EQ(marker->GetDataSize(), 0u);
  EXPECT_FALSE(marker->HasData());
  EXPECT_EQ(root->FindChild(ResourceUid::FromText("nothing"), kTypeAny, true), nullptr);

  // Lookups over the whole tree.
  EXPECT_EQ(ResourceManager::FindRoot(owner.Get(), ResourceUid::FromText("inner")), inner);
  EXPECT_EQ(ResourceManager::FindNodes(owner.Get(), MakeTypeCode("zzz")).size(), 2u);

  // Dropping the root destroys the placed nodes in place and frees the block with it.
  EXPECT_TRUE(owner->RemoveChild(root));
  EXPECT_EQ(owner->GetFirstChild(), nullptr);
}

TEST_F(ResourceTreeTest, ReferenceRequestsAreRemappedExceptTheTablesOwn) {
  Bytes file = TestFile();
  ResourceLoader::ResourceData data(file.data(), file.size());
  Held<ResourceRoot> root(manager_->CreateTree(nullptr, ResourceUid::FromText("stage"), data));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetNodeBlock(), nullptr);
  RecordingListener listener;
  root->RequestReferenceResources(&listener);
  ASSERT_EQ(listener.requests.size(), 2u);
  // The table's own entry, unchanged.
  EXPECT_EQ(listener.requests[0].from, kAskerId);
  EXPECT_EQ(listener.requests[0].fromType, kRequestingType);
  EXPECT_EQ(listener.requests[0].to, kModelId);
  EXPECT_EQ(listener.requests[0].toType, kModelType);
  // The asking node's request, remapped.
  EXPECT_EQ(listener.requests[1].from, kAskerId);
  EXPECT_EQ(listener.requests[1].to, kModelReplacement);
}

TEST_F(ResourceTreeTest, AnEmptyDependencyTableReportsAndRemapsNothing) {
  const Bytes table = SceneGraphFiles::WriteDependencyTable({}, {});
  Held<DependentResourceNode> node(new DependentResourceNode("deps", kTypeDependency, table.data(),
                                                             static_cast<std::uint32_t>(table.size())));
  RecordingListener listener;
  node->RequestReferenceResources(&listener);
  EXPECT_TRUE(listener.requests.empty());
  ResourceUid out;
  EXPECT_FALSE(node->Remap(&out, kModelId));
  EXPECT_EQ(out, kModelId);
}

TEST_F(ResourceTreeTest, ADependencyTableWhoseCountsOverrunItsBytesIsEmpty) {
  SceneGraphFiles::Dependency dependency{ToFileId(kAskerId), 1, ToFileId(kModelId), 2};
  Bytes table = SceneGraphFiles::WriteDependencyTable({dependency, dependency}, {});
  table.resize(table.size() - 1);
  Held<DependentResourceNode> node(new DependentResourceNode("deps", kTypeDependency, table.data(),
                                                             static_cast<std::uint32_t>(table.size())));
  EXPECT_EQ(node->GetDependencyCount(), 0u);
  EXPECT_FALSE(node->IsTable());
  RecordingListener listener;
  node->RequestReferenceResources(&listener);
  EXPECT_TRUE(listener.requests.empty());
}

TEST_F(ResourceTreeTest, NamesLoseTheirDirectories) {
  Held<ResourceNode> node(
      manager_->CreateNodeCopy(nullptr, "a/b\\c/leaf", ResourceUid{}, MakeTypeCode("zzz"), "x", 1, nullptr));
  ASSERT_TRUE(node);
  EXPECT_STREQ(node->GetName(), "leaf");
}

TEST_F(ResourceTreeTest, RegisteringACodeAgainDeletesTheOldFactory) {
  int deleted = 0;
  ResourceFactory::RegisterNodeFactory(MakeTypeCode("tst"), new RequestingFactory(&deleted));
  ResourceFactory::RegisterNodeFactory(MakeTypeCode("tst"), new RequestingFactory(&deleted));
  EXPECT_EQ(deleted, 1);
  ResourceManager::DestroyInstance();
  EXPECT_EQ(deleted, 2);
  manager_ = ResourceManager::GetInstance();
  EXPECT_NE(manager_->GetFactory(kTypeSkeleton), nullptr);
  EXPECT_EQ(manager_->GetFactory(MakeTypeCode("tst")), nullptr);
}

TEST_F(ResourceTreeTest, AFactoryThatMakesNothingLeavesItsResourceOut) {
  ResourceFactory::RegisterNodeFactory(MakeTypeCode("brk"), new BrokenFactory());
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("broken", MakeTypeCode("brk"), SceneGraphFiles::IdFromText("broken"), Bytes{1});
  writer.Add("fine", MakeTypeCode("zzz"), SceneGraphFiles::IdFromText("fine"), Bytes{1});
  Bytes file = writer.Build();
  ResourceLoader::ResourceData data(file.data(), file.size());
  Held<ResourceRoot> root(manager_->CreateTree(nullptr, ResourceUid::FromText("f"), data));
  ASSERT_TRUE(root);
  ASSERT_NE(root->GetFirstChild(), nullptr);
  EXPECT_STREQ(root->GetFirstChild()->GetName(), "fine");
  EXPECT_EQ(root->GetFirstChild()->GetNextSibling(), nullptr);
}

TEST_F(ResourceTreeTest, AMalformedPackedResourceIsLeftOut) {
  Bytes nested = Nested();
  nested.resize(nested.size() - 3);
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("bad", kTypePackedBin, SceneGraphFiles::Id{}, nested);
  Bytes file = writer.Build();
  ResourceLoader::ResourceData data(file.data(), file.size());
  Held<ResourceRoot> root(manager_->CreateTree(nullptr, ResourceUid::FromText("f"), data));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(ResourceTreeTest, PackedFilesNestOnlyToALimit) {
  Bytes inner = Nested();
  for (int depth = 0; depth < PackedResourceNodeFactory::kMaxNesting + 4; ++depth) {
    SceneGraphFiles::ResourceFileWriter writer;
    writer.Add("level", kTypePackedBin, SceneGraphFiles::Id{}, inner);
    inner = writer.Build();
  }
  ResourceLoader::ResourceData data(inner.data(), inner.size());
  Held<ResourceRoot> root(manager_->CreateTree(nullptr, ResourceUid::FromText("f"), data));
  ASSERT_TRUE(root);
  int depth = 0;
  for (DagNode* node = root.Get(); node->GetFirstChild() != nullptr; node = node->GetFirstChild()) ++depth;
  EXPECT_EQ(depth, PackedResourceNodeFactory::kMaxNesting);
  EXPECT_EQ(manager_->GetNesting(), 0);
}

}  // namespace

namespace {

// A file source that answers "loaded" only after a few polls.
class SlowSource : public IResourceFileSource {
 public:
  explicit SlowSource(Bytes bytes) : bytes_(std::move(bytes)) {}
  bool Request(const ResourceUid& fileId) override {
    requested = fileId;
    return true;
  }
  bool IsLoaded() override { return ++polls >= 3; }
  void* GetData() override { return bytes_.empty() ? nullptr : bytes_.data(); }
  std::size_t GetSize() override { return bytes_.size(); }
  void Free() override { ++frees; }
  ResourceUid requested;
  int polls = 0;
  int frees = 0;

 private:
  Bytes bytes_;
};

TEST_F(ResourceTreeTest, LoadTreeWaitsForTheSourceAndLetsTheBytesGo) {
  SlowSource source(Nested());
  Held<ResourceRoot> root(manager_->LoadTree(nullptr, ResourceUid::FromText("pack"), source));
  ASSERT_TRUE(root);
  EXPECT_EQ(source.requested, ResourceUid::FromText("pack"));
  EXPECT_EQ(source.polls, 3);
  EXPECT_EQ(source.frees, 1);
  ASSERT_NE(root->GetFirstChild(), nullptr);
  EXPECT_STREQ(root->GetFirstChild()->GetName(), "blob");

  SlowSource failed{Bytes{}};
  EXPECT_EQ(manager_->LoadTree(nullptr, ResourceUid::FromText("gone"), failed), nullptr);
  EXPECT_EQ(failed.frees, 1);
}

}  // namespace
