#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Cut/Listeners/CutCharacterListener.h"
#include "src/Cut/Listeners/MccListener.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace Fw = YORB::Ulka::Engine::Fw;
using Cut::Listeners::CutCharacterListener;
using Cut::Listeners::IMccValueSource;
using Cut::Listeners::MccListener;
using Cut::Scheduler::VirtualActor;
using ScheduleObject = YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject;

// Hands out 100, 101, ... and lists the drops it is asked for.
class CountingSource : public IMccValueSource {
 public:
  void DropValue(ScheduleObject*, std::uint64_t value, std::int32_t first, std::int32_t second) override {
    calls.push_back("drop " + std::to_string(value) + " " + std::to_string(first) + " " +
                    std::to_string(second));
  }
  std::uint64_t NewValue(ScheduleObject*) override {
    calls.push_back("new");
    return next++;
  }
  std::uint64_t next = 100;
  std::vector<std::string> calls;
};

ScheduleObject* SomeObject() {
  // Only the address is handed on; the source never looks into it.
  static int placeholder = 0;
  return reinterpret_cast<ScheduleObject*>(&placeholder);
}

TEST(MccListener, AStartSwapsTheHeldValueForTheControllersNewOne) {
  struct Step {
    const char* name;
    bool start;  // else an end or an event, which change nothing
    std::uint64_t held;
    std::vector<std::string> calls;
  };
  const std::vector<Step> steps = {
      {"first start", true, 100, {"drop 0 0 1", "new"}},
      {"end", false, 100, {}},
      {"second start", true, 101, {"drop 100 0 1", "new"}},
  };
  CountingSource source;
  MccListener listener(&source);
  EXPECT_EQ(listener.GetValue(), 0u);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    source.calls.clear();
    if (step.start) {
      listener.OnStart(SomeObject());
    } else {
      listener.OnEnd(SomeObject(), 1);
      listener.OnEvent(SomeObject(), 2);
    }
    EXPECT_EQ(listener.GetValue(), step.held);
    EXPECT_EQ(source.calls, step.calls);
  }
}

TEST(MccListener, WithoutObjectOrSourceTheValueStays) {
  CountingSource source;
  MccListener listener(&source);
  EXPECT_EQ(listener.Attach(nullptr), 0u);
  EXPECT_TRUE(source.calls.empty());
  MccListener bare;
  EXPECT_EQ(bare.Attach(SomeObject()), 0u);
  bare.SetValueSource(&source);
  EXPECT_EQ(bare.Attach(SomeObject()), 100u);
}

TEST(CutCharacterListener, RegistersItsOwnMotionListenerWithTheActorsScheduleController) {
  struct Case {
    const char* name;
    bool bound;
    bool controller;
    bool registered;
  };
  const Case cases[] = {
      {"bound with controller", true, true, true},
      {"bound without controller", true, false, false},
      {"not bound", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fw::SceneObject::Actor object("chara", 1, nullptr);
    Fw::SceneObject::Controllers::ScheduleController* schedule =
        c.controller ? object.CreateScheduleController() : nullptr;
    VirtualActor actor(c.bound ? &object : nullptr);
    CutCharacterListener listener;
    ASSERT_NE(listener.GetMccListener(), nullptr);
    listener.RegisterMccListener(nullptr, &actor);
    if (schedule != nullptr) {
      // Removing succeeds exactly when it was registered.
      EXPECT_EQ(schedule->RemoveMotionListener(listener.GetMccListener()), c.registered);
    }
  }
  CutCharacterListener listener;
  EXPECT_FALSE(listener.RegisterMccListener(nullptr, nullptr));
}

}  // namespace
