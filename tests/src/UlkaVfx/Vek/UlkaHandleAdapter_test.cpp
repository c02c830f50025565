#include "src/UlkaVfx/Vek/UlkaHandleAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace UV = YORB::Ulka::Engine::UlkaVfx::Vek;
using YORB::Ulka::Engine::Memory::Alternative::IHandle;

std::uintptr_t AddressOf(const IHandle* handle) {
  return reinterpret_cast<std::uintptr_t>(handle->Address());
}

// The adapter's own root: base size 0, the largest size limit, alignment 16.
// Children are tagged with the effects engine's category, byte aligned, and
// lie at the region address less the parent's base.
TEST(UlkaHandleAdapter, MakesAndFreesChildHandles) {
  UV::UlkaHandleAdapter adapter;
  EXPECT_EQ(adapter.GetHandleValueA(&adapter.GetRoot()), 0u);
  EXPECT_EQ(adapter.GetHandleValueB(&adapter.GetRoot()), 2147483647u);
  EXPECT_EQ(adapter.GetRoot().Alignment(), 16u);

  IHandle* own = adapter.CreateOwnHandle(0x300, 0x1000);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(AddressOf(own), 0x1000u);
  EXPECT_EQ(own->Size(), 0x300u);  // the base is 0: the full size
  EXPECT_EQ(own->Alignment(), UV::UlkaHandleAdapter::kChildOption);
  EXPECT_STREQ(own->Category(), "Ulka.Engine.Vfx.Vek");

  // A child of a child: the parent's base (its address) comes off both.
  IHandle* inner = adapter.CreateHandle(own, 0x1100, 0x1040);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(AddressOf(inner), 0x1040u);
  EXPECT_EQ(inner->Size(), 0x100u);
  EXPECT_EQ(adapter.GetHandleValueA(inner), 0x1040u);
  EXPECT_EQ(adapter.GetHandleValueB(inner), 0x100u);

  EXPECT_EQ(adapter.CreateHandle(nullptr, 16, 0), nullptr);
  adapter.ReleaseChild(own, nullptr);  // nothing happens
  adapter.ReleaseChild(nullptr, inner);
  adapter.ReleaseChild(own, inner);
  EXPECT_EQ(adapter.GetRoot().ChildCount(), 1u);
  adapter.ReleaseChild(&adapter.GetRoot(), own);
  EXPECT_EQ(adapter.GetRoot().ChildCount(), 0u);
  adapter.DestroyHandle(nullptr);
  EXPECT_EQ(adapter.GetHandleValueA(nullptr), 0u);
}

}  // namespace
