#include "Application/Scene/Actor/Effect/EffectDebugActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Effect/TargetOfPlurals.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace {

using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::Effect::EffectDebugActor;
using Application::Scene::Actor::Effect::EffectDebugRecord;
using Application::Scene::Actor::Effect::TargetOfPlurals;

TEST(TargetOfPlurals, NineDifferentIdsOverwriteSlotZeroAndAKnownIdKeepsThePosition) {
  TargetOfPlurals targets;
  for (std::uint32_t id = 1; id <= 8; ++id) EXPECT_EQ(targets.AddTarget(id), id - 1);
  EXPECT_EQ(targets.GetWritePosition(), 0u);
  EXPECT_EQ(targets.AddTarget(9), 0u);
  EXPECT_EQ(targets.GetTarget(0), 9u);
  EXPECT_EQ(targets.AddTarget(5), 4u);
  EXPECT_EQ(targets.GetWritePosition(), 1u);
  targets.Init();
  EXPECT_EQ(targets.GetTarget(3), TargetOfPlurals::kEmpty);
  EXPECT_EQ(targets.GetWritePosition(), 0u);
}

// The empty marker is an id like any other: it matches the first empty slot
// and is answered as if held, without moving the write position.
TEST(TargetOfPlurals, AnIdOfMinusOneMatchesTheFirstEmptySlot) {
  TargetOfPlurals targets;
  EXPECT_EQ(targets.AddTarget(TargetOfPlurals::kEmpty), 0u);
  EXPECT_EQ(targets.GetWritePosition(), 0u);
  EXPECT_EQ(targets.AddTarget(40), 0u);
  EXPECT_EQ(targets.AddTarget(41), 1u);
  EXPECT_EQ(targets.AddTarget(TargetOfPlurals::kEmpty), 2u);
  EXPECT_EQ(targets.GetWritePosition(), 2u);
  EXPECT_EQ(targets.AddTarget(41), 1u) << "a known id keeps its slot";
  EXPECT_EQ(targets.GetWritePosition(), 2u);
}

EffectDebugRecord Record(const std::string& name, std::int32_t count, const std::string& prefix) {
  EffectDebugRecord record;
  record.name = name;
  record.count = count;
  for (std::size_t i = 0; i < EffectDebugRecord::kPairs; ++i)
    record.pairs[i] = {prefix + "a" + std::to_string(i), prefix + "b" + std::to_string(i)};
  return record;
}

class EffectDebugActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    actor_ = new EffectDebugActor("debug", &container_, EffectDebugActor::kFixedId, nullptr);
  }
  void Send(std::int32_t kind, const std::vector<std::uint8_t>& payload) {
    actor_->OnReceiveEvent(kind, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
  static std::vector<std::uint8_t> Id(std::uint32_t id) {
    std::vector<std::uint8_t> bytes(sizeof(id));
    std::memcpy(bytes.data(), &id, sizeof(id));
    return bytes;
  }

  TalmereActorContainer container_;
  EffectDebugActor* actor_ = nullptr;
};

TEST_F(EffectDebugActorTest, ARecordOfThreePairsCopiesNameAndPairsZeroToTwo) {
  EXPECT_EQ(actor_->GetRecord().count, EffectDebugRecord::kNoRecord);
  Send(EffectDebugActor::kSetRecord, Record("first", 8, "old").Encode());
  Send(EffectDebugActor::kSetRecord, Record("second", 3, "new").Encode());
  const EffectDebugRecord& record = actor_->GetRecord();
  EXPECT_EQ(record.name, "second");
  EXPECT_EQ(record.count, 3);
  EXPECT_EQ(record.pairs[2].second, "newb2");
  EXPECT_EQ(record.pairs[3].first, "olda3");
  EXPECT_EQ(record.pairs[7].second, "oldb7");

  Send(EffectDebugActor::kClearRecord, {});
  EXPECT_EQ(actor_->GetRecord().count, EffectDebugRecord::kNoRecord);
  EXPECT_TRUE(actor_->GetRecord().name.empty());
  EXPECT_EQ(actor_->GetRecord().pairs[0].first, "newa0");
}

TEST_F(EffectDebugActorTest, MalformedRecordPacketsChangeNothing) {
  Send(EffectDebugActor::kSetRecord, Record("kept", 2, "k").Encode());
  const std::vector<std::uint8_t> good = Record("other", 2, "o").Encode();
  std::vector<std::uint8_t> nine = Record("other", 8, "o").Encode();
  const std::int32_t tooMany = 9;
  std::memcpy(nine.data(), &tooMany, sizeof(tooMany));
  std::vector<std::uint8_t> longText = good;
  longText[4] = 0xFF;  // the name claims more bytes than follow
  struct Case {
    const char* label;
    std::vector<std::uint8_t> payload;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"count only", std::vector<std::uint8_t>(good.begin(), good.begin() + 4)},
      {"cut in the last pair", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"more than eight pairs", nine},
      {"a text longer than the packet", longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Send(EffectDebugActor::kSetRecord, c.payload);
    EXPECT_EQ(actor_->GetRecord().name, "kept");
    EXPECT_EQ(actor_->GetRecord().pairs[1].first, "ka1");
  }
  actor_->OnReceiveEvent(EffectDebugActor::kSetRecord, nullptr, 100);
  EXPECT_EQ(actor_->GetRecord().name, "kept");
}

TEST_F(EffectDebugActorTest, TargetsAndTheFocusActor) {
  Send(EffectDebugActor::kAddTarget, Id(11));
  Send(EffectDebugActor::kAddTarget, Id(12));
  EXPECT_EQ(actor_->GetTargets().GetTarget(1), 12u);
  Send(EffectDebugActor::kResetTargets, {});
  EXPECT_EQ(actor_->GetTargets().GetTarget(0), TargetOfPlurals::kEmpty);

  auto* other = new TalmereActor("other", 17, &container_, 0xC1000044);
  Send(EffectDebugActor::kSetFocus, Id(0xC1000044));
  EXPECT_EQ(actor_->GetFocusActor(), other);
  Send(EffectDebugActor::kSetFocus, Id(0xC1000099));
  EXPECT_EQ(actor_->GetFocusActor(), other);
  // A focus actor released since is not reached.
  other->Release();
  container_.FlushReleasedActors();
  EXPECT_EQ(actor_->GetFocusActor(), nullptr);
}

}  // namespace
