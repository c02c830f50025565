#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/FixedAllocatorCompound.h"
#include "src/Memory/MemoryCriticalSection.h"
#include "src/Memory/MemorySpace.h"
#include "src/Memory/Object.h"
#include "src/Memory/PhysicsMemoryAllocator.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Memory/SystemHeap.h"
#include "src/Memory/TypeIdentity.h"
#include "src/Memory/UlkaVector.h"

namespace {

using namespace YORB::Ulka::Engine::Memory;
using Alternative::FixedAllocatorCompound;

struct SpaceDeleter {
  void operator()(MemorySpace* space) const { MemorySpace::Destroy(space); }
};
using SpacePtr = std::unique_ptr<MemorySpace, SpaceDeleter>;

// Makes a space the current one for a scope.
class CurrentSpace {
 public:
  explicit CurrentSpace(MemorySpace* space) { CurrentSpaceStack::Push(space); }
  ~CurrentSpace() { CurrentSpaceStack::Pop(); }
};

// Registered during static initialisation, in this order, before any other
// record of this program.
const TypeIdentity gRootIdentity;
const TypeIdentity gDerivedIdentity(&gRootIdentity);

TEST(TypeIdentityTest, SerialNumbersFollowRegistrationOrder) {
  EXPECT_EQ(gRootIdentity.SerialNumber(), 1u);
  EXPECT_EQ(gDerivedIdentity.SerialNumber(), 2u);
  EXPECT_EQ(gDerivedIdentity.Base(), &gRootIdentity);
  EXPECT_EQ(gRootIdentity.Base(), nullptr);
  EXPECT_TRUE(gDerivedIdentity.IsA(gRootIdentity));
  EXPECT_FALSE(gRootIdentity.IsA(gDerivedIdentity));
  TypeIdentity later(&gDerivedIdentity);
  EXPECT_EQ(later.SerialNumber(), 3u);
}

TEST(CriticalSectionTest, IsReentrantAndScopedLockLeavesOnException) {
  CriticalSection section;
  try {
    ScopedLock outer(section);
    ScopedLock inner(section);  // the owner may enter again
    throw std::runtime_error("leave");
  } catch (const std::runtime_error&) {
  }
  bool entered = false;
  std::thread other([&] {
    entered = section.TryEnter();
    if (entered) section.Leave();
  });
  other.join();
  EXPECT_TRUE(entered);
}

TEST(FixedAllocatorCompoundTest, HandsOutAllButTheHeadAndReusesGivenElements) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  const std::size_t elementSize = 24;
  FixedAllocatorCompound pool(space.get(), elementSize, 0x100000);
  EXPECT_EQ(pool.ElementCount(), 0x100000u / elementSize);
  EXPECT_EQ(space->Module()->CategoryOf(pool.Memory()),
            std::string_view("Ulka.Engine.Memory.Alternative.FixedAllocator"));
  std::vector<void*> taken;
  while (void* element = pool.Take()) {
    ASSERT_TRUE(pool.Contains(element));
    taken.push_back(element);
  }
  EXPECT_EQ(taken.size(), pool.ElementCount() - 1);
  EXPECT_EQ(taken.front(), static_cast<char*>(pool.Memory()) + elementSize);  // element 1 first
  pool.Give(taken[100]);
  pool.Give(taken[7]);
  EXPECT_EQ(pool.Take(), taken[7]);
  EXPECT_EQ(pool.Take(), taken[100]);
  EXPECT_EQ(pool.Take(), nullptr);
}

TEST(FixedAllocatorCompoundTest, PoolWithoutMemoryHandsOutNothing) {
  SpacePtr tiny(MemorySpace::Create(SpaceKind::kSystemHeap, 1024, nullptr, nullptr));
  FixedAllocatorCompound pool(tiny.get(), 80, 0x300000);
  EXPECT_EQ(pool.Memory(), nullptr);
  EXPECT_EQ(pool.Take(), nullptr);
  FixedAllocatorCompound empty(tiny.get(), 80, 0);
  EXPECT_EQ(empty.Take(), nullptr);
}

class Widget : public Object {
 public:
  explicit Widget(int v) : value(v) {}
  int value;
  std::vector<int, EngineAllocator<int>> items;
};

TEST(ObjectTest, NewUsesTheCurrentSpaceAndNullWhenItCannotServe) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 1024, nullptr, nullptr));
  {
    CurrentSpace current(space.get());
    Widget* widget = new Widget(5);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(MemorySpace::OwnerOf(widget), space.get());
    EXPECT_EQ(space->Module()->CategoryOf(widget), std::string_view("Ulka.Engine.Allocator"));
    widget->items.push_back(1);
    EXPECT_EQ(MemorySpace::OwnerOf(widget->items.data()), space.get());
    delete widget;
    EXPECT_FALSE(space->HasLiveBlocks());
    struct Huge : Object {
      char bytes[4096];
    };
    EXPECT_EQ(new Huge, nullptr);  // out of memory reaches the caller as null
  }
  Widget* tagged = new (space.get(), "Test.Widget") Widget(1);
  EXPECT_EQ(space->Module()->CategoryOf(tagged), std::string_view("Test.Widget"));
  delete tagged;
}

TEST(UlkaVectorTest, StorageComesFromTheCurrentSpaceAndGoesBackToItsOwner) {
  SpacePtr first(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  SpacePtr second(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  ulka_vector<std::string> v;
  {
    CurrentSpace current(first.get());
    v.Tidy();  // empty: frees nothing
    for (int i = 0; i < 100; ++i) v.push_back(std::to_string(i));
    while (v.size() < v.capacity()) v.push_back("fill");  // full, so the next element grows it
    EXPECT_EQ(MemorySpace::OwnerOf(v.data()), first.get());
    EXPECT_EQ(first->Module()->CategoryOf(v.data()), std::string_view("Ulka.Engine.Allocator"));
  }
  {
    CurrentSpace current(second.get());
    v.emplace_back(v[0]);  // grows from an element of itself
    EXPECT_EQ(v.back(), "0");
    EXPECT_EQ(MemorySpace::OwnerOf(v.data()), second.get());
    EXPECT_FALSE(first->HasLiveBlocks());
  }
  v.insert(v.begin() + 1, "inserted");
  EXPECT_EQ(v[1], "inserted");
  v.erase(v.begin(), v.begin() + 2);
  EXPECT_EQ(v.front(), "1");
  ulka_vector<std::string> copy(v);
  EXPECT_EQ(copy.size(), v.size());
  EXPECT_EQ(copy[1], "2");
  v.resize(3);
  EXPECT_EQ(v.size(), 3u);
  v.resize(5, "x");
  EXPECT_EQ(v[4], "x");
  v.Tidy();
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(v.capacity(), 0u);
  copy.clear();
  copy.Tidy();
  EXPECT_FALSE(second->HasLiveBlocks());
}

TEST(UlkaVectorTest, GrowsByHalfAndReportsLengthErrors) {
  ulka_vector<int> v;
  std::vector<std::size_t> capacities;
  for (int i = 0; i < 20; ++i) {
    v.push_back(i);
    if (capacities.empty() || capacities.back() != v.capacity()) capacities.push_back(v.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::size_t>{1, 2, 3, 4, 6, 9, 13, 19, 28}));
  try {
    v.reserve(ulka_vector<int>::max_size() + 1);
    FAIL() << "no length error";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "ulka_vector<T> too long");
  }
  SpacePtr tiny(MemorySpace::Create(SpaceKind::kSystemHeap, 512, nullptr, nullptr));
  CurrentSpace current(tiny.get());
  ulka_vector<char> big;
  EXPECT_THROW(big.reserve(4096), std::bad_alloc);
}

class PhysicsAllocatorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    space_.reset(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
    allocator_ = InstallPhysicsAllocator(space_.get(), space_.get());
  }
  void TearDown() override {
    SetActivePhysicsArena(nullptr);
    SetPhysicsEngineRunning(false);
    InstallPhysicsAllocator(nullptr, nullptr);
  }
  SpacePtr space_;
  UlkaMemoryAllocator* allocator_ = nullptr;
};

TEST_F(PhysicsAllocatorFixture, CategoryFollowsTheEngineRunningFlag) {
  void* early = allocator_->Allocate(40);
  SetPhysicsEngineRunning(true);
  void* late = allocator_->AllocateAligned(128, 40);
  EXPECT_EQ(space_->Module()->CategoryOf(early), std::string_view("Ulka.Engine.Phy.Init"));
  EXPECT_EQ(space_->Module()->CategoryOf(late), std::string_view("Ulka.Engine.Phy"));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(late) % 16, 0u);
  allocator_->Free(early);
  allocator_->Free(late);
  allocator_->Free(nullptr);
  EXPECT_FALSE(space_->HasLiveBlocks());
}

TEST_F(PhysicsAllocatorFixture, ArenaMeasuresThenServesAndFreesAreIgnored) {
  SetPhysicsEngineRunning(true);
  PhysicsArena arena(space_.get());
  SetActivePhysicsArena(&arena);
  void* measured1 = allocator_->Allocate(1);
  void* measured2 = allocator_->Allocate(40);
  EXPECT_EQ(arena.BytesNeeded(), 16u + 48u);
  EXPECT_EQ(MemorySpace::OwnerOf(measured1), space_.get());
  allocator_->Free(measured1);  // an active arena keeps every block in place
  EXPECT_EQ(space_->Module()->CategoryOf(measured1), std::string_view("Ulka.Engine.Phy"));

  void* block = space_->Allocate(arena.BytesNeeded(), {16, "Test.Arena"});
  arena.Serve(block, arena.BytesNeeded());
  char* a = static_cast<char*>(allocator_->Allocate(1));
  char* b = static_cast<char*>(allocator_->Allocate(40));
  EXPECT_EQ(a, block);
  EXPECT_EQ(b, a + 16);
  EXPECT_EQ(allocator_->Allocate(1), nullptr);  // the arena is used up
  allocator_->Free(b);
  SetActivePhysicsArena(nullptr);
  space_->Free(block);
  allocator_->Free(measured1);
  allocator_->Free(measured2);
  EXPECT_FALSE(space_->HasLiveBlocks());
}

TEST(SpaceHolderTest, FallsBackToTheGlobalSpaceUntilBound) {
  SpacePtr space(MemorySpace::Create(SpaceKind::kSystemHeap, 0, nullptr, nullptr));
  SpaceHolder holder;
  EXPECT_FALSE(holder.IsBound());
  EXPECT_EQ(holder.Get(), GetGlobalSpace());
  EXPECT_EQ(holder.Get(space.get()), space.get());  // a non-null argument rebinds
  EXPECT_EQ(holder.Get(), space.get());
  holder.Reset();
  EXPECT_EQ(holder.Get(), GetGlobalSpace());
}

TEST(DefaultMemoryAllocatorTest, AlignsAsAsked) {
  YORB::Ulka::Engine::Dramo::Base::Memory::DefaultMemoryAllocator allocator;
  void* a = allocator.Allocate(10);
  void* b = allocator.AllocateAligned(256, 10);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 256, 0u);
  allocator.Free(a);
  allocator.Free(b);
}

}  // namespace
