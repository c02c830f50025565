#include "src/Dramo/Library/PhysicsLibrarySeam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "src/Dramo/Library/PhysicsManager.h"

namespace YORB::Ulka::Engine::Dramo::Library {
namespace {

namespace PhysicsLib = Dramo::Library;

// Serves from malloc and remembers what it handed out.
class CountingAllocator : public Dramo::Base::Memory::IMemoryAllocator {
 public:
  void* Allocate(std::size_t size) override { return AllocateAligned(16, size); }
  void* AllocateAligned(std::size_t alignment, std::size_t size) override {
    void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    live.insert(block);
    ++allocations;
    return block;
  }
  void Free(void* memory) override {
    EXPECT_EQ(live.erase(memory), 1u) << "a block this allocator did not give";
    std::free(memory);
  }

  std::set<void*> live;
  int allocations = 0;
};

// Restores the run-time allocator whatever a test does.
class PhysicsAllocatorTest : public ::testing::Test {
 protected:
  void TearDown() override { Dramo::Base::Memory::SetPhysicsAllocator(nullptr); }
};

TEST_F(PhysicsAllocatorTest, TheRendererComesFromTheStoredAllocatorAndGoesBackToIt) {
  CountingAllocator first, second;
  Dramo::Base::Memory::SetPhysicsAllocator(&first);
  auto* renderer = new PhysicsLib::PhysicsRenderer();
  EXPECT_EQ(first.allocations, 1);
  EXPECT_EQ(first.live.size(), 1u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(renderer) % 16, 0u);
  // Another allocator stored meanwhile does not receive the block.
  Dramo::Base::Memory::SetPhysicsAllocator(&second);
  Dramo::Base::Misc::IDebugRenderable* asLibrarySees = renderer;
  delete asLibrarySees;
  EXPECT_TRUE(first.live.empty());
  EXPECT_EQ(second.allocations, 0);
}

TEST_F(PhysicsAllocatorTest, WithoutAStoredAllocatorTheRunTimeServes) {
  CountingAllocator stored;
  Dramo::Base::Memory::SetPhysicsAllocator(&stored);
  Dramo::Base::Memory::SetPhysicsAllocator(nullptr);
  auto* renderer = new PhysicsLib::PhysicsRenderer();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(renderer) % 16, 0u);
  EXPECT_TRUE(renderer->IsLit());
  delete renderer;
  EXPECT_EQ(stored.allocations, 0);
}

TEST_F(PhysicsAllocatorTest, TheManagersRendererIsTheLibrarysDebugRenderable) {
  CountingAllocator allocator;
  Dramo::Base::Memory::SetPhysicsAllocator(&allocator);
  {
    PhysicsLib::PhysicsManager manager(nullptr);
    EXPECT_EQ(allocator.live.size(), 1u);
    // Slot 1 of the library's interface: bytes through SetColour.
    Dramo::Base::Misc::IDebugRenderable& renderable = *manager.GetRenderer();
    renderable.SetColourBytes(0, 255, 102, 51);
    const float* colour = manager.GetRenderer()->GetColour();
    EXPECT_FLOAT_EQ(colour[0], 0.0f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.4f);
    EXPECT_FLOAT_EQ(colour[3], 0.2f);
  }
  EXPECT_TRUE(allocator.live.empty());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Library
