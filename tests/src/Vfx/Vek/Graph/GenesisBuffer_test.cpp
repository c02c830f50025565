#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/GenesisManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

struct CountingTarget : IGenesisTarget {
  int births = 0;
  void RequestDeferredBirths() override { ++births; }
};

// A genesis curve's instance data: value, owner word, bound control node.
struct FakeCurve {
  alignas(16) std::byte data[64] = {};
  explicit FakeCurve(IGenesisTarget* target) {
    std::memcpy(data + 4 + kOwnerWordSize, &target, sizeof target);
  }
};

std::vector<std::int32_t> Walk(IGenesisBuffer& buffer, const GenesisList& list) {
  std::vector<std::int32_t> values;
  for (std::int16_t i = list.head; i >= 0; i = buffer.GetEntry(static_cast<std::uint32_t>(i))->next)
    values.push_back(buffer.GetEntry(static_cast<std::uint32_t>(i))->value);
  return values;
}

TEST(GenesisBuffers, SureKeepsCapacityMinusOneAndCountsFrames) {
  CountingTarget target;
  FakeCurve curve(&target);
  SureGenesisBuffer sure(nullptr, 4);
  GenesisList list;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sure.AddEntry(list, i, curve.data), i < 3) << i;
  EXPECT_EQ(sure.GetCount(), 3u);
  EXPECT_EQ(target.births, 3);
  EXPECT_EQ(sure.GetEntry(0)->target, &target);
  EXPECT_EQ(Walk(sure, list), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(sure.IndexOf(sure.GetEntry(0) - 1), IGenesisBuffer::kNoIndex);
  EXPECT_EQ(sure.IndexOf(sure.GetEntry(0) + 4), IGenesisBuffer::kNoIndex);
  sure.EndFrame();
  EXPECT_EQ(sure.GetLastCount(), 3u);
  EXPECT_EQ(sure.GetPeakCount(), 3u);
  EXPECT_EQ(sure.GetCount(), 0u);
  EXPECT_EQ(sure.GetFlag(), 1);
}

TEST(GenesisBuffers, RingOverwriteUnlinksTheOldestFromItsChain) {
  FakeCurve curve(nullptr);
  RingGenesisBuffer ring(nullptr, 3);
  GenesisList a, b;
  ring.AddEntry(a, 1, curve.data);
  ring.AddEntry(a, 2, curve.data);
  ring.AddEntry(b, 3, curve.data);
  ring.AddEntry(b, 4, curve.data);  // overwrites a's oldest
  ring.AddEntry(b, 5, curve.data);  // overwrites a's other entry
  EXPECT_EQ(ring.GetStart(), 2u);
  EXPECT_EQ(ring.GetCount(), 3u);
  EXPECT_NE(ring.GetEntry(1), nullptr);
  EXPECT_EQ(a.head, -1);
  EXPECT_EQ(a.tail, -1);
  EXPECT_EQ(Walk(ring, b), (std::vector<std::int32_t>{3, 4, 5}));
  // Its own oldest entry is overwritten the same way.
  ring.AddEntry(b, 6, curve.data);
  EXPECT_EQ(Walk(ring, b), (std::vector<std::int32_t>{4, 5, 6}));
}

TEST(GenesisBuffers, ResizeRenumbersAndRelinks) {
  FakeCurve curve(nullptr);
  RingGenesisBuffer ring(nullptr, 5);
  GenesisList a, b;
  for (int i = 0; i < 7; ++i) ring.AddEntry(i % 2 == 0 ? a : b, i, curve.data);  // start 2
  ring.Resize(3);
  EXPECT_EQ(ring.GetCapacity(), 3u);
  EXPECT_EQ(ring.GetCount(), 3u);
  EXPECT_EQ(ring.GetStart(), 0u);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(ring.GetEntry(i)->value, static_cast<std::int32_t>(i + 4));
  EXPECT_EQ(Walk(ring, a), (std::vector<std::int32_t>{4, 6}));
  EXPECT_EQ(Walk(ring, b), (std::vector<std::int32_t>{5}));

  SureGenesisBuffer sure(nullptr, 8);
  GenesisList c;
  for (int i = 0; i < 5; ++i) sure.AddEntry(c, i, curve.data);
  sure.Resize(2);  // never drops: shrinks to the count
  EXPECT_EQ(sure.GetCapacity(), 5u);
  EXPECT_EQ(Walk(sure, c), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
}

TEST(GenesisBuffers, CapacityZeroRefusesEntries) {
  FakeCurve curve(nullptr);
  RingGenesisBuffer ring(nullptr, 4);
  GenesisList list;
  ring.ApplyRequestedCapacity();  // the requested capacity is 0
  EXPECT_EQ(ring.GetCapacity(), 0u);
  EXPECT_FALSE(ring.AddEntry(list, 1, curve.data));
  EXPECT_EQ(list.head, -1);
  EXPECT_EQ(ring.GetEntry(0), nullptr);
}

TEST(GenesisManager, ChainsOverBothBuffers) {
  CountingTarget target;
  FakeCurve curve(&target);
  GenesisManager manager(GenesisManager::kDefaultRingSize, GenesisManager::kDefaultSureSize);
  GenesisChains chains;
  EXPECT_FALSE(GenesisManager::HasRequests(chains));
  manager.RequestSpawn(1, chains, 10, curve.data);
  manager.RequestSpawn(0, chains, 20, curve.data);
  manager.RequestSpawn(0, chains, 30, curve.data);
  EXPECT_TRUE(GenesisManager::HasRequests(chains));
  std::vector<std::int32_t> seen;
  auto it = manager.Begin(chains);
  while (GenesisEntry* e = manager.Next(chains, it)) seen.push_back(e->value);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{20, 30, 10}));
  GenesisEntry* sureEntry = manager.GetBuffer(1)->GetEntry(0);
  EXPECT_EQ(manager.IndexOfBuffer(manager.OwnerOf(sureEntry)), 1);
  manager.Remove(chains, sureEntry);
  EXPECT_EQ(chains.lists[1].head, -1);
  EXPECT_EQ(chains.lists[1].tail, -1);
  manager.ResetChains(chains);
  EXPECT_FALSE(GenesisManager::HasRequests(chains));
  manager.ResetBuffers();
  EXPECT_EQ(manager.GetBuffer(0)->GetCount(), 0u);
  EXPECT_EQ(target.births, 3);

  // Through an animation player's spawn target.
  GenesisSpawnTarget spawn(manager, chains);
  spawn.RequestSpawn(0, 5, curve.data);
  EXPECT_EQ(chains.lists[0].head, 0);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
