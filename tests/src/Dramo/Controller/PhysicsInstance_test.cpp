#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/PhysicsSystem.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

using Misc::BaseInstance;

// Entry records as the physics data holds them: kind at 0, the name offset
// at 4 counted from that field, the name after the record.
struct Records {
  std::vector<std::vector<std::uint8_t>> blocks;
  const void* Add(std::int32_t kind, const char* name) {
    std::vector<std::uint8_t> r(16, 0);
    std::memcpy(r.data(), &kind, 4);
    if (name != nullptr) {
      const std::int32_t offset = 12;  // name at 16
      std::memcpy(r.data() + 4, &offset, 4);
      r.insert(r.end(), name, name + std::strlen(name) + 1);
    }
    blocks.push_back(r);
    return blocks.back().data();
  }
};

class ListSystem : public PhysicsSystem {
 public:
  void AddInstance(PhysicsInstance* i) override { instances.push_back(i); }
  void RemoveInstance(PhysicsInstance* i) override { std::erase(instances, i); }
  std::vector<PhysicsInstance*> instances;
};

// Fades against the curves written out: u = t / T.
TEST(BaseInstance, FadeCurvesTable) {
  struct Case {
    const char* name;
    bool in;
    std::int32_t curve;
    float startWeight;
    float expectedElapsed;
    double (*weightAt)(double u);
  } cases[] = {
      {"linear in from 0", true, 1, 0.0f, 0.0f, [](double u) { return u; }},
      {"linear in from 0.5", true, 1, 0.5f, 0.5f, [](double u) { return u; }},
      {"linear out from 1", false, 1, 1.0f, 0.0f, [](double u) { return 1 - u; }},
      {"fast start in from 0.75", true, 2, 0.75f, 0.5f, [](double u) { return 1 - (1 - u) * (1 - u); }},
      {"fast start out from 1", false, 2, 1.0f, 0.0f, [](double u) { return 1 - u * u; }},
      {"slow start in from 0", true, 3, 0.0f, 0.0f, [](double u) { return u * u; }},
      {"slow start out from 1", false, 3, 1.0f, 0.0f, [](double u) { return (1 - u) * (1 - u); }},
  };
  for (const Case& c : cases) {
    PhysicsInstance owner(nullptr);
    BaseInstance sub(0, &owner);
    if (c.startWeight > 0.0f) {
      // Reach the start weight with a linear fade of one second.
      sub.FadeIn(1.0f, 1);
      sub.Step(c.startWeight);
    }
    ASSERT_NEAR(sub.GetWeight(), c.startWeight, 1e-6f) << c.name;
    if (c.in) {
      sub.FadeIn(1.0f, c.curve);
    } else {
      sub.FadeOut(1.0f, c.curve);
    }
    EXPECT_NEAR(sub.GetElapsed(), c.expectedElapsed, 1e-6f) << c.name;
    for (int k = 1; k <= 10; ++k) {
      sub.Step(0.05f);
      const double u = std::min(1.0, c.expectedElapsed + 0.05 * k);
      EXPECT_NEAR(sub.GetWeight(), c.weightAt(u), 1e-5) << c.name << " step " << k;
    }
  }
}

TEST(BaseInstance, FadeEdges) {
  PhysicsInstance owner(nullptr);
  BaseInstance sub(0, &owner);
  sub.FadeIn(0.0f, 1);
  EXPECT_EQ(sub.GetWeight(), 1.0f);
  EXPECT_EQ(sub.GetCurve(), 0);
  sub.FadeOut(0.0f, 1);
  EXPECT_EQ(sub.GetWeight(), 0.0f);
  // A fade-out during a fade-in continues from the current weight.
  sub.FadeIn(1.0f, 1);
  sub.Step(0.3f);
  sub.FadeOut(1.0f, 1);
  sub.Step(0.1f);
  EXPECT_NEAR(sub.GetWeight(), 0.2f, 1e-6f);
  // An unknown curve holds 1 until the duration has run, then ends.
  BaseInstance odd(0, &owner);
  odd.FadeOut(0.5f, 4);
  odd.Step(0.25f);
  EXPECT_EQ(odd.GetWeight(), 1.0f);
  odd.Step(0.25f);
  EXPECT_EQ(odd.GetWeight(), 0.0f);
  // A time scale of 0 freezes the fades; a pause freezes one.
  BaseInstance frozen(0, &owner);
  frozen.FadeIn(1.0f, 1);
  owner.SetTimeScale(0.0f);
  frozen.Step(0.5f);
  EXPECT_EQ(frozen.GetWeight(), 0.0f);
  owner.SetTimeScale(1.0f);
  frozen.Pause();
  frozen.Step(0.5f);
  EXPECT_EQ(frozen.GetWeight(), 0.0f);
  frozen.Resume();
  frozen.Step(0.5f);
  EXPECT_NEAR(frozen.GetWeight(), 0.5f, 1e-6f);
}

TEST(BaseInstance, AdvanceRunsWholeSteps) {
  struct Case {
    float seconds;
    int steps;
  } cases[] = {{1.0f / 30.0f, 1}, {0.05f, 2}, {0.034f, 1}, {0.0f, 0}, {1e-6f, 0}, {0.1f, 3}};
  for (const Case& c : cases) {
    class Counting : public BaseInstance {
     public:
      using BaseInstance::BaseInstance;
      void Step(float dt) override {
        ++steps;
        BaseInstance::Step(dt);
      }
      int steps = 0;
    };
    Counting sub(0, nullptr);
    sub.Advance(c.seconds);
    EXPECT_EQ(sub.steps, c.steps) << c.seconds;
  }
}

TEST(PhysicsInstance, EntriesByNameAndKind) {
  ListSystem system;
  Records records;
  {
    PhysicsInstance instance(&system);
    EXPECT_EQ(system.instances.size(), 1u);
    EXPECT_EQ(instance.AddEntry(records.Add(1, "hair"), nullptr, nullptr, true), 0);
    EXPECT_EQ(instance.AddEntry(records.Add(5, "world"), nullptr, nullptr, false), 1);
    EXPECT_EQ(instance.AddEntry(records.Add(2, "hair"), nullptr, nullptr, false), 2);
    EXPECT_EQ(instance.AddEntry(records.Add(3, nullptr), nullptr, nullptr, false), 3);
    EXPECT_EQ(instance.AddEntry(records.Add(12, "odd"), nullptr, nullptr, false), 4);
    EXPECT_EQ(instance.FindEntry("hair"), 0) << "the lower of two equal names";
    EXPECT_EQ(instance.FindEntry("nobody"), -1);
    EXPECT_EQ(instance.FindEntry(nullptr), -1);
    EXPECT_STREQ(instance.GetEntryName(1), "world");
    EXPECT_EQ(instance.GetEntryName(3), nullptr);
    EXPECT_STREQ(instance.GetEntryName(40), "");
    EXPECT_EQ(instance.GetSubInstance(1), nullptr) << "kind 5 has an entry and no sub-instance";
    EXPECT_EQ(instance.GetEntryKind(1), 0);
    EXPECT_EQ(instance.GetSubInstance(4), nullptr);
    ASSERT_NE(instance.GetSubInstance(0), nullptr);
    EXPECT_EQ(instance.GetSubInstance(0)->GetWeight(), 1.0f) << "started enabled: faded and blended in";
    EXPECT_EQ(instance.GetSubInstance(2)->GetWeight(), 0.0f);
    // Fades by entry, stepped with the frame's time scale.
    instance.FadeIn(2, 1.0f, 1);
    instance.SetTimeScale(2.0f);
    instance.Step(0.25f);
    EXPECT_NEAR(instance.GetSubInstance(2)->GetWeight(), 0.5f, 1e-6f);
    instance.PauseEntry(2);
    instance.Step(0.25f);
    EXPECT_NEAR(instance.GetSubInstance(2)->GetWeight(), 0.5f, 1e-6f);
    instance.ResumeEntry(2);
    instance.SetTimeScale(1.0f);
    instance.AdvanceEntry(2, 0.5f);
    EXPECT_EQ(instance.GetSubInstance(2)->GetWeight(), 1.0f);
    EXPECT_TRUE(instance.GetFlags() & PhysicsInstance::kPrepared);
    instance.Clear();
    EXPECT_EQ(instance.GetEntryCount(), 0);
  }
  EXPECT_TRUE(system.instances.empty()) << "unregistered on destruction";
}

TEST(PhysicsUtilities, LabelsAndBits) {
  char buffer[256];
  FormatLabel(buffer, "%s %d", "joint", 7);
  EXPECT_STREQ(buffer, "joint 7");
  const std::string longText(400, 'x');
  FormatLabel(buffer, "%s", longText.c_str());
  EXPECT_EQ(std::strlen(buffer), 255u);
  const std::uint32_t words[2] = {0x80000001u, 0x4u};
  EXPECT_TRUE(TestBit(words, 0));
  EXPECT_TRUE(TestBit(words, 31));
  EXPECT_FALSE(TestBit(words, 1));
  EXPECT_TRUE(TestBit(words, 34));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
