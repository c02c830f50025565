#include "Application/Scene/Actor/Map/Kinds/TalmereSmallKinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;

struct Sent {
  std::int32_t event;
  std::vector<std::uint8_t> bytes;
};

float FloatAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  float f = 0;
  std::memcpy(&f, b.data() + at, 4);
  return f;
}

std::uint32_t WordAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(CameraEvents, AnnounceAndWithdrawWithOriginAndCutId) {
  std::vector<Sent> sent;
  const K::CameraEventSender send = [&sent](std::int32_t event, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    sent.push_back({event, std::vector<std::uint8_t>(p, p + size)});
    return true;
  };
  const std::string longId = "camera_with_a_long_name_0123456789";
  K::TalmereCameraAnnouncer camera;
  ASSERT_TRUE(camera.Announce(K::CameraOwnerId(false, 77u), longId.c_str(), {1, 2, 3, 1}, {4, 5, 6, 1},
                              {100, 0, -50, 1}, send));
  ASSERT_TRUE(camera.Withdraw(longId.c_str(), send));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].event, 22);
  EXPECT_EQ(sent[1].event, 23);
  for (const Sent& s : sent) {
    ASSERT_EQ(s.bytes.size(), 60u);
    EXPECT_EQ(WordAt(s.bytes, 0), 77u);
    const std::string id(reinterpret_cast<const char*>(s.bytes.data() + 4));
    EXPECT_EQ(id, longId.substr(0, 23));
  }
  const std::vector<float> second = {104, 5, -44, 0};
  const std::vector<float> first = {101, 2, -47, 0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(FloatAt(sent[0].bytes, 28 + 4 * i), second[i]);
    EXPECT_EQ(FloatAt(sent[0].bytes, 44 + 4 * i), first[i]);
  }
  for (std::size_t i = 28; i < 60; ++i) EXPECT_EQ(sent[1].bytes[i], 0) << i;
}

TEST(CameraEvents, OwnerIsAnIdOrNoOwner) {
  EXPECT_EQ(K::CameraOwnerId(true, 5u), 0x80000000u);
  EXPECT_EQ(K::CameraOwnerId(false, 5u), 5u);
  EXPECT_EQ(K::CameraOwnerId(false, std::nullopt), 0u);
  K::TalmereCameraAnnouncer camera;
  std::vector<std::uint32_t> owners;
  const K::CameraEventSender send = [&owners](std::int32_t, const void* data, std::size_t) {
    owners.push_back(WordAt(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                                      static_cast<const std::uint8_t*>(data) + 4),
                            0));
    return true;
  };
  camera.Announce(K::CameraOwnerId(true, std::nullopt), "cam", {}, {}, {}, send);
  camera.Withdraw("cam", send);
  EXPECT_EQ(owners, (std::vector<std::uint32_t>{0x80000000u, 0x80000000u}));
  // Without a scene world nothing is sent and false is answered.
  EXPECT_FALSE(camera.Announce(1, "cam", {}, {}, {}, K::CameraEventSender{}));
  EXPECT_FALSE(
      camera.Announce(1, "cam", {}, {}, {}, [](std::int32_t, const void*, std::size_t) { return false; }));
}

TEST(WindApplyOnce, OnlyTheFirstSuccessTakesEffect) {
  K::TalmereWindApplyOnce wind;
  int engineCalls = 0;
  EXPECT_FALSE(wind.ApplyWind([&] {
    ++engineCalls;
    return false;  // no manipulator
  }));
  EXPECT_FALSE(wind.IsApplied());
  EXPECT_TRUE(wind.ApplyWind([&] {
    ++engineCalls;
    return true;
  }));
  EXPECT_TRUE(wind.ApplyWind([&] {
    ++engineCalls;
    return true;
  }));
  EXPECT_EQ(engineCalls, 2);
  EXPECT_TRUE(wind.IsApplied());
}

}  // namespace
