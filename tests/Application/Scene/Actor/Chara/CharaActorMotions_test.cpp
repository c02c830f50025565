// A character's motions as schedules: its 'bcm' resources found by name,
// started and stopped as handles, and the motion layers playing them with
// frame units turned into engine ticks.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/CharaActorMotions.h"
#include "Application/Scene/Actor/Chara/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace CharaActorMotionsTest {

using namespace CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;

constexpr std::uint32_t kTypeMotion =
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController::kMotionCurveType;
// Engine ticks in a frame unit, from the engine's 300000 ticks a second.
constexpr std::int64_t kTicksPerFrame = 300000 / 30;

// A motion-curve schedule double: keeps what the character sets on it.
struct FakeSchedule final : ISO::IScheduleObject, ISO::IMccObject {
  std::string name;
  std::int64_t time = 0;
  std::int64_t length = 0;
  std::uint32_t state = kStopped;
  bool loop = false;
  float speed = 1.0f;
  std::int32_t priority = -1;
  float weight = -1.0f;

  std::int32_t GetKind() const override { return kMotion; }
  void SetTime(std::int64_t ticks) override { time = ticks; }
  void SetTime(const std::int64_t* ticks) override { time = *ticks; }
  std::int64_t* GetTime(std::int64_t* out) const override {
    *out = time;
    return out;
  }
  std::int64_t* GetLength(std::int64_t* out) const override {
    *out = length;
    return out;
  }
  std::int64_t* GetEndTime(std::int64_t* out) const override { return GetLength(out); }
  void SetRangeEnd(std::int64_t) override {}
  std::int64_t* GetRangeEnd(std::int64_t* out) const override { return GetLength(out); }
  std::int64_t GetPlayEnd() const override { return length; }
  void SetLoopStart(std::int64_t) override {}
  std::int64_t* GetLoopStart(std::int64_t* out) const override {
    *out = 0;
    return out;
  }
  std::uint32_t GetLoopCount() const override { return 0; }
  void SetState(std::uint32_t value) override { state = value; }
  std::uint32_t GetState() const override { return state; }
  void SetLoop(bool value) override { loop = value; }
  bool IsLoop() const override { return loop; }
  void SetSpeed(float factor) override { speed = factor; }
  float GetSpeed() const override { return speed; }
  std::uint8_t GetPriority() const override { return static_cast<std::uint8_t>(priority); }
  void SetPriority(std::uint8_t value) override { priority = value; }
  void SetPriority(std::int32_t order) override { priority = order; }
  void Advance(float) override {}
  std::int64_t CheckEnd(float) override { return time; }
  void* GetRegister() override { return nullptr; }
  std::uint32_t GetUserWord() const override { return 0; }
  void SetUserWord(std::uint32_t) override {}
  std::int32_t SelectBlockByName(std::int32_t*, const char*) override { return -1; }
  char* GetResourceName(char (&out)[kResourceNameSize], std::int32_t) const override { return out; }
  std::uint32_t* GetResourceId(std::uint32_t* out, std::int32_t) const override { return out; }
  std::uint8_t* GetResourceIdentity(std::uint8_t (&out)[16]) const override { return out; }
  void SetActive(bool) override {}
  void SetPlayState(std::int32_t value) override { state = static_cast<std::uint32_t>(value); }
  void SetAdditive(std::int32_t) override {}
  void SetBlendLength(float) override {}
  void SetWeight(float value) override { weight = value; }
};

// Starts a schedule per resource with the length given for its name.
class RecordingRunner final : public Chara::CharaScheduleRunner {
 public:
  Chara::CharaSchedule* Start(R::ResourceNode* resource) override {
    auto schedule = std::make_unique<FakeSchedule>();
    schedule->name = resource->GetName();
    const auto it = lengthFrames.find(schedule->name);
    schedule->length = (it != lengthFrames.end() ? it->second : 30) * kTicksPerFrame;
    schedule->state = ISO::IScheduleObject::kPlaying;
    started.push_back(schedule->name);
    live.push_back(std::move(schedule));
    return live.back().get();
  }
  void Stop(Chara::CharaSchedule* schedule) override {
    stopped.push_back(static_cast<FakeSchedule*>(schedule)->name);
  }
  FakeSchedule* Last(const std::string& name) const {
    for (auto it = live.rbegin(); it != live.rend(); ++it)
      if ((*it)->name == name) return it->get();
    return nullptr;
  }
  std::map<std::string, std::int64_t> lengthFrames;
  std::vector<std::unique_ptr<FakeSchedule>> live;
  std::vector<std::string> started;
  std::vector<std::string> stopped;
};

// Nodes the test keeps until after the character has gone.
struct HeldNodes {
  ~HeldNodes() {
    for (R::ResourceNode* node : nodes) node->Release();
  }
  std::vector<R::ResourceNode*> nodes;
};

// A character whose own resources hold the named nodes.
struct MotionCharacter {
  MotionCharacter() { h.chara->SetScheduleRunner(&runner); }
  void Own(const char* name, std::uint32_t type = kTypeMotion) {
    auto* node = new R::DefaultResourceNode(name, type, "x", 1);
    h.chara->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(node));
  }
  void Lend(const char* name, std::uint32_t type = kTypeMotion) {
    auto* node = new R::DefaultResourceNode(name, type, "x", 1);
    node->AddRef();
    lent.nodes.push_back(node);
    h.chara->Insert(node, h.chara->GetCount());
  }
  RecordingRunner runner;
  HeldNodes lent;
  Harness h;
};

TEST(CharaActorMotions, MotionResourcesAreFoundByTypeAndNameAmongOwnAndLentResources) {
  MotionCharacter c;
  c.Own("cbnm_idle");
  c.Lend("cbnm_walk");
  c.Own("cbnm_run", Chara::Cib::kTypeCibt);
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"cbnm_idle", true},  // the character's own file
      {"cbnm_walk", true},  // lent by a cut
      {"cbnm_run", false},  // a settings record of that name is no motion
      {"cbnm_idle2", false}, {"", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c.h.chara->HasMotionResource(k.name), k.found);
    EXPECT_EQ(c.h.chara->GetMotion().GetHost()->HasMotion(k.name), k.found);
  }
  EXPECT_NE(c.h.chara->FindCharaResource(Chara::Cib::kTypeCibt, "cbnm_run"), nullptr);
}

TEST(CharaActorMotions, HandlesStartAndStopThroughTheSchedules) {
  MotionCharacter c;
  c.Own("cbnm_idle");
  Chara::CharaActor& chara = *c.h.chara;
  EXPECT_EQ(chara.PlayHandle(nullptr), nullptr);
  EXPECT_EQ(chara.StartMotionSchedule("cbnm_none"), nullptr);
  EXPECT_TRUE(c.runner.started.empty());

  Chara::CharaSchedule* handle = chara.StartMotionSchedule("cbnm_idle");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(c.runner.started, std::vector<std::string>{"cbnm_idle"});
  chara.StopHandle(handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(c.runner.stopped, std::vector<std::string>{"cbnm_idle"});
  chara.StopHandle(handle);  // nothing for a cleared handle
  EXPECT_EQ(c.runner.stopped.size(), 1u);

  // Without a runner the actor's own schedule controller is asked; with no
  // scheduler factory it makes nothing.
  chara.SetScheduleRunner(nullptr);
  EXPECT_EQ(chara.StartMotionSchedule("cbnm_idle"), nullptr);
}

// A layer's objects are schedules: priorities, weights and start frames in
// ticks, the parts that exist, the old layer paused under the cross-fade and
// given back once the new one is in.
TEST(CharaActorMotions, TheMotionLayersPlayTheCharactersSchedules) {
  MotionCharacter c;
  for (const char* name : {"cbnm_idle", "chnm_idle", "cbnm_walk", "cfnm_walk"}) c.Own(name);
  Chara::CharaMotionController& motion = c.h.chara->GetMotion();

  ASSERT_TRUE(motion.Play("cbnm_idle", 1, 0, 5, true, false, nullptr, 0));
  motion.Update(1.0f);
  EXPECT_EQ(c.runner.started, (std::vector<std::string>{"cbnm_idle", "chnm_idle"}));
  for (const char* name : {"cbnm_idle", "chnm_idle"}) {
    SCOPED_TRACE(name);
    const FakeSchedule* s = c.runner.Last(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->priority, 16);
    EXPECT_FLOAT_EQ(s->weight, 1.0f);
    EXPECT_EQ(s->time, 5 * kTicksPerFrame);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->state, ISO::IScheduleObject::kPlaying);
    EXPECT_FLOAT_EQ(s->speed, 1.0f);
  }

  motion.SetSpeedFactor(2.0f);
  ASSERT_TRUE(motion.Play("cbnm_walk", 1, 10, 0, true, false, nullptr, 0));
  motion.Update(1.0f);
  const FakeSchedule* walk = c.runner.Last("cbnm_walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->priority, 17);
  EXPECT_FLOAT_EQ(walk->weight, 0.0f);
  EXPECT_FLOAT_EQ(walk->speed, 2.0f);
  EXPECT_EQ(c.runner.Last("cbnm_idle")->state, ISO::IScheduleObject::kPaused);
  EXPECT_TRUE(c.runner.stopped.empty());

  for (int i = 0; i < 8 && c.runner.stopped.empty(); ++i) motion.Update(1.0f);
  EXPECT_EQ(c.runner.stopped, (std::vector<std::string>{"cbnm_idle", "chnm_idle"}));
  EXPECT_FLOAT_EQ(walk->weight, 1.0f);
  EXPECT_EQ(walk->priority, 16);
  EXPECT_EQ(motion.GetLayerCount(), 1u);
}

// A loop-to-loop switch at frame 12 of a 30-frame loop into a 40-frame loop
// starts the new loop at frame 16: lengths and times read in ticks.
TEST(CharaActorMotions, LoopToLoopReadsLengthsAndTimesInTicks) {
  MotionCharacter c;
  c.Own("cbnm_walk");
  c.Own("cbnm_run");
  c.runner.lengthFrames = {{"cbnm_walk", 30}, {"cbnm_run", 40}};
  Chara::CharaMotionController& motion = c.h.chara->GetMotion();
  ASSERT_TRUE(motion.Play("cbnm_walk", 1, 0, 0, true, false, nullptr, 0));
  motion.Update(1.0f);
  c.runner.Last("cbnm_walk")->time = 12 * kTicksPerFrame;
  ASSERT_TRUE(motion.Play("cbnm_run", 1, 10, 0, true, true, nullptr, 0));
  motion.Update(1.0f);
  const FakeSchedule* run = c.runner.Last("cbnm_run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->time, 16 * kTicksPerFrame);
  // The new layer starts at rate L'/L = 40/30 and the old one fades toward 30/40.
  EXPECT_NEAR(run->speed, 40.0 / 30.0, 1e-6);
}

// The falling character's status asks for both magic requests and cancels
// its target motion.
TEST(CharaActorMotions, TheStatusHostSendsTheMagicPair) {
  Harness h;
  const auto host = Chara::MakeCharaStatusHost(*h.chara);
  host->RequestMagicPair();
  ASSERT_EQ(h.chara->GetActions().GetRequestCount(), 2u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetChannel(), 8u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), (112u << 24) | 2u);
  host->CancelTargetMotion();
  EXPECT_EQ(h.trace.Count("TargetMotion.Cancel"), 1u);
}

}  // namespace CharaActorMotionsTest
