#include "src/Dramo/Solver/ScratchArena.h"

#include <gtest/gtest.h>

namespace YORB::Ulka::Engine::Dramo::Solver {
namespace {

TEST(ScratchArena, RefusesPastItsEndAndReleasesInReverse) {
  alignas(16) unsigned char buffer[160];
  ScratchArena arena(buffer, sizeof buffer);
  void* a = arena.Allocate(4);
  void* b = arena.Allocate(6);
  EXPECT_EQ(a, buffer);
  EXPECT_EQ(b, buffer + 64);
  EXPECT_EQ(arena.Used(), 160u);
  EXPECT_EQ(arena.Allocate(1), nullptr) << "past the end";
  EXPECT_EQ(arena.Allocate(std::size_t(-1) / 8), nullptr) << "a size whose bytes overflow";
  arena.Release(b);
  EXPECT_EQ(arena.Allocate(7), nullptr);
  EXPECT_EQ(arena.Allocate(6), b);
  arena.Release(a);
  EXPECT_EQ(arena.Used(), 0u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Solver
