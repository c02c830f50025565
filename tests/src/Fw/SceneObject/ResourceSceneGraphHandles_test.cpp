#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "src/Memory/SystemHeapSpace.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::ResourceGraphHandleTest {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Mem = YORB::Ulka::Engine::Memory::Alternative;
using Bytes = ResourceWrapFiles::Bytes;
using Failure = SO::ResourceSceneGraph::Failure;
using Layout = YORB::Ulka::Engine::Dw::ResourceLoader::ResourceFileLayout;

constexpr std::uint32_t kTestSoundType = 0x73736366;  // the tag "SSCF"

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Two resources, written by the project's own writer. The first reader of
// such a file marks it as read (and converts a big-endian one) where it
// reads it.
Bytes TwoResourceFile() {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("first.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("first"),
             Text("one"));
  writer.Add("second.dat", SceneGraphFiles::TypeCode("dat"), SceneGraphFiles::IdFromText("second"),
             Text("two bytes and more"));
  return writer.Build();
}

std::string Hex(const Res::ResourceUid& id) {
  std::string out;
  for (std::uint8_t b : id.bytes) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
  return out;
}

// Everything a user of a node and its subtree can see: names, types, ids,
// size words and the bytes each node holds, depth first.
std::string Describe(const YORB::Ulka::Engine::Dw::SceneGraph::DagNode* node) {
  const auto* r = static_cast<const Res::ResourceNode*>(node);
  std::string out = "[" + std::string(r->GetName()) + " " + std::to_string(r->GetType()) + " " +
                    Hex(r->GetResourceId()) + " " + std::to_string(r->GetDataSize());
  if (YORB::Ulka::Engine::Dw::SceneGraph::IsKindOf(node, Res::DefaultResourceNode::kType)) {
    // The size word of a wrapped resource is the wrapper's; the bytes are
    // what the node's block holds.
    const Mem::IHandle* data = static_cast<const Res::DefaultResourceNode*>(node)->GetDataHandle();
    out += " '" + std::string(static_cast<const char*>(data->Address()), data->Size()) + "'";
  }
  for (const auto* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    out += Describe(child);
  return out + "]";
}

class HandleBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    space = Mem::SystemHeapSpace::Create("GraphHandles");
    ASSERT_NE(space, nullptr);
    Res::ResourceManager::GetInstance()->GetRegistry().Register(kTestSoundType,
                                                                new Res::DefaultResourceNodeFactory());
  }
  void TearDown() override {
    Res::ResourceManager::GetInstance()->GetRegistry().Register(kTestSoundType, nullptr);
    while (SO::ResourceNode* child = static_cast<SO::ResourceNode*>(graph.GetRoot()->GetFirstChild()))
      graph.DetachResourceNode(child);
    for (Mem::IHandle* h : handles) space->Free(h);
    Mem::SystemHeapSpace::Destroy(space);
  }
  // A block of the system heap holding exactly the bytes.
  Mem::IHandle* Block(const Bytes& bytes) {
    Mem::IHandle* h = space->Allocate(bytes.size(), 16, "test");
    EXPECT_NE(h, nullptr);
    if (h == nullptr) return nullptr;
    std::memcpy(h->Address(), bytes.data(), bytes.size());
    handles.push_back(h);
    return h;
  }

  SO::ResourceSceneGraph graph;
  Mem::SystemHeapSpace* space = nullptr;
  std::vector<Mem::IHandle*> handles;
};

TEST_F(HandleBuild, AHandleGivesTheTreeTheBytesGive) {
  const struct {
    const char* what;
    Bytes bytes;
    bool withArgument;
  } cases[] = {
      {"tree", TwoResourceFile(), false},
      {"tree, nodes in one block", TwoResourceFile(), true},
      {"wrapped tree", ResourceWrapFiles::WrapPwib(TwoResourceFile(), Text("side")), false},
      {"wrapped tree, nodes in one block", ResourceWrapFiles::WrapPwib(TwoResourceFile(), {}), true},
      {"single tagged resource", ResourceWrapFiles::WriteTaggedContainer("SSCF", Text("pcm data")), false},
      {"wrapped single resource",
       ResourceWrapFiles::WrapPwib(ResourceWrapFiles::WriteTaggedContainer("Sscf", Text("pcm")), {}), true},
  };
  for (const auto& c : cases) {
    const auto size = static_cast<std::uint32_t>(c.bytes.size());
    SO::ResourceNodeFactoryArg byBytesArg;
    SO::ResourceNodeFactoryArg byHandleArg;
    SO::ResourceNode* byBytes =
        graph.CreateResourceNodeCopy(Res::ResourceUid::FromText("same"), "same", c.bytes.data(), size,
                                     nullptr, c.withArgument ? &byBytesArg : nullptr);
    ASSERT_NE(byBytes, nullptr) << c.what << ": "
                                << SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
    SO::ResourceNode* byHandle =
        graph.BuildResourceNode(Res::ResourceUid::FromText("same"), "same", Block(c.bytes), size, nullptr,
                                c.withArgument ? &byHandleArg : nullptr);
    ASSERT_NE(byHandle, nullptr) << c.what << ": "
                                 << SO::ResourceSceneGraph::FailureText(graph.GetLastFailure());
    EXPECT_EQ(byHandle->GetParent(), graph.GetRoot()) << c.what;
    EXPECT_EQ(byHandle->GetDataSize(), size) << c.what;
    EXPECT_EQ(Describe(byHandle), Describe(byBytes)) << c.what;
    graph.DetachResourceNode(byBytes);
    graph.DetachResourceNode(byHandle);
  }
}

TEST_F(HandleBuild, WithoutTheDirectFlagATreeKeepsItsBytesInTheHandle) {
  const Bytes file = TwoResourceFile();
  Mem::IHandle* block = Block(file);
  SO::ResourceNode* tree = graph.BuildResourceNode(Res::ResourceUid::FromText("inplace"), "inplace", block,
                                                   static_cast<std::uint32_t>(file.size()), nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  auto* first = static_cast<Res::DefaultResourceNode*>(tree->GetFirstChild());
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsDataOwned());  // a part of the caller's block
  const auto* at = static_cast<const std::uint8_t*>(first->GetDataHandle()->Address());
  const auto* base = static_cast<const std::uint8_t*>(block->Address());
  EXPECT_TRUE(at >= base && at + first->GetDataSize() <= base + file.size());
}

TEST_F(HandleBuild, TheCopyLessFlagReadsTheCallersBytesAndLeavesThemToTheCaller) {
  const Bytes file = TwoResourceFile();
  for (const bool copyLess : {false, true}) {
    auto* callers = new std::uint8_t[file.size()];
    std::memcpy(callers, file.data(), file.size());
    SO::ResourceNodeFactoryArg arg;
    arg.copyLess = copyLess ? 1 : 0;
    SO::ResourceNode* tree = nullptr;
    ASSERT_EQ(graph.CreateResourceNode(&tree, Res::ResourceUid::FromText("mine"), "mine", callers,
                                       static_cast<std::uint32_t>(file.size()), nullptr, &arg),
              SO::ResourceAsyncType::kExists);
    ASSERT_NE(tree, nullptr);
    // Copy-less: the build read (and converted) the caller's own bytes;
    // otherwise it read a copy and left them as they were.
    std::uint32_t marker = 0;
    std::memcpy(&marker, callers + Layout::kMarker, sizeof marker);
    EXPECT_EQ(marker == Layout::kPreparedMarker, copyLess) << copyLess;
    EXPECT_EQ(std::memcmp(callers, file.data(), file.size()) == 0, !copyLess) << copyLess;
    // The caller frees its bytes; the nodes hold copies of their own.
    delete[] callers;
    const std::string seen = Describe(tree);
    EXPECT_NE(seen.find("'two bytes and more'"), std::string::npos) << copyLess;
    auto* first = static_cast<Res::DefaultResourceNode*>(tree->GetFirstChild());
    EXPECT_TRUE(first->IsDataOwned()) << copyLess;
    graph.DetachResourceNode(tree);
  }
}

TEST_F(HandleBuild, TheCopyLessHandleLendsAndOwnsNothing) {
  std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SO::ResourceSceneGraph::CopyLessHandle handle(bytes, sizeof bytes);
  EXPECT_EQ(handle.Address(), bytes);
  EXPECT_EQ(handle.Lock(), bytes);
  handle.Unlock();
  EXPECT_EQ(handle.Size(), sizeof bytes);
  EXPECT_EQ(handle.Alignment(), 0u);
  EXPECT_EQ(handle.Category(), nullptr);
  EXPECT_EQ(handle.Block(), nullptr);
  EXPECT_EQ(handle.Space(), nullptr);
  EXPECT_EQ(handle.CreateChild(0, 4, 4, "part"), nullptr);
  EXPECT_EQ(handle.AddListener(nullptr, nullptr), nullptr);
  SO::ResourceSceneGraph::CopyLessHandle none(nullptr, 99);
  EXPECT_EQ(none.Size(), 0u);
}

TEST_F(HandleBuild, MalformedBlocksAreRefusedWithTheirReason) {
  const Bytes tree = TwoResourceFile();
  const Bytes wrapped = ResourceWrapFiles::WrapPwib(tree, Text("tail"));
  Bytes totalTooLarge = wrapped;
  ResourceWrapFiles::PutBig32(totalTooLarge, ResourceWrapFiles::kTotalSizeField,
                              static_cast<std::uint32_t>(wrapped.size() + 1));
  Bytes mainInHeader = wrapped;
  ResourceWrapFiles::PutBig32(mainInHeader, ResourceWrapFiles::kMainOffsetField, 8);
  Bytes mainPastSecond = wrapped;
  ResourceWrapFiles::PutBig32(mainPastSecond, ResourceWrapFiles::kMainOffsetField,
                              static_cast<std::uint32_t>(wrapped.size() - 2));
  Bytes hugeSecond = wrapped;
  ResourceWrapFiles::PutBig32(hugeSecond, ResourceWrapFiles::kSecondOffsetField, 0xFFFFFFF0u);
  Bytes entryOutside = tree;
  entryOutside[SceneGraphFiles::ResourceFileWriter::kEntryTable + 4] = 0xFF;
  entryOutside[SceneGraphFiles::ResourceFileWriter::kEntryTable + 5] = 0xFF;

  const struct {
    const char* what;
    Bytes bytes;
    std::uint32_t size;  // 0: the block's size
    Failure failure;
  } cases[] = {
      {"wrapper header cut", Bytes(wrapped.begin(), wrapped.begin() + 10), 0, Failure::kWrapperTruncated},
      {"wrapper shorter than its size", totalTooLarge, 0, Failure::kWrapperTruncated},
      {"main section inside the header", mainInHeader, 0, Failure::kWrapperSections},
      {"main section after the second", mainPastSecond, 0, Failure::kWrapperSections},
      {"second section far outside", hugeSecond, 0, Failure::kWrapperSections},
      {"tree entry outside the file", entryOutside, 0, Failure::kTreeMalformed},
      {"size past the block", tree, static_cast<std::uint32_t>(tree.size() + 16), Failure::kSizeBeyondBlock},
      {"size cuts the tree", tree, static_cast<std::uint32_t>(tree.size() / 2), Failure::kTreeMalformed},
      {"container without tag", Text("KVDBRE"), 0, Failure::kContainerTooShort},
      {"not a container", Text("some text"), 0, Failure::kNotRecognised},
  };
  for (const auto& c : cases) {
    Mem::IHandle* block = Block(c.bytes);
    const std::uint32_t size = c.size != 0 ? c.size : static_cast<std::uint32_t>(c.bytes.size());
    SO::ResourceNode* out = nullptr;
    EXPECT_EQ(graph.CreateResourceNodeAsync(&out, 0, Res::ResourceUid::FromText("bad"), "bad", block, size,
                                            nullptr, nullptr),
              SO::ResourceAsyncType::kNotYet)
        << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
    EXPECT_EQ(graph.GetLastFailure(), c.failure) << c.what;
  }
  EXPECT_EQ(graph.GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(HandleBuild, EveryPrefixOfAWrappedTreeInAnExactBlockFailsCleanly) {
  const Bytes wrapped = ResourceWrapFiles::WrapPwib(TwoResourceFile(), Text("tail"));
  for (std::size_t n = 1; n < wrapped.size(); ++n) {
    const Bytes prefix(wrapped.begin(), wrapped.begin() + static_cast<std::ptrdiff_t>(n));
    for (const bool copyLess : {false, true}) {
      SO::ResourceNodeFactoryArg arg;
      arg.copyLess = copyLess ? 1 : 0;
      // Exact allocations: the sanitizer builds see any read past them.
      auto* callers = new std::uint8_t[n];
      std::memcpy(callers, prefix.data(), n);
      SO::ResourceNode* out = nullptr;
      EXPECT_EQ(graph.CreateResourceNode(&out, Res::ResourceUid::FromText("cut"), "cut", callers,
                                         static_cast<std::uint32_t>(n), nullptr, &arg),
                SO::ResourceAsyncType::kNotYet)
          << n << " copy-less " << copyLess;
      delete[] callers;
    }
    EXPECT_EQ(graph.BuildResourceNode(Res::ResourceUid::FromText("cut"), "cut", Block(prefix),
                                      static_cast<std::uint32_t>(n), nullptr, nullptr),
              nullptr)
        << n;
  }
  EXPECT_EQ(graph.GetRoot()->GetFirstChild(), nullptr);
}

TEST_F(HandleBuild, AnEmptyHandleMakesAnEmptyNamedRoot) {
  SO::ResourceNode* empty =
      graph.BuildResourceNode(Res::ResourceUid::FromText("nothing"), "nothing", nullptr, 0, nullptr, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty->GetName(), "nothing");
  EXPECT_EQ(empty->GetFirstChild(), nullptr);
  EXPECT_EQ(graph.FindChildByName("nothing", nullptr), empty);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::ResourceGraphHandleTest
