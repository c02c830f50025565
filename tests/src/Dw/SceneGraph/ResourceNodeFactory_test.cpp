#include "src/Dw/SceneGraph/ResourceNodeFactory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FakeHandle.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceDataNode.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

using namespace YORB::Ulka::Engine::Dw::SceneGraph;
using namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using SceneGraphTest::FakeHandle;
namespace Alt = YORB::Ulka::Engine::Memory::Alternative;

constexpr const char* kCategory = "Test.ProbeNode";
constexpr const char* kHandleCategory = "Test.ProbeNode.Handle";
constexpr const char* kListenerName = "ProbeNode";
constexpr std::uint32_t kProbeType = MakeTypeCode("prb");
// A first byte of this value makes a probe node fail.
constexpr std::uint8_t kRefusedByte = 0xEE;

// A small node kind over the data-node base: it reads its first byte and
// counts what the base tells it.
class ProbeNode : public ResourceDataNode<ResourceNode> {
 public:
  ProbeNode(const char* name, std::uint32_t type, const void* data, std::uint32_t size)
      : ResourceDataNode(name) {
    SetType(type);
    SetData(CopyData(data, size, kCategory), true);
    Start();
  }
  ProbeNode(const char* name, std::uint32_t type, Alt::IHandle* handle, std::uint32_t)
      : ResourceDataNode(name) {
    SetType(type);
    SetData(handle, false);
    Start();
  }

  bool HasFailed() const override { return first_ == kRefusedByte; }
  std::uint8_t First() const { return first_; }
  int moves = 0;
  std::ptrdiff_t lastDistance = 0;
  int releases = 0;

 protected:
  void OnDataMoved(std::ptrdiff_t distance) override {
    ++moves;
    lastDistance = distance;
    Read();
  }
  void OnDataReleased() override {
    ++releases;
    first_ = 0;
  }

 private:
  void Start() {
    Read();
    Listen(kListenerName);
  }
  void Read() {
    const Alt::IHandle* handle = GetDataHandle();
    const auto* bytes = handle != nullptr ? static_cast<const std::uint8_t*>(handle->Address()) : nullptr;
    first_ = bytes != nullptr && handle->Size() > 0 ? bytes[0] : 0;
  }

  std::uint8_t first_ = 0;
};

class PlainFactory : public ResourceNodeFactory<ProbeNode> {
 public:
  PlainFactory() : ResourceNodeFactory(kCategory, kHandleCategory) {}
};

class DroppingFactory
    : public ResourceNodeFactory<ProbeNode, ResourceNodeFactoryTraits{.acceptsHandleInFile = false,
                                                                      .dropFailed = true}> {
 public:
  DroppingFactory() : ResourceNodeFactory(kCategory) {}
};

class CopyOnlyFactory
    : public ResourceNodeFactory<ProbeNode, ResourceNodeFactoryTraits{.fromHandle = false,
                                                                      .acceptsHandle = false,
                                                                      .acceptsHandleInFile = false}> {
 public:
  CopyOnlyFactory() : ResourceNodeFactory(kCategory) {}
};

// A pool block during the placement pass: counts what goes back to it.
class CountingAllocator : public IAllocator {
 public:
  explicit CountingAllocator(ResourcePool& pool) : inner_(pool) {}
  void* Allocate(std::size_t size) override {
    ++allocations;
    return inner_.Allocate(size);
  }
  void Free(void* block) override {
    ++frees;
    inner_.Free(block);
  }
  int allocations = 0;
  int frees = 0;

 private:
  ResourceNodesAllocator inner_;
};

TEST(ResourceNodeFactory, AnswersWhatItsTraitsSay) {
  struct Case {
    const char* name;
    const IResourceNodeFactory& factory;
    bool acceptsHandle;
    bool acceptsHandleInFile;
  };
  const PlainFactory plain;
  const DroppingFactory dropping;
  const CopyOnlyFactory copyOnly;
  for (const Case& c : {Case{"plain", plain, true, true}, Case{"dropping", dropping, true, false},
                        Case{"copy only", copyOnly, false, false}}) {
    EXPECT_EQ(c.factory.AcceptsHandle(), c.acceptsHandle) << c.name;
    EXPECT_EQ(c.factory.AcceptsHandleInFile(), c.acceptsHandleInFile) << c.name;
    EXPECT_EQ(c.factory.GetNodeSize(), sizeof(ProbeNode)) << c.name;
  }
  EXPECT_STREQ(plain.GetCategory(), kCategory);
  EXPECT_STREQ(plain.GetHandleCategory(), kHandleCategory);
  EXPECT_STREQ(dropping.GetHandleCategory(), kCategory);
}

TEST(ResourceNodeFactory, CreateWithoutAnOutSlotMakesNothing) {
  PlainFactory factory;
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(factory.Create(nullptr, kProbeType, "probe", bytes, sizeof bytes, nullptr));
}

TEST(ResourceNodeFactory, CreateCopiesTheBytesAndTheNodeOwnsTheCopy) {
  PlainFactory factory;
  std::uint8_t bytes[] = {7, 8, 9};
  ResourceNode* made = nullptr;
  ASSERT_TRUE(factory.Create(&made, kProbeType, "probe", bytes, sizeof bytes, nullptr));
  Held<ProbeNode> node(static_cast<ProbeNode*>(made));
  EXPECT_EQ(node->GetType(), kProbeType);
  EXPECT_STREQ(node->GetName(), "probe");
  ASSERT_NE(node->GetDataHandle(), nullptr);
  EXPECT_TRUE(node->OwnsData());
  EXPECT_NE(node->GetDataHandle()->Address(), static_cast<void*>(bytes));
  bytes[0] = 0;  // the caller's bytes are its own again
  EXPECT_EQ(node->First(), 7);
  // Giving the bytes up early frees the copy once; the node stays usable.
  node->ReleaseData();
  EXPECT_EQ(node->GetDataHandle(), nullptr);
  EXPECT_FALSE(node->OwnsData());
  EXPECT_FALSE(node->IsListening());
  node->ReleaseData();
}

TEST(ResourceNodeFactory, CreateFromHandleBorrowsTheHandleAndFollowsItsMoves) {
  PlainFactory factory;
  FakeHandle handle({5, 6, 7, 8});
  ResourceNode* made = factory.CreateFromHandle(kProbeType, "borrowed", &handle, 4, nullptr);
  ASSERT_NE(made, nullptr);
  Held<ProbeNode> node(static_cast<ProbeNode*>(made));
  EXPECT_EQ(node->GetDataHandle(), &handle);
  EXPECT_FALSE(node->OwnsData());
  EXPECT_EQ(handle.ListenerCount(), 1u);
  handle.Move();
  EXPECT_EQ(node->moves, 1);
  EXPECT_NE(node->lastDistance, 0);
  EXPECT_EQ(node->First(), 5);  // read again at the new place
  node.Reset();
  // A borrowed handle outlives the node, which no longer listens.
  EXPECT_EQ(handle.ListenerCount(), 0u);
  EXPECT_NE(handle.Address(), nullptr);
}

TEST(ResourceNodeFactory, AReleasedHandleIsDroppedAndCallsAboutOtherHandlesAreIgnored) {
  PlainFactory factory;
  FakeHandle handle({1, 2});
  FakeHandle other({3, 4});
  Held<ProbeNode> node(
      static_cast<ProbeNode*>(factory.CreateFromHandle(kProbeType, "released", &handle, 2, nullptr)));
  ASSERT_TRUE(node);
  // Another block's news reaches the node only if it listens there; say it
  // directly, as a shared listener list would.
  node->Moved(&other, nullptr, 16);
  node->Released(&other, nullptr, 0);
  EXPECT_EQ(node->moves, 0);
  EXPECT_EQ(node->releases, 0);
  EXPECT_EQ(node->GetDataHandle(), &handle);

  handle.Release();
  EXPECT_EQ(node->releases, 1);
  EXPECT_EQ(node->GetDataHandle(), nullptr);
  EXPECT_FALSE(node->IsListening());
  EXPECT_EQ(node->First(), 0);
  // A later move of the released block is none of the node's business.
  node->Moved(&handle, nullptr, 8);
  EXPECT_EQ(node->moves, 0);
}

TEST(ResourceNodeFactory, AReleasedCopyIsNotFreedAgainByTheNode) {
  PlainFactory factory;
  const std::uint8_t bytes[] = {4, 4};
  ResourceNode* made = nullptr;
  ASSERT_TRUE(factory.Create(&made, kProbeType, "copy", bytes, sizeof bytes, nullptr));
  Held<ProbeNode> node(static_cast<ProbeNode*>(made));
  Alt::IHandle* copy = node->GetDataHandle();
  ASSERT_NE(copy, nullptr);
  // The space gives the block up (as at teardown): the node forgets it and
  // its own release frees nothing, so the block can be freed once, here.
  node->Released(copy, nullptr, 0);
  EXPECT_FALSE(node->OwnsData());
  FreeDataBlock(copy);
}

TEST(ResourceNodeFactory, EmptyBytesGiveANodeWithoutData) {
  PlainFactory factory;
  ResourceNode* made = nullptr;
  ASSERT_TRUE(factory.Create(&made, kProbeType, "empty", nullptr, 0, nullptr));
  Held<ProbeNode> node(static_cast<ProbeNode*>(made));
  EXPECT_EQ(node->GetDataHandle(), nullptr);
  EXPECT_FALSE(node->OwnsData());
  EXPECT_FALSE(node->IsListening());
}

TEST(ResourceNodeFactory, FailedNodesAreDroppedOnlyWhenTheTraitsSaySo) {
  const std::uint8_t refused[] = {kRefusedByte, 1};
  FakeHandle handle({kRefusedByte, 2});
  PlainFactory plain;
  ResourceNode* made = nullptr;
  ASSERT_TRUE(plain.Create(&made, kProbeType, "kept", refused, sizeof refused, nullptr));
  Held<ResourceNode> kept(made);
  EXPECT_TRUE(kept->HasFailed());

  DroppingFactory dropping;
  made = kept.Get();  // overwritten with null
  EXPECT_FALSE(dropping.Create(&made, kProbeType, "dropped", refused, sizeof refused, nullptr));
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(dropping.CreateFromHandle(kProbeType, "dropped", &handle, 2, nullptr), nullptr);
  // The dropped node stopped listening on its way out.
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

TEST(ResourceNodeFactory, ACopyOnlyFactoryHasNoHandlePath) {
  CopyOnlyFactory factory;
  FakeHandle handle({1});
  EXPECT_EQ(factory.CreateFromHandle(kProbeType, "none", &handle, 1, nullptr), nullptr);
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

TEST(ResourceNodeFactory, BothPassesUseThePoolAndADroppedNodeGoesBackToIt) {
  DroppingFactory factory;
  const std::uint8_t good[] = {1};
  const std::uint8_t refused[] = {kRefusedByte};

  // Counting: one rounded node size per node, and a placeholder.
  ResourcePool pool;
  ResourceAllocationContext context;
  context.pool = &pool;
  Held<ResourceNode> placeholder(factory.CreateCounting(kProbeType, "a", good, 1, &context));
  Held<ResourceNode> placeholder2(factory.CreateCounting(kProbeType, "b", refused, 1, &context));
  EXPECT_EQ(pool.total, 2 * RoundUpTo8(sizeof(ProbeNode)));

  // Placement: the nodes come from the block; the refused one goes back.
  std::vector<std::uint8_t> block(pool.total);
  pool.base = block.data();
  pool.position = block.data();
  CountingAllocator allocator(pool);
  pool.allocator = &allocator;
  ResourceNode* placed = nullptr;
  ASSERT_TRUE(factory.Create(&placed, kProbeType, "a", good, 1, &context));
  EXPECT_TRUE(pool.Holds(placed));
  ResourceNode* dropped = placed;
  EXPECT_FALSE(factory.Create(&dropped, kProbeType, "b", refused, 1, &context));
  EXPECT_EQ(dropped, nullptr);
  EXPECT_EQ(allocator.allocations, 2);
  EXPECT_EQ(allocator.frees, 1);
  // The pool's node is the pool's to end: destroy it in place.
  static_cast<ProbeNode*>(placed)->~ProbeNode();
}

}  // namespace
