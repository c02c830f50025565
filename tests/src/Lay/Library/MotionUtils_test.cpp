#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/Animation/AnimationController.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Animation/MotionControlLayer.h"
#include "src/Lay/Library/AnimationMotionContainer.h"
#include "src/Lay/Library/MotionUtils.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace MU = YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils;

// A container that records every call as text.
class RecordingContainer : public MU::IMotionContainer {
 public:
  std::int32_t FindMotion(std::uint32_t typeCode, const char* name16) const override {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (typeCode == A::kTypeAnimation && names[i] == name16) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t AddMotion(MU::ResourceNode* resource) override {
    if (refuseAdd) return -1;
    names.emplace_back(std::string(resource->GetName()).substr(0, 16));
    calls.push_back("add");
    return static_cast<std::int32_t>(names.size() - 1);
  }
  void SetLoop(std::int32_t index, std::uint32_t value) override { Log("loop", index, value); }
  void SetSecondSetting(std::int32_t index, std::uint8_t value) override { Log("second", index, value); }
  void SetPosition(std::int32_t index, float frames) override {
    Log("position", index, frames);
    position = frames;
  }
  void SetSpeed(std::int32_t index, float speed) override { Log("speed", index, speed); }
  bool IsPlaying(std::int32_t) const override { return playing; }
  void Stop(std::int32_t index) override { Log("stop", index, 0); }
  void RemoveMotion(std::int32_t index) override { Log("remove", index, 0); }

  template <class V>
  void Log(const char* what, std::int32_t index, V value) {
    calls.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(value));
  }
  std::vector<std::string> names;
  std::vector<std::string> calls;
  float position = 0;
  bool playing = true;
  bool refuseAdd = false;
};

struct AnimationNode {
  explicit AnimationNode(const char* name) {
    A::InitializeAnimation();
    node = new A::AnimationResourceNode(name, A::kTypeAnimation, bytes, sizeof bytes);
    node->AddRef();
  }
  ~AnimationNode() { node->Release(); }
  AnimationNode(const AnimationNode&) = delete;
  AnimationNode& operator=(const AnimationNode&) = delete;
  std::uint8_t bytes[16] = {};
  A::AnimationResourceNode* node = nullptr;
};

TEST(MotionUtils, PlayAppliesLoopOptionsPositionAndSpeedInOrder) {
  AnimationNode walk("walk");
  struct Case {
    const char* name;
    bool loop;
    std::uint8_t options[4];
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"plain", false, {0, 0, 0, 0}, {"add", "position 0 0.000000", "speed 0 1.000000"}},
      {"looped", true, {0, 0, 0, 0}, {"add", "loop 0 128", "position 0 0.000000", "speed 0 1.000000"}},
      {"second setting",
       true,
       {1, 1, 0, 0},
       {"add", "loop 0 128", "second 0 1", "position 0 0.000000", "speed 0 1.000000"}},
      {"paused",
       true,
       {1, 0, 1, 0},
       {"add", "loop 0 128", "second 0 0", "position 0 0.000000", "speed 0 0.000000"}},
      {"before start",
       true,
       {1, 0, 0, 1},
       {"add", "loop 0 128", "second 0 0", "position 0 -1.000000", "speed 0 1.000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingContainer container;
    MU::PlayMotionRequest request;
    request.container = &container;
    request.resource = walk.node;
    request.loopEnabled = c.loop;
    request.loopValue = MU::kInstanceLoopValue;
    for (int i = 0; i < 4; ++i) request.options[i] = c.options[i];
    MU::PlayMotionInfo_ info{0, -1};
    EXPECT_EQ(MU::PlayMotion(request, &info), 0);
    EXPECT_EQ(container.calls, c.calls);
    EXPECT_EQ(info.rate, 30);
    EXPECT_EQ(info.motionIndex, 0);
  }
}

TEST(MotionUtils, PlayingAgainFindsTheMotionAndMissingPartsAnswerMinusOne) {
  AnimationNode run("run_cycle_with_a_long_name");
  RecordingContainer container;
  EXPECT_EQ(MU::PlayMotionSimple(&container, run.node, false, nullptr, 0), 0);
  EXPECT_EQ(MU::PlayMotionSimple(&container, run.node, false, nullptr, 0), 0);
  EXPECT_EQ(container.names, std::vector<std::string>{"run_cycle_with_a"}) << "added once, by 16 characters";
  EXPECT_EQ(MU::PlayMotionSimple(nullptr, run.node, false, nullptr, 0), -1);
  EXPECT_EQ(MU::PlayMotionSimple(&container, nullptr, false, nullptr, 0), -1);
  RecordingContainer full;
  full.refuseAdd = true;
  MU::PlayMotionInfo_ info;
  EXPECT_EQ(MU::PlayMotionSimple(&full, run.node, true, &info, 1), -1);
  EXPECT_EQ(info.motionIndex, -1);
  EXPECT_TRUE(full.calls.empty());
  // Stop and the playing state only for motions the container has.
  EXPECT_FALSE(MU::StopMotion(&full, run.node));
  EXPECT_FALSE(MU::IsMotionPlaying(&full, run.node));
  EXPECT_TRUE(MU::IsMotionPlaying(&container, run.node));
  EXPECT_TRUE(MU::StopMotion(&container, run.node));
  EXPECT_EQ(container.calls.back(), "stop 0 0");
}

TEST(MotionUtils, GlobalTimeSyncAndRelease) {
  struct Case {
    const char* name;
    std::int32_t rate;
    std::int64_t ticks;
    const std::int32_t* offset;
    float position;
  };
  const std::int32_t fifteen = 15;
  const std::int32_t zero = 0;
  const Case cases[] = {
      {"offset 15 frames at 30", 30, 600000, &fifteen, 75.0f},
      {"no offset", 30, 600000, nullptr, 60.0f},
      {"zero offset", 30, 600000, &zero, 60.0f},
      {"rate 60", 60, 150000, nullptr, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingContainer container;
    MU::SyncMotionToGlobalTime(&container, MU::PlayMotionInfo_{c.rate, 2}, c.offset, c.ticks);
    EXPECT_FLOAT_EQ(container.position, c.position);
  }
  RecordingContainer container;
  MU::SyncMotionToGlobalTime(&container, MU::PlayMotionInfo_{30, -1}, &fifteen, 600000);
  EXPECT_TRUE(container.calls.empty()) << "no motion, nothing synchronised";
  MU::PlayMotionInfo_ info{30, 3};
  MU::ReleaseGlobalTimeMotion(info, &container);
  EXPECT_EQ(info.motionIndex, -1);
  MU::ReleaseGlobalTimeMotion(info, &container);
  EXPECT_EQ(container.calls, std::vector<std::string>{"remove 3 0"});
}

TEST(AnimationMotionContainer, MotionsAreLayersOfTheModelsAnimationController) {
  AnimationNode walk("walk");
  AnimationNode jump("jump");
  A::AnimationController controller({}, 0);
  {
    MU::AnimationMotionContainer container(controller);
    MU::PlayMotionInfo_ info;
    EXPECT_EQ(MU::PlayMotionSimple(&container, walk.node, true, &info, MU::kInstanceLoopValue), 0);
    EXPECT_EQ(MU::PlayMotionSimple(&container, jump.node, false, nullptr, 0), 1);
    ASSERT_EQ(controller.Layers().size(), 2u);
    // The test's resources hold no motion data: give the first one a length.
    container.GetLayer(0)->SetRange(0.0f, 60.0f, 30.0f, 30.0f);
    EXPECT_TRUE(container.GetLayer(0)->IsLoop());
    EXPECT_FLOAT_EQ(container.GetLayer(0)->GetStep(), 1.0f);
    EXPECT_TRUE(MU::IsMotionPlaying(&container, walk.node));
    EXPECT_TRUE(MU::StopMotion(&container, walk.node));
    EXPECT_FALSE(MU::IsMotionPlaying(&container, walk.node));
    MU::ReleaseGlobalTimeMotion(info, &container);
    EXPECT_EQ(controller.Layers().size(), 1u);
    EXPECT_FALSE(MU::IsMotionPlaying(&container, walk.node)) << "removed";
    EXPECT_EQ(container.FindMotion(A::kTypeAnimation, "jump"), 1) << "indices stay";
    // Only animation resources are motions.
    EXPECT_EQ(container.FindMotion(0, "jump"), -1);
  }
  EXPECT_TRUE(controller.Layers().empty()) << "the container gives its layers back";
}

}  // namespace
