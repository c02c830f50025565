#include <gtest/gtest.h>

#include <vector>

#include "src/Dw/Animation/FixedCurves.h"
#include "src/Dw/Animation/UnitHeap.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;

TEST(UnitHeap, SecondBlockBecomesSpareAndIsFreedByTheNextFree) {
  A::UnitHeap heap(sizeof(A::FixedCurve), 100);
  std::vector<void*> units;
  for (int i = 0; i < 101; ++i) units.push_back(heap.Allocate());
  EXPECT_EQ(heap.GetBlockCount(), 2u);
  heap.Free(units[100]);
  EXPECT_EQ(heap.GetBlockCount(), 2u);
  EXPECT_TRUE(heap.HasSpare());
  heap.Free(units[0]);
  EXPECT_EQ(heap.GetBlockCount(), 1u);
  EXPECT_FALSE(heap.HasSpare());
  for (int i = 1; i < 100; ++i) heap.Free(units[static_cast<std::size_t>(i)]);
  EXPECT_EQ(heap.GetBlockCount(), 0u);
  EXPECT_NE(heap.Allocate(), nullptr);
  EXPECT_EQ(heap.GetBlockCount(), 1u);
}

TEST(UnitHeap, UnitsComeFromTheClassSize) {
  A::UnitHeap heap(sizeof(A::FixedQuaternionCurve), 3);
  EXPECT_GE(heap.GetUnitSize(), sizeof(A::FixedQuaternionCurve));
  auto* a = static_cast<char*>(heap.Allocate());
  auto* b = static_cast<char*>(heap.Allocate());
  EXPECT_GE(static_cast<std::size_t>(b > a ? b - a : a - b), sizeof(A::FixedQuaternionCurve));
}

TEST(UnitHeap, DeleteOfForeignMemoryDoesNothing) {
  A::ConstantCurve* c = new A::ConstantCurve("tx", 2.0f);
  ASSERT_NE(c, nullptr);
  using Heap = A::UnitHeapTObject<A::ConstantCurve, 500>;
  EXPECT_NE(Heap::FindHeap(c), nullptr);
  alignas(16) unsigned char foreign[64] = {};
  EXPECT_EQ(Heap::FindHeap(foreign), nullptr);
  A::ConstantCurve::operator delete(foreign);  // no heap holds it: ignored
  delete c;
}

}  // namespace
