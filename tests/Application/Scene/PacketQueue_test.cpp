// The two packet queues between the main and the scene thread: slot states,
// wrap-around, payload ownership and a two-thread stress in which every packet
// must arrive once, in order, with its payload intact.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Application/Main/MainModule.h"
#include "Application/Main/MainPacket.h"
#include "Application/Scene/ScenePacket.h"
#include "yorb/Thread/Queue.h"

namespace {

using Application::Main::MainModule;
using Application::Main::MainPacket;
using Application::Scene::ScenePacket;
using SceneQueue = Yorb::Thread::Queue<ScenePacket>;

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
  return bytes;
}

TEST(ScenePacketTest, SmallPayloadIsInlineAndLargeOneOnTheHeap) {
  auto small = Pattern(120, 1);
  auto large = Pattern(121, 2);
  ScenePacket a(5, 9, small.data(), 120);
  ScenePacket b(6, 9, large.data(), 121);
  EXPECT_FALSE(a.IsOnHeap());
  EXPECT_TRUE(b.IsOnHeap());
  EXPECT_EQ(0, std::memcmp(a.GetPayload(), small.data(), 120));
  EXPECT_EQ(0, std::memcmp(b.GetPayload(), large.data(), 121));
  ScenePacket value(7, 8, 0xA1B2C3D4u);
  std::uint32_t read = 0;
  std::memcpy(&read, value.GetPayload(), sizeof read);
  EXPECT_EQ(0xA1B2C3D4u, read);
  EXPECT_EQ(4, value.GetSize());
}

TEST(ScenePacketTest, NullPayloadAboveInlineSizeKeepsNoSize) {
  ScenePacket empty(1, 3, nullptr, 0);
  EXPECT_EQ(0, empty.GetSize());
  ScenePacket small(1, 3, nullptr, 12);
  EXPECT_EQ(12, small.GetSize());
  // A heap size without a block would make the reader free garbage.
  ScenePacket large(1, 3, nullptr, 500);
  EXPECT_EQ(0, large.GetSize());
  EXPECT_FALSE(large.IsOnHeap());
}

TEST(ScenePacketTest, CopyDuplicatesTheHeapBlock) {
  auto large = Pattern(300, 3);
  ScenePacket a(1, 10, large.data(), 300);
  ScenePacket b(a);
  EXPECT_NE(a.GetPayload(), b.GetPayload());
  a.FreePayload();
  EXPECT_EQ(0, a.GetSize());
  EXPECT_EQ(0, std::memcmp(b.GetPayload(), large.data(), 300));
}

TEST(PacketQueueTest, FullQueueRefusesAndWrapsAfterRelease) {
  SceneQueue queue(3, "scene packet");
  for (std::uint32_t i = 0; i < 3; ++i) {
    ScenePacket packet(i, 10, nullptr, 0);
    EXPECT_TRUE(queue.TryPush(std::move(packet))) << i;
  }
  ScenePacket fourth(3, 10, nullptr, 0);
  EXPECT_FALSE(queue.TryPush(std::move(fourth)));

  std::int32_t index = -1;
  ScenePacket* first = queue.TryPop(index);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, index);
  EXPECT_EQ(0u, first->GetId());
  // Taken but not yet given back: still counted, and the slot is not free.
  EXPECT_EQ(3, queue.GetCount());
  EXPECT_FALSE(queue.TryPush(std::move(fourth)));
  EXPECT_TRUE(queue.Release(index));
  EXPECT_FALSE(queue.Release(index));
  EXPECT_EQ(2, queue.GetCount());
  EXPECT_TRUE(queue.TryPush(std::move(fourth)));

  std::vector<std::pair<std::int32_t, std::uint32_t>> seen;
  while (ScenePacket* p = queue.TryPop(index)) {
    seen.emplace_back(index, p->GetId());
    queue.Release(index);
  }
  std::vector<std::pair<std::int32_t, std::uint32_t>> expected{{1, 1u}, {2, 2u}, {0, 3u}};
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(0, queue.GetCount());
}

TEST(PacketQueueTest, ReleaseRefusesIndicesOutsideTheRing) {
  SceneQueue queue(2, "scene packet");
  EXPECT_FALSE(queue.Release(-1));
  EXPECT_FALSE(queue.Release(2));
  EXPECT_FALSE(queue.Release(0));  // free slot
}

TEST(PacketQueueTest, LargePayloadMovesIntoTheQueue) {
  SceneQueue queue(4, "scene packet");
  auto bytes = Pattern(121, 4);
  const void* block = nullptr;
  {
    ScenePacket local(42, 20, bytes.data(), 121);
    block = local.GetPayload();
    ASSERT_TRUE(queue.TryPush(std::move(local)));
    // Destroying the sender's packet frees nothing now.
    EXPECT_EQ(0, local.GetSize());
  }
  std::int32_t index = 0;
  ScenePacket* taken = queue.TryPop(index);
  ASSERT_NE(nullptr, taken);
  EXPECT_EQ(121, taken->GetSize());
  EXPECT_EQ(block, taken->GetPayload());
  EXPECT_EQ(0, std::memcmp(taken->GetPayload(), bytes.data(), 121));
  taken->FreePayload();
  EXPECT_EQ(0, taken->GetSize());
  EXPECT_TRUE(queue.Release(index));
}

TEST(PacketQueueTest, RefusedPacketKeepsItsPayload) {
  SceneQueue queue(1, "scene packet");
  ScenePacket first(1, 3, nullptr, 0);
  ASSERT_TRUE(queue.TryPush(std::move(first)));
  auto bytes = Pattern(200, 5);
  ScenePacket second(2, 9, bytes.data(), 200);
  EXPECT_FALSE(queue.TryPush(std::move(second)));
  EXPECT_EQ(200, second.GetSize());
  EXPECT_EQ(0, std::memcmp(second.GetPayload(), bytes.data(), 200));
}

TEST(PacketQueueTest, QueueDestructionFreesQueuedPayloads) {
  // Leak checkers see the blocks freed by the slots' destructors.
  auto queue = std::make_unique<SceneQueue>(4, "scene packet");
  auto bytes = Pattern(400, 6);
  for (int i = 0; i < 3; ++i) {
    ScenePacket packet(static_cast<std::uint32_t>(i), 9, bytes.data(), 400);
    ASSERT_TRUE(queue->TryPush(std::move(packet)));
  }
  queue.reset();
}

// One producer, one consumer, a small ring: every packet arrives exactly once
// and in order; payloads (every fifth one on the heap) arrive unchanged.
TEST(PacketQueueTest, TwoThreadStressLosesAndDuplicatesNothing) {
  constexpr std::uint32_t kPackets = 40000;
  SceneQueue queue(16, "scene packet");
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kPackets; ++i) {
      const std::uint16_t size = i % 5 == 0 ? 250 : 8;
      auto bytes = Pattern(size, i);
      ScenePacket packet(i, 10, bytes.data(), size);
      queue.Push(std::move(packet));
    }
  });
  std::uint32_t expected = 0;
  std::uint32_t bad = 0;
  while (expected < kPackets) {
    std::int32_t index = 0;
    ScenePacket* packet = queue.TryPop(index);
    if (packet == nullptr) {
      std::this_thread::yield();
      continue;
    }
    if (packet->GetId() != expected) ++bad;
    const std::uint16_t size = expected % 5 == 0 ? 250 : 8;
    auto bytes = Pattern(size, expected);
    if (packet->GetSize() != size || std::memcmp(packet->GetPayload(), bytes.data(), size) != 0) ++bad;
    packet->FreePayload();
    queue.Release(index);
    ++expected;
  }
  producer.join();
  EXPECT_EQ(0u, bad);
  std::int32_t index = 0;
  EXPECT_EQ(nullptr, queue.TryPop(index));
  EXPECT_EQ(0, queue.GetCount());
}

TEST(MainPacketTest, PayloadIsCutToItsArea) {
  auto bytes = Pattern(100, 7);
  MainPacket packet(1, 5, bytes.data(), 100);
  EXPECT_EQ(64u, packet.GetSize());
  EXPECT_EQ(0, std::memcmp(packet.GetPayload(), bytes.data(), 64));
  MainPacket none(1, 5, nullptr, 10);
  EXPECT_EQ(10u, none.GetSize());
}

TEST(MainPacketTest, MainQueueStressDeliversEveryPacketOnce) {
  constexpr std::uint32_t kPackets = 40000;
  Yorb::Thread::Queue<MainPacket> queue(8, "main packet");
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kPackets; ++i) {
      MainPacket packet(i, 3 + i % 257, &i, sizeof i);
      while (!queue.TryPush(packet)) std::this_thread::yield();
    }
  });
  std::uint32_t expected = 0;
  std::uint32_t bad = 0;
  while (expected < kPackets) {
    std::int32_t index = 0;
    MainPacket* packet = queue.TryPop(index);
    if (packet == nullptr) {
      std::this_thread::yield();
      continue;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, packet->GetPayload(), sizeof value);
    if (packet->GetId() != expected || value != expected || packet->GetType() != 3 + expected % 257) ++bad;
    queue.Release(index);
    ++expected;
  }
  producer.join();
  EXPECT_EQ(0u, bad);
}

TEST(MainModuleTest, VibrationStrengthGivesTwoMotorValues) {
  struct Case {
    const char* name;
    std::uint8_t strength;
    std::uint8_t first;
    std::uint8_t second;
  };
  const Case cases[] = {
      {"off", 0, 0, 0},
      {"weakest", 1, 1, 0},
      {"first motor only", 4, 4, 0},
      {"both motors", 5, 5, 1},
      {"ten", 10, 5, 10},
      {"last unclipped", 157, 5, 255},
      {"held at full", 160, 5, 255},
      {"maximum", 255, 5, 255},
  };
  for (const Case& c : cases) {
    std::uint8_t first = 0xEE;
    std::uint8_t second = 0xEE;
    MainModule::VibrationMotors(c.strength, &first, &second);
    EXPECT_EQ(c.first, first) << c.name;
    EXPECT_EQ(c.second, second) << c.name;
  }
}

}  // namespace
