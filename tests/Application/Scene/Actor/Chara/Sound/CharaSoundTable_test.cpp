#include "Application/Scene/Actor/Chara/Sound/CharaSoundTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Application::Scene::Actor::Chara::Sound::CharaHeldSound;
using Application::Scene::Actor::Chara::Sound::CharaSoundTable;
using Application::Scene::Actor::Chara::Sound::ICharaSoundOutput;
using Strings = std::vector<std::string>;
using Vector = YORB::Ulka::Engine::Math::Vector;

std::vector<std::uint32_t> Ids(std::size_t count, std::uint32_t first) {
  std::vector<std::uint32_t> ids(count);
  for (std::size_t i = 0; i < count; ++i) ids[i] = first + static_cast<std::uint32_t>(i);
  return ids;
}

TEST(CharaSoundTable, PartsCopyAtMostTheirLimitAndLaterSmallerPartsOverwriteTheirSlice) {
  CharaSoundTable table;
  const auto big = Ids(400, 1000);  // 1600 bytes, more than any part allows
  ASSERT_TRUE(table.ReadPart(0, big.data(), big.size() * 4));
  struct Case {
    const char* name;
    std::int32_t kind, index;
    std::uint32_t id;
  };
  const Case afterPart0[] = {
      {"kind 0 index 0", 0, 0, 1000},        {"kind 3 index 0 (85)", 3, 0, 1085},
      {"negative index", 6, -1, 0},          {"kind 5 index 49 (194)", 5, 49, 1194},
      {"kind 6 (195) not reached", 6, 0, 0}, {"past the table", 6, 10, 0},
      {"kind 7 is no table kind", 7, 0, 0},  {"negative kind", -1, 0, 0},
  };
  for (const Case& c : afterPart0) EXPECT_EQ(table.GetSoundId(c.kind, c.index), c.id) << c.name;
  const auto small = Ids(3, 5000);
  ASSERT_TRUE(table.ReadPart(2, small.data(), small.size() * 4));
  EXPECT_EQ(table.GetSoundId(1, 0), 5000u);
  EXPECT_EQ(table.GetSoundId(1, 2), 5002u);
  EXPECT_EQ(table.GetSoundId(1, 3), 1023u) << "only the slice the part brought";
  ASSERT_TRUE(table.ReadPart(4, big.data(), big.size() * 4));
  EXPECT_EQ(table.GetSoundId(6, 9), 1009u);
  EXPECT_FALSE(table.ReadPart(5, big.data(), 4));
  EXPECT_FALSE(table.ReadPart(0, nullptr, 4));
}

class OutputDouble : public ICharaSoundOutput {
 public:
  Strings calls;
  std::vector<bool> playing{false};
  void PlayOneShot(std::uint32_t id, const Vector&) override {
    calls.push_back("once " + std::to_string(id));
  }
  Handle Start(std::uint32_t id, const Vector&) override {
    calls.push_back("start " + std::to_string(id));
    playing.push_back(true);
    return playing.size() - 1;
  }
  bool IsPlaying(Handle h) const override { return h < playing.size() && playing[h]; }
  void Stop(Handle h) override {
    calls.push_back("stop " + std::to_string(h));
    if (h < playing.size()) playing[h] = false;
  }
  void Move(Handle, const Vector&) override {}
};

TEST(CharaHeldSound, AReleaseTakesEffectSixUpdatesLaterAndANewHoldCancelsIt) {
  OutputDouble out;
  CharaHeldSound held(&out);
  const Vector here{0, 0, 0, 1};
  held.Hold(7, here);
  held.Release(7);
  for (int i = 0; i < 3; ++i) held.Update(here);
  held.Hold(7, here);  // within five frames: never stops, not restarted
  for (int i = 0; i < 20; ++i) held.Update(here);
  EXPECT_EQ(out.calls, (Strings{"start 7"}));
  EXPECT_EQ(held.GetHoldCount(), 1u);
  held.Release(7);
  for (int i = 0; i < 5; ++i) held.Update(here);
  EXPECT_EQ(held.GetHoldCount(), 1u) << "five updates: still held";
  held.Update(here);
  EXPECT_EQ(held.GetHoldCount(), 0u) << "the sixth applies the release";
  held.Update(here);
  EXPECT_EQ(out.calls, (Strings{"start 7", "stop 1"}));
  EXPECT_EQ(held.GetHeldId(), 0u);
}

TEST(CharaHeldSound, AnotherIdStopsTheFirstAtOnceAndExtraReleasesDoNotWrap) {
  OutputDouble out;
  CharaHeldSound held(&out);
  const Vector here{0, 0, 0, 1};
  held.Hold(7, here);
  held.Hold(9, here);
  EXPECT_EQ(out.calls, (Strings{"start 7", "stop 1", "start 9"}));
  held.Release(9);
  held.Release(9);
  held.Release(8);  // not the held id
  for (int i = 0; i < 7; ++i) held.Update(here);
  EXPECT_EQ(held.GetHoldCount(), 0u) << "two releases of one hold leave 0, not a wrapped count";
  EXPECT_EQ(held.GetHeldId(), 0u);
}

}  // namespace
