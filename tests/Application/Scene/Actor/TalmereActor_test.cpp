#include <gtest/gtest.h>

#include <cstdint>

#include "Application/Scene/Actor/UlkaActor.h"
#include "BenchmarkDoubles.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"

namespace BenchmarkTest = Application::Scene::Actor::BenchmarkTest;

namespace {

using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::UlkaActor;
using BenchmarkTest::RecordingSink;

// A full event queue: SendEvent must report the refusal, not success.
class RefusingSink : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t, const void*, std::uint32_t) override {
    ++attempts;
    return false;
  }
  int attempts = 0;
};

TEST(TalmereActor, EventsGoToTheSinkUnderTheActorsIdAndRefusalsAreReported) {
  UlkaActor actor("scene actor", 7, nullptr, 0x1234, nullptr);
  const std::int32_t payload = 99;
  EXPECT_FALSE(actor.SendEvent(3, &payload, sizeof payload));  // no sink yet

  RecordingSink sink;
  actor.SetEventSink(&sink);
  EXPECT_TRUE(actor.SendEvent(3, &payload, sizeof payload));
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].id, 0x1234u);
  EXPECT_EQ(sink.events[0].code, 3);
  EXPECT_EQ(sink.events[0].payload, 99);

  RefusingSink full;
  actor.SetEventSink(&full);
  EXPECT_FALSE(actor.SendEvent(4, &payload, sizeof payload));
  EXPECT_EQ(full.attempts, 1);
}

TEST(TalmereActor, HeldFlagStartsClearAndTheResourceRootLivesWithTheActor) {
  UlkaActor actor("scene actor", 7, nullptr, 1, nullptr);
  EXPECT_TRUE(actor.IsFree());
  actor.SetHeld(true);
  EXPECT_FALSE(actor.IsFree());
  ASSERT_NE(actor.GetResourceRoot(), nullptr);
  EXPECT_EQ(actor.GetResourceRoot()->GetReferenceCount(), 1u);
  EXPECT_EQ(actor.GetKind(), 7);
  EXPECT_STREQ(actor.GetName(), "scene actor");
}

}  // namespace
