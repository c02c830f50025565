#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Resource/ResourceNodeFactories.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceFileRoot.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Application::Scene::NodeIdFromName;
using Application::Scene::TalmereResourceFileRoot;
using Application::Scene::TalmereResourceSceneGraph;
namespace Type = Application::Scene::ResourceType;
using Res::ResourceNode;
using Res::ResourceUid;

// A node that writes its name into a log when it goes.
class LoggedNode : public ResourceNode {
 public:
  LoggedNode(const char* name, std::uint32_t type, std::vector<std::string>* log) : log_(log) {
    SetResourceId(NodeIdFromName(name));
    SetType(type);
    SetName(name);
  }
  ~LoggedNode() override {
    if (log_ != nullptr) log_->push_back(GetName());
  }

 private:
  std::vector<std::string>* log_;
};

LoggedNode* AddNode(ResourceNode* parent, const char* name, std::uint32_t type,
                    std::vector<std::string>* log = nullptr) {
  auto* node = new LoggedNode(name, type, log);
  parent->AddChild(node);
  return node;
}

ResourceWrapFiles::Bytes TreeFile() {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("first.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("first"), {1, 2, 3});
  return writer.Build();
}

constexpr std::uint32_t kMesh = Res::MakeTypeCode("mdl");

TEST(TalmereResourceSceneGraph, MakesFourteenNamedRootsBesideItsOwnRoot) {
  TalmereResourceSceneGraph graph;
  const char* names[] = {"CommonRoot",    "BgCommonRoot",   "BgPlateRoot",  "BgObjRoot",    "BgMigaRoot",
                         "BgPhysicsRoot", "BgTextureRoot",  "BgPrtRoot",    "BgEffectRoot", "BgSchedulerRoot",
                         "BgSoundRoot",   "LayoutToolRoot", "VfxGraphRoot", "VfxUIRoot"};
  for (std::size_t i = 0; i < TalmereResourceSceneGraph::kRootCount; ++i) {
    Res::ResourceRoot* root = graph.GetNamedRoot(static_cast<TalmereResourceSceneGraph::Root>(i));
    ASSERT_NE(root, nullptr) << names[i];
    EXPECT_STREQ(root->GetName(), names[i]);
    EXPECT_EQ(root->GetType(), Type::kResourceRoot);
    EXPECT_EQ(root->GetParent(), nullptr) << "roots stand on their own";
    EXPECT_EQ(root->GetReferenceCount(), 1u);
  }
  EXPECT_EQ(graph.GetTextureRoot(), graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kBgTexture));
  EXPECT_EQ(graph.GetSchedulerRoot(), graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kBgScheduler));
}

TEST(TalmereResourceSceneGraph, DirectChildSearchesFallBackToTheCommonRoot) {
  TalmereResourceSceneGraph graph;
  ResourceNode* start = AddNode(graph.GetRoot(), "start", kMesh);
  AddNode(start, "deep", kMesh)->AddChild(new LoggedNode("deeper", kMesh, nullptr));
  ResourceNode* common = AddNode(graph.GetCommonRoot(), "shared", kMesh);
  ResourceNode* commonDeep = AddNode(common, "deep", kMesh);

  EXPECT_NE(graph.FindNode(NodeIdFromName("deep"), kMesh, start), nullptr);
  EXPECT_EQ(graph.FindNode(NodeIdFromName("deeper"), kMesh, start), nullptr)
      << "grandchildren are not searched";
  EXPECT_EQ(graph.FindNode(NodeIdFromName("shared"), kMesh, start), common) << "common root fallback";
  EXPECT_EQ(graph.FindNodeFromRoot(NodeIdFromName("start"), kMesh), start);
  EXPECT_EQ(graph.FindNode(NodeIdFromName("start"), Type::kTextureBlock, nullptr), nullptr) << "type counts";
  EXPECT_EQ(graph.FindChildByName("shared", nullptr), common);
  EXPECT_EQ(graph.FindChildByName("nothing", nullptr), nullptr);
  EXPECT_EQ(graph.FindInCommon(NodeIdFromName("deep"), kMesh), commonDeep);
  EXPECT_EQ(graph.FindChildOfCommon(NodeIdFromName("deep"), kMesh), nullptr);
  EXPECT_EQ(graph.FindTypeChildOfCommon(kMesh), common);
  EXPECT_EQ(graph.FindTypeInCommon(kMesh), common);
}

TEST(TalmereResourceSceneGraph, TheForwardedSearchTriesEffectRootThenCommonThenGraphRoot) {
  TalmereResourceSceneGraph graph;
  const ResourceUid id = NodeIdFromName("fx");
  ResourceNode* inRoot = AddNode(AddNode(graph.GetRoot(), "file", Type::kFileRoot), "fx", Type::kEffect);
  EXPECT_EQ(graph.FindResource(id, Type::kEffect), inRoot);
  ResourceNode* inCommon = AddNode(graph.GetCommonRoot(), "fx", Type::kEffect);
  EXPECT_EQ(graph.FindResource(id, Type::kEffect), inCommon);
  ResourceNode* inEffects =
      AddNode(graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kBgEffect), "fx", Type::kEffect);
  EXPECT_EQ(graph.FindResource(id, Type::kEffect), inEffects);
  EXPECT_EQ(graph.FindResource(id, Type::kEffectLeaf), nullptr);
}

TEST(TalmereResourceSceneGraph, MaskedSearchesStayInsideTheFileTheyStartIn) {
  TalmereResourceSceneGraph graph;
  TalmereResourceFileRoot* file = graph.CreateFileRoot("file.bin", nullptr);
  ASSERT_NE(file, nullptr);
  ResourceNode* a = AddNode(file, "a", kMesh);
  ResourceNode* aLeaf = AddNode(a, "leaf", Type::kEffectLeaf);
  ResourceNode* b = AddNode(a, "b", kMesh);
  ResourceNode* bLeaf = AddNode(b, "leaf2", Type::kEffectLeaf);
  AddNode(file, "sibling", Type::kEffectLeaf);
  AddNode(graph.GetRoot(), "outside", Type::kEffectLeaf);

  // From b's leaf upward: its own subtree, then each ancestor's below the
  // file root; the file root's own children are not searched from below.
  EXPECT_EQ(graph.FindUpward(NodeIdFromName("leaf"), Type::kEffectLeaf, bLeaf, nullptr, nullptr), aLeaf);
  EXPECT_EQ(graph.FindUpward(NodeIdFromName("sibling"), Type::kEffectLeaf, bLeaf, nullptr, nullptr), nullptr);
  EXPECT_NE(graph.FindUpward(NodeIdFromName("sibling"), Type::kEffectLeaf, file, nullptr, nullptr), nullptr)
      << "started on the file root: its whole subtree";
  EXPECT_EQ(graph.FindUpward(NodeIdFromName("outside"), Type::kEffectLeaf, bLeaf, nullptr, nullptr), nullptr);
  EXPECT_EQ(graph.FindUpward(NodeIdFromName("leaf"), Type::kEffectLeaf, file, b, nullptr), nullptr)
      << "a file root with a skip answers at once";
  // An all-zero mask matches every id: the first node of the type, children first.
  const ResourceUid anyId{};
  EXPECT_EQ(graph.FindInSubtree(NodeIdFromName("zzz"), Type::kEffectLeaf, file, &anyId), aLeaf);
  EXPECT_EQ(graph.FindInSubtreeExcept(anyId, Type::kEffectLeaf, a, b, &anyId), aLeaf);
  EXPECT_EQ(graph.FindInSubtree(anyId, Type::kEffectLeaf, b, &anyId), bLeaf);
  EXPECT_EQ(TalmereResourceSceneGraph::WalkToFileRoot(bLeaf), file);
  EXPECT_EQ(TalmereResourceSceneGraph::WalkToFileRoot(graph.GetRoot()), nullptr);
  file->Release();
}

TEST(TalmereResourceSceneGraph, TxbSearchAndStatisticsCountWhatTheyShould) {
  TalmereResourceSceneGraph graph;
  ResourceNode* top = AddNode(graph.GetRoot(), "top", kMesh);
  EXPECT_FALSE(TalmereResourceSceneGraph::ContainsTxbNode(top));
  AddNode(AddNode(AddNode(top, "c", kMesh), "g", kMesh), "tex", Type::kTextureBlock);
  EXPECT_TRUE(TalmereResourceSceneGraph::ContainsTxbNode(top)) << "great-grandchild";
  EXPECT_FALSE(TalmereResourceSceneGraph::ContainsTxbNode(nullptr));

  auto sized = [](ResourceNode* node, std::uint32_t size) {
    node->SetDataSize(size);
    return node;
  };
  sized(AddNode(graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kBgPlate), "p", kMesh), 100);
  sized(AddNode(graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kLayoutTool), "l", kMesh), 20);
  sized(AddNode(graph.GetNamedRoot(TalmereResourceSceneGraph::Root::kBgExtra), "x", kMesh), 5000);
  ResourceNode* common = sized(AddNode(graph.GetCommonRoot(), "c1", kMesh), 7);
  sized(AddNode(common, "below", kMesh), 1000);  // depth 2 does not count
  AddNode(graph.GetCommonRoot(), "empty", kMesh);
  EXPECT_EQ(graph.GetBackgroundMemory(), 120u) << "the extra root is left out";
  const TalmereResourceSceneGraph::Statistics common_stats =
      TalmereResourceSceneGraph::DumpTree(graph.GetCommonRoot());
  EXPECT_EQ(common_stats.total, 7u);
  EXPECT_EQ(common_stats.count, 1u);
  EXPECT_EQ(graph.GetCommonMemory(), 7u);
}

TEST(TalmereResourceSceneGraph, AFileBuildsBelowItsFileRootAndAFailedBuildLeavesNothing) {
  TalmereResourceSceneGraph graph;
  const auto file = ResourceWrapFiles::WrapPwib(TreeFile(), {});
  ResourceNode* root = graph.CreateFromData("/data/a.bin", "/data/a.bin", file.data(),
                                            static_cast<std::uint32_t>(file.size()), nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetType(), Type::kFileRoot);
  EXPECT_STREQ(root->GetName(), "/data/a.bin");
  EXPECT_EQ(root->GetResourceId(), NodeIdFromName("/data/a.bin"));
  EXPECT_EQ(root->GetParent(), graph.GetRoot());
  EXPECT_NE(root->GetFirstChild(), nullptr);
  EXPECT_EQ(root->GetReferenceCount(), 2u) << "the caller's and the parent's";
  EXPECT_EQ(graph.GetRootMemory(), file.size());
  graph.ReleaseNode(root);
  EXPECT_EQ(graph.GetRoot()->GetFirstChild(), nullptr);
  root->Release();

  const std::uint8_t junk[] = {'J', 'U', 'N', 'K', 0, 1, 2, 3};
  EXPECT_EQ(graph.CreateFromData("junk", "junk", junk, sizeof junk, graph.GetCommonRoot()), nullptr);
  EXPECT_EQ(graph.GetCommonRoot()->GetFirstChild(), nullptr) << "no half-built file stays";
}

TEST(TalmereResourceFileRoot, TeardownReleasesInstancesThenLeavesThenEffectsAndSkipsHeldNodes) {
  std::vector<std::string> log;
  TalmereResourceSceneGraph graph;
  TalmereResourceFileRoot* file = graph.CreateFileRoot("effects", nullptr);
  ASSERT_NE(file, nullptr);
  // Tree order: effect, its leaf, a leaf instance.
  ResourceNode* effect = AddNode(file, "effect", Type::kEffect, &log);
  AddNode(effect, "leaf", Type::kEffectLeaf, &log);
  AddNode(file, "instance", Type::kEffectLeafInstance, &log);
  // A leaf an actor also holds, with an instance below it: neither goes early.
  ResourceNode* held = AddNode(file, "held leaf", Type::kEffectLeaf, &log);
  AddNode(held, "held instance", Type::kEffectLeafInstance, &log);
  held->AddRef();

  graph.ReleaseNode(file);
  file->Release();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "instance");
  EXPECT_EQ(log[1], "leaf");
  EXPECT_EQ(log[2], "effect");
  EXPECT_EQ(log.size(), 3u) << "the held leaf and its instance stay";
  EXPECT_EQ(held->GetReferenceCount(), 1u);
  EXPECT_EQ(held->GetParent(), nullptr);
  held->Release();
  EXPECT_EQ(log.size(), 5u);
}

TEST(ResourceNodeFactories, RegistersThePackedTagsAndLeavesTheEffectTagsForTheEffectsAdapter) {
  EXPECT_EQ(Application::Scene::RegisterResourceNodeFactories(),
            Application::Scene::kRegisteredNodeFactoryCount);
  Res::ResourceManager* manager = Res::ResourceManager::GetInstance();
  for (std::uint32_t tag : {Type::kPackedEffect, Type::kPackedLeaf, Type::kPackedLeafInstance})
    EXPECT_NE(dynamic_cast<Res::PackedResourceNodeFactory*>(manager->GetFactory(tag)), nullptr);
  for (std::uint32_t tag : {Type::kEffectTexture, Type::kEffectModel, Type::kEffect, Type::kEffectLeaf,
                            Type::kEffectLeafInstance})
    EXPECT_EQ(manager->GetFactory(tag), nullptr);
}

}  // namespace
