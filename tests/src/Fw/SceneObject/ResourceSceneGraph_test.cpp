#include "src/Fw/SceneObject/ResourceSceneGraph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Bytes = ResourceWrapFiles::Bytes;
using Failure = SO::ResourceSceneGraph::Failure;

constexpr std::uint32_t kSoundType = 0x73736366;  // what the tags "SSCF" and "Sscf" name

Res::ResourceUid Uid(const SceneGraphFiles::Id& id) {
  Res::ResourceUid out;
  std::memcpy(out.bytes, id.data(), id.size());
  return out;
}

Bytes Payload(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A resource file with two resources, written by the project's own writer.
Bytes TreeFile() {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("first.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("first"),
             Payload("one"));
  writer.Add("second.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("second"),
             Payload("two bytes and more"));
  return writer.Build();
}

class ResourceSceneGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Res::ResourceManager::GetInstance()->GetRegistry().Register(kSoundType,
                                                                new Res::DefaultResourceNodeFactory());
  }
  void TearDown() override {
    Res::ResourceManager::GetInstance()->GetRegistry().Register(kSoundType, nullptr);
  }

  SO::ResourceNode* Build(const Bytes& bytes, const char* name = "file") {
    return graph.CreateResourceNodeCopy(Res::ResourceUid::FromText(name), name, bytes.data(),
                                        static_cast<std::uint32_t>(bytes.size()), nullptr, nullptr);
  }

  SO::ResourceSceneGraph graph;
};

TEST_F(ResourceSceneGraphTest, BuildsAResourceTreeUnderTheRoot) {
  ASSERT_STREQ(graph.GetRoot()->GetName(), "Root");
  const Bytes file = TreeFile();
  SO::ResourceNode* tree = Build(file, "level01");
  ASSERT_NE(tree, nullptr) << SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
  EXPECT_TRUE(YORB::Ulka::Engine::Dw::SceneGraph::IsKindOf(tree, Res::ResourceRoot::kType));
  EXPECT_EQ(tree->GetParent(), graph.GetRoot());
  EXPECT_EQ(tree->GetDataSize(), file.size());
  EXPECT_EQ(tree->GetResourceId(), Res::ResourceUid::FromText("level01"));

  SO::ResourceNode* second =
      tree->FindChild(Uid(SceneGraphFiles::IdFromText("second")), SceneGraphFiles::TypeCode("dat"), true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetDataSize(), 18u);

  // Lookups from the root see direct children only.
  EXPECT_EQ(graph.FindChildResource(Res::ResourceUid::FromText("level01"), Res::kTypeAny, nullptr), tree);
  EXPECT_EQ(graph.FindChildResource(Uid(SceneGraphFiles::IdFromText("second")), Res::kTypeAny, nullptr),
            nullptr);

  graph.DetachResourceNode(tree);
  EXPECT_EQ(graph.GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(ResourceSceneGraphTest, UnwrapsPwibAndKeepsTheSecondSectionForTheBuild) {
  const Bytes wrapped = ResourceWrapFiles::WrapPwib(TreeFile(), Payload("side data"));
  SO::ResourceNodeFactoryArg arg;
  SO::ResourceNode* node = nullptr;
  EXPECT_EQ(graph.CreateResourceNode(&node, Res::ResourceUid::FromText("wrapped"), "wrapped", wrapped.data(),
                                     static_cast<std::uint32_t>(wrapped.size()), nullptr, &arg),
            SO::ResourceAsyncType::kExists);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->GetFirstChild(), nullptr);
  EXPECT_EQ(arg.direct, 1);

  // An empty second section gives no secondary data, and a single tagged
  // resource inside a wrapper becomes one node of its type.
  const Bytes single =
      ResourceWrapFiles::WrapPwib(ResourceWrapFiles::WriteTaggedContainer("SSCF", Payload("pcm")), {});
  SO::ResourceNode* sound = Build(single, "voice");
  ASSERT_NE(sound, nullptr) << SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
  EXPECT_EQ(sound->GetType(), kSoundType);
  EXPECT_EQ(graph.FindChildByName("voice", nullptr), sound);
}

TEST_F(ResourceSceneGraphTest, TagsBecomeTypeCodes) {
  struct Case {
    const char* tag;
    std::uint32_t code;
  };
  const Case cases[] = {{"SSCF", 0x73736366}, {"Sscf", 0x73736366},  {"PH B", 0x00706862},
                        {"VTEX", 0x76746578}, {"LYB\0", 0x006C7962}, {"a1_Z", 0x61315F7A}};
  for (const Case& c : cases) {
    EXPECT_EQ(SO::ResourceSceneGraph::TypeCodeFromTag(reinterpret_cast<const std::uint8_t*>(c.tag)), c.code)
        << c.tag;
  }
  // Both spellings reach the same factory.
  ASSERT_NE(Build(ResourceWrapFiles::WriteTaggedContainer("Sscf", Payload("x")), "a"), nullptr);
  ASSERT_NE(Build(ResourceWrapFiles::WriteTaggedContainer("SSCF", Payload("x")), "b"), nullptr);
}

TEST_F(ResourceSceneGraphTest, EmptyDataMakesAnEmptyNamedNode) {
  SO::ResourceNode* node = graph.CreateResourceNodeByName("an_unusually_long_name", nullptr, 0, nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), "an_unusually_long_name");
  EXPECT_EQ(node->GetResourceId(), Res::ResourceUid::FromText("sually_long_name"));
  EXPECT_EQ(std::memcmp(node->GetResourceId().bytes, "ually_long_name", 15), 0);
}

TEST_F(ResourceSceneGraphTest, MalformedDataFailsWithItsReason) {
  const Bytes tree = TreeFile();
  const Bytes wrapped = ResourceWrapFiles::WrapPwib(tree, Payload("tail"));

  Bytes totalTooLarge = wrapped;
  ResourceWrapFiles::PutBig32(totalTooLarge, ResourceWrapFiles::kTotalSizeField,
                              static_cast<std::uint32_t>(wrapped.size() + 1));
  Bytes mainInHeader = wrapped;
  ResourceWrapFiles::PutBig32(mainInHeader, ResourceWrapFiles::kMainOffsetField, 8);
  Bytes sectionsSwapped = wrapped;
  ResourceWrapFiles::PutBig32(sectionsSwapped, ResourceWrapFiles::kSecondOffsetField, 12);
  Bytes hugeOffset = wrapped;
  ResourceWrapFiles::PutBig32(hugeOffset, ResourceWrapFiles::kSecondOffsetField, 0xFFFFFFF0u);
  Bytes cutTree(tree.begin(), tree.begin() + static_cast<std::ptrdiff_t>(tree.size() / 2));
  Bytes badEntry = tree;
  badEntry[SceneGraphFiles::ResourceFileWriter::kEntryTable + 4] = 0xFF;  // an offset far outside
  badEntry[SceneGraphFiles::ResourceFileWriter::kEntryTable + 5] = 0xFF;
  badEntry[SceneGraphFiles::ResourceFileWriter::kEntryTable + 6] = 0xFF;

  struct Case {
    const char* what;
    Bytes bytes;
    Failure failure;
  };
  const Case cases[] = {
      {"wrapper header cut", Bytes(wrapped.begin(), wrapped.begin() + 10), Failure::kWrapperTruncated},
      {"wrapper shorter than its size", totalTooLarge, Failure::kWrapperTruncated},
      {"main section inside the header", mainInHeader, Failure::kWrapperSections},
      {"second section before the main one", sectionsSwapped, Failure::kWrapperSections},
      {"second section past the end", hugeOffset, Failure::kWrapperSections},
      {"tree cut in half", cutTree, Failure::kTreeMalformed},
      {"tree entry outside the file", badEntry, Failure::kTreeMalformed},
      {"container without tag", Payload("KVDBRE"), Failure::kContainerTooShort},
      {"unknown tag", ResourceWrapFiles::WriteTaggedContainer("ZZZZ", Payload("x")), Failure::kNoFactory},
      {"not a container", Payload("just some text"), Failure::kNotRecognised},
  };
  for (const Case& c : cases) {
    SO::ResourceNode* out = nullptr;
    EXPECT_EQ(graph.CreateResourceNode(&out, Res::ResourceUid::FromText("bad"), "bad", c.bytes.data(),
                                       static_cast<std::uint32_t>(c.bytes.size()), nullptr, nullptr),
              SO::ResourceAsyncType::kNotYet)
        << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
    EXPECT_EQ(graph.GetLastFailure(), c.failure) << c.what;
  }
  EXPECT_EQ(graph.GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(ResourceSceneGraphTest, EveryPrefixOfAWrappedTreeFailsCleanly) {
  const Bytes wrapped = ResourceWrapFiles::WrapPwib(TreeFile(), Payload("tail"));
  for (std::size_t n = 1; n < wrapped.size(); ++n) {
    // Exact block: the sanitizer builds see any read past it.
    std::vector<std::uint8_t> prefix(wrapped.begin(), wrapped.begin() + static_cast<std::ptrdiff_t>(n));
    SO::ResourceNode* out = nullptr;
    const auto result =
        graph.CreateResourceNode(&out, Res::ResourceUid::FromText("cut"), "cut", prefix.data(),
                                 static_cast<std::uint32_t>(n), nullptr, nullptr);
    // The size field still names the whole wrapper, so every cut is seen.
    EXPECT_EQ(result, SO::ResourceAsyncType::kNotYet) << n;
  }
  EXPECT_EQ(graph.GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(ResourceSceneGraphTest, WithAnArgumentRecordATreesNodesShareOneBlockOwnedByItsRoot) {
  const Bytes file = TreeFile();
  SO::ResourceNodeFactoryArg arg;
  SO::ResourceNode* node = nullptr;
  ASSERT_EQ(graph.CreateResourceNode(&node, Res::ResourceUid::FromText("pooled"), "pooled", file.data(),
                                     static_cast<std::uint32_t>(file.size()), nullptr, &arg),
            SO::ResourceAsyncType::kExists);
  ASSERT_TRUE(YORB::Ulka::Engine::Dw::SceneGraph::IsKindOf(node, Res::ResourceRoot::kType));
  auto* root = static_cast<Res::ResourceRoot*>(node);
  ASSERT_NE(root->GetNodeBlock(), nullptr);
  const auto* block = static_cast<const std::uint8_t*>(root->GetNodeBlock());
  int inBlock = 0;
  for (auto* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(child);
    EXPECT_GE(at, block);
    ++inBlock;
  }
  EXPECT_EQ(inBlock, 2);  // both resources, no leftovers of the counting build
  EXPECT_EQ(root->GetFirstChild()->GetNextSibling()->GetNextSibling(), nullptr);
  SO::ResourceNode* second =
      root->FindChild(Uid(SceneGraphFiles::IdFromText("second")), SceneGraphFiles::TypeCode("dat"), true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetDataSize(), 18u);
  graph.DetachResourceNode(root);  // the root frees the block with its nodes (AddressSanitizer checks)
}

// The request protocol over the asynchronous manager: the first call builds
// and answers "not yet", later calls answer the node once the manager has
// completed the request.
TEST_F(ResourceSceneGraphTest, AnAsynchronousRequestGivesItsNodeOnceTheManagerIsDone) {
  EXPECT_EQ(graph.CreateAsyncRequest(Res::ResourceUid::FromText("x")), 0);  // no manager
  YORB::Ulka::Engine::Dw::SceneGraph::ResourceAsyncManager manager([] { return std::uint64_t{0}; });
  ASSERT_EQ(YORB::Ulka::Engine::Dw::SceneGraph::ResourceAsyncManager::GetInstance(), &manager);
  const Bytes file = TreeFile();
  const auto id = Res::ResourceUid::FromText("async");
  const std::int32_t request = graph.CreateAsyncRequest(id);
  ASSERT_GT(request, 0);
  EXPECT_EQ(graph.CreateAsyncRequest(Res::ResourceUid::FromText("other")), request + 1);
  SO::ResourceNode* node = nullptr;
  const auto size = static_cast<std::uint32_t>(file.size());
  EXPECT_EQ(graph.CreateResourceNodeAsync(&node, request, id, "async", file.data(), size, nullptr, nullptr),
            SO::ResourceAsyncType::kNotYet);
  EXPECT_EQ(node, nullptr);
  ASSERT_NE(graph.FindChildResource(id, Res::kTypeAny, nullptr), nullptr);  // built under the root already
  EXPECT_EQ(manager.GetCurrentGroup(), 0);
  manager.Update();
  EXPECT_EQ(graph.CreateResourceNodeAsync(&node, request, id, "async", file.data(), size, nullptr, nullptr),
            SO::ResourceAsyncType::kExists);
  EXPECT_EQ(node, graph.FindChildResource(id, Res::kTypeAny, nullptr));
  EXPECT_EQ(graph.GetRoot()->GetFirstChild()->GetNextSibling(), nullptr);  // built once
  graph.ReleaseAsyncRequest(request);
  EXPECT_FALSE(manager.HasGroup(request));

  // A request whose build made nothing says it never will.
  const std::int32_t broken = graph.CreateAsyncRequest(Res::ResourceUid::FromText("broken"));
  const Bytes junk = Payload("not a resource file");
  SO::ResourceNode* none = nullptr;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(graph.CreateResourceNodeAsync(&none, broken, id, "broken", junk.data(),
                                            static_cast<std::uint32_t>(junk.size()), nullptr, nullptr),
              SO::ResourceAsyncType::kFlagged);
    manager.Update();
  }
  EXPECT_EQ(none, nullptr);
  // So does a request that was never made.
  EXPECT_EQ(graph.CreateResourceNodeAsync(&none, 999, id, "x", file.data(), size, nullptr, nullptr),
            SO::ResourceAsyncType::kFlagged);
  graph.ReleaseAsyncRequest(broken);
  graph.ReleaseAsyncRequest(request + 1);
  graph.DetachResourceNode(node);
}

}  // namespace
