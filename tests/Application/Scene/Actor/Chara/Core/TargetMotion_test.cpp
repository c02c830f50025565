#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/TargetMotion.h"

namespace {

using Application::Scene::Actor::Chara::Core::TargetMotion;
using Application::Scene::Actor::Chara::Core::TargetMotionHost;
using Vector = TargetMotionHost::Vector;

class Host final : public TargetMotionHost {
 public:
  std::uint32_t GetOwnId() const override { return 1; }
  Vector GetPosition() const override { return position; }
  std::uint32_t GetHeading24() const override { return heading; }
  float GetRadius() const override { return 0.5f; }
  bool FindTarget(std::uint32_t id, Target& out) const override {
    if (id != 2) return false;
    out = target;
    return true;
  }
  std::array<float, 4> GetDistances() const override { return {1.0f, 2.0f, 1.5f, 6.0f}; }
  bool BlocksTurning() const override { return blocks; }
  bool IsFocusActor() const override { return focus; }
  std::int32_t GetModelKind() const override { return modelKind; }
  void StopMove() override { log.push_back("stop move"); }
  std::int32_t Load(const char* name) override {
    log.push_back(std::string("load ") + name);
    return ++next;
  }
  void SetRoot(std::int32_t, const Vector& d, const Vector& s, const Vector& t) override {
    direction = d;
    scale = s;
    turn = t;
  }
  void Play(std::int32_t h) override { log.push_back("play " + std::to_string(h)); }
  void Release(std::int32_t h) override { log.push_back("release " + std::to_string(h)); }
  bool IsFinished(std::int32_t) const override { return finished; }
  float GetFrame(std::int32_t) const override { return frame; }
  float GetEndFrame(std::int32_t) const override { return 20.0f; }
  void SetFrame(std::int32_t, float f) override { frame = f; }

  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t heading = 0;
  Target target{{4.0f, 0.0f, 0.0f, 1.0f}, 0.5f, false};
  bool blocks = false, focus = true, finished = false;
  std::int32_t modelKind = 0;
  std::int32_t next = 0;
  float frame = 0.0f;
  Vector direction{}, scale{}, turn{};
  std::vector<std::string> log;
};

TEST(TargetMotion, GoingStretchesToTheGapAndTurnsTowardTheTarget) {
  struct Case {
    const char* what;
    float targetX;
    bool targetActive;
    float gap;
  } cases[] = {{"below distance 1: in place", 1.9f, false, 0.0f},
               {"below distance 2: distance 3", 2.5f, false, 1.5f},
               {"between: the gap itself", 4.0f, false, 3.0f},
               {"above distance 4: distance 4", 9.0f, false, 6.0f},
               {"the target's own target motion runs", 4.0f, true, 0.0f}};
  for (const Case& c : cases) {
    Host host;
    host.target.position.x = c.targetX;
    host.target.targetMotionActive = c.targetActive;
    TargetMotion m{nullptr};
    m.SetHost(&host);
    m.Reset();
    m.SetTarget(2);
    m.Request("cbbm_atk1", 7);
    EXPECT_TRUE(m.IsActive()) << c.what;
    EXPECT_FLOAT_EQ(host.scale.x, c.gap) << c.what;
    EXPECT_FLOAT_EQ(host.direction.x, 1.0f) << c.what;
    // A quarter turn to the right of heading 0: 2^22 units x 2^-22.
    EXPECT_FLOAT_EQ(host.turn.x, 1.0f) << c.what;
  }
}

TEST(TargetMotion, RepeatsReturnAndReset) {
  Host host;
  host.focus = false;
  TargetMotion m{nullptr};
  m.SetHost(&host);
  m.Reset();
  EXPECT_TRUE(m.Request("cbbm_atk1", 1));
  EXPECT_FALSE(m.IsActive()) << "no target";
  m.SetTarget(2);
  m.Request("cbbm_atk1", 1);
  EXPECT_EQ(m.GetPhase(), TargetMotion::kWent);
  EXPECT_EQ(host.log.front(), "load cbbr_atk1") << "the fourth letter becomes r";
  const std::size_t calls = host.log.size();
  m.Request("cbbx_atk1", 1);
  EXPECT_EQ(host.log.size(), calls) << "the same name after the fourth letter is ignored";
  // Coming back from (3, 0, 4): gap 5 x 1.01 for a character that is not the focus.
  host.position = {3.0f, 0.0f, 4.0f, 1.0f};
  m.Request("cbbm_ret1", 2);
  EXPECT_EQ(m.GetPhase(), TargetMotion::kCameBack);
  EXPECT_NEAR(host.scale.x, 5.0 * 1.01, 1e-5);
  EXPECT_TRUE(m.IsActive());
  m.Request("cbbm_atk2", 3);
  EXPECT_FALSE(m.IsActive()) << "a third request plays nothing";
  EXPECT_EQ(m.GetPhase(), TargetMotion::kNone);
  EXPECT_EQ(m.GetTarget(), static_cast<std::int32_t>(TargetMotion::kNoTarget));
}

TEST(TargetMotion, ShortReturnsHoldsAndEnds) {
  Host host;
  TargetMotion m{nullptr};
  m.SetHost(&host);
  m.Reset();
  m.SetTarget(2);
  m.Request("cbbm_atk1", 1);
  host.position = {0.05f, 0.0f, 0.0f, 1.0f};
  m.Request("cbbm_ret1", 2);
  EXPECT_FALSE(m.IsActive()) << "a person's return shorter than 0.1 is dropped";
  host.modelKind = 1;
  m.Cancel();
  m.SetTarget(2);
  m.Request("cbbm_atk1", 1);
  host.frame = 25.0f;
  m.Update();
  EXPECT_EQ(host.frame, 19.0f) << "held at its end frame less 1";
  m.EndIfValue(9);
  EXPECT_TRUE(m.IsActive());
  m.EndIfValue(1);
  EXPECT_FALSE(m.IsActive());
  host.blocks = true;
  m.SetTarget(2);
  m.Request("cbbm_other", 4);
  EXPECT_FALSE(m.IsActive()) << "blocked turning";
}

}  // namespace
