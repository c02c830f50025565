// The context's screens: the screen manager its world binding makes, the
// culling tree of its started effects and the per-screen step of the
// running pass (cameras made current, effects found, pre-rolls taken).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "src/Dw/Renderer/Culling/AabbTreeScene.h"
#include "src/Vfx/Common/Camera/BaseCamera.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/EffectCullingObject.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace IVfx = YORB::Ulka::Engine::Vfx::IVfxObject;
namespace Math = YORB::Ulka::Engine::Math;
using Camera = YORB::Ulka::Engine::Vfx::Common::Camera::BaseCamera;
constexpr int kCameraCategory = 1;
namespace State = Vek::EffectState;

// A screen manager double: screens by position, every camera at (0, 0, 10)
// looking at the origin, and a record of what the context asked.
class Screens final : public IVfx::IScreenManager {
 public:
  Screens(Vek::Context& context, int* live) : context_(context), live_(live) { ++*live_; }
  ~Screens() override { --*live_; }

  bool AddScreen(std::int32_t key) override {
    std::unique_ptr<Camera> camera(new (kCameraCategory) Camera());
    camera->Update();
    screens.push_back({key, true, std::move(camera)});
    return true;
  }
  void RemoveScreen(std::int32_t) override {}
  bool SelectScreen(std::int32_t, bool) override { return false; }
  void CopyScreenCamera(std::int32_t, std::int32_t) override {}
  void SetFlags(std::uint8_t) override {}
  std::int32_t GetScreenCount() const override { return static_cast<std::int32_t>(screens.size()); }
  bool IsScreenActiveAt(std::int32_t i) const override { return screens[i].active; }
  std::int32_t GetScreenKeyAt(std::int32_t i) const override { return screens[i].key; }
  IVfx::ICamera* PrepareScreenAt(std::int32_t i, bool apply) override {
    prepared.push_back(screens[i].key);
    appliedAny = appliedAny || apply;
    context_.SetCameras(screens[i].camera.get());
    return screens[i].camera.get();
  }
  void RefreshScreens() override { ++refreshes; }

  struct Screen {
    std::int32_t key;
    bool active;
    std::unique_ptr<Camera> camera;
  };
  std::vector<Screen> screens;
  std::vector<std::int32_t> prepared;
  bool appliedAny = false;
  int refreshes = 0;

 private:
  Vek::Context& context_;
  int* live_;
};

// An effect with a unit box at `position` that takes its pre-roll when seen.
class Placed : public Vek::BaseUpdatableEffect {
 public:
  Placed(Vek::Context& c, float x, float y, float z) : BaseUpdatableEffect(c, c.GetRootEffect()) {
    position[0] = x;
    position[1] = y;
    position[2] = z;
  }
  void RefreshBounds() override {
    Vek::EffectCullingObject* object = GetCullingObject();
    if (object == nullptr) return;
    Math::Matrix world;
    world.SetIdentity();
    for (int i = 0; i < 3; ++i) world.m[3][i] = position[i];
    object->SetMatrix(world);
    object->SetBounds(Math::Vector{-1, -1, -1, 1}, Math::Vector{1, 1, 1, 1});
  }
  bool TakesPreroll() const override { return true; }
  void RunRootPostUpdate(bool) override { ++postUpdates; }
  float position[3];
  int postUpdates = 0;
};

struct ContextScreens : ::testing::Test {
  ContextScreens() {
    context = manager.CreateDefaultContext();
    // The root effect (the engine's leaf modules) keeps the running list busy.
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    context->SetScreenManagerMaker([this](Vek::Context& c) {
      auto made = std::make_unique<Screens>(c, &live);
      last = made.get();
      ++makes;
      return made;
    });
  }
  Placed* Add(float x, float y, float z) {
    auto* e = new Placed(*context, x, y, z);
    e->Register();
    e->Play();
    return e;
  }
  void Frame(std::int64_t ticks) {
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    manager.Settle();
  }
  int live = 0;
  int makes = 0;
  Screens* last = nullptr;
  Vek::Manager manager;
  Vek::Context* context = nullptr;
};

// Binding a world makes the screen manager; binding again replaces it
// instead of leaving the first alive beside the second.
TEST_F(ContextScreens, EachWorldBindingLeavesOneScreenManager) {
  EXPECT_EQ(context->GetScreenManager(), nullptr);
  context->SetWorld(nullptr);
  Screens* first = last;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(context->GetScreenManager(), first);
  EXPECT_EQ(live, 1);
  first->AddScreen(0);
  Frame(5000);
  EXPECT_EQ(first->refreshes, 1);
  EXPECT_EQ(context->GetCurrentCamera(), first->screens[0].camera.get());
  EXPECT_EQ(context->GetDrawCamera(), first->screens[0].camera.get());

  context->SetWorld(nullptr);
  EXPECT_EQ(makes, 2);
  EXPECT_EQ(live, 1);  // the first went
  // The cameras of the screen manager that went are not kept.
  EXPECT_EQ(context->GetCurrentCamera(), nullptr);
  context->SetScreenManagerMaker(nullptr);
  context->SetWorld(nullptr);
  EXPECT_EQ(context->GetScreenManager(), nullptr);
  EXPECT_EQ(live, 0);
}

// Started effects enter the culling tree once and leave it with their end;
// a screen finds those its camera sees, and only those take their pre-roll.
TEST_F(ContextScreens, ScreensFindTheEffectsTheirCamerasSee) {
  context->SetWorld(nullptr);
  last->AddScreen(0);
  Placed* front = Add(0, 0, 0);
  Placed* behind = Add(0, 0, 50);  // behind the eye at z = 10
  EXPECT_EQ(context->GetRootEffect()->GetCullingObject(), nullptr);
  ASSERT_NE(front->GetCullingObject(), nullptr);
  front->SetPrerollFrames(15000);
  behind->SetPrerollFrames(15000);
  std::int64_t ticks = 5000;
  manager.UpdateRoot(ticks);
  EXPECT_NE(front->State() & State::kCullingRegistered, 0u);
  EXPECT_NE(behind->State() & State::kCullingRegistered, 0u);
  EXPECT_EQ(context->GetCullingTree().GetCount(), 2);
  EXPECT_EQ(front->GetCullingObject()->GetSeenScreens(), 1u);
  EXPECT_FALSE(behind->GetCullingObject()->IsSeen());
  EXPECT_EQ(front->remainingFrames, 15000);
  EXPECT_EQ(front->GetPrerollFrames(), 0);
  EXPECT_EQ(behind->remainingFrames, 0);
  EXPECT_EQ(behind->GetPrerollFrames(), 15000);
  manager.UpdateGraph();
  manager.UpdateLate();
  manager.ConstructDraw();
  manager.Settle();

  // Moving into view: the running pass refreshes the boxes before culling.
  behind->position[2] = -20;
  Frame(5000);
  EXPECT_TRUE(behind->GetCullingObject()->IsSeen());
  EXPECT_EQ(behind->GetPrerollFrames(), 0);

  // A destroyed effect leaves the tree: the next frame's query finds only
  // the other one (a stale entry would be a freed object here).
  delete front;
  Frame(5000);
  const Camera& camera = *last->screens[0].camera;
  Math::Matrix viewProjection;
  camera.GetProjection()->Multiply(viewProjection, *camera.GetView());
  const std::vector<YORB::Ulka::Engine::Dw::Renderer::CullingObject*> found =
      context->GetCullingTree().Query(viewProjection, Vek::EffectCullingObject::kVisible);
  EXPECT_EQ(found,
            (std::vector<YORB::Ulka::Engine::Dw::Renderer::CullingObject*>{behind->GetCullingObject()}));
  context->DestroyAllEffects();
  context->GetCullingTree().Update();
  EXPECT_TRUE(context->GetCullingTree().Query(viewProjection, Vek::EffectCullingObject::kVisible).empty());
}

// The per-screen step: inactive screens are skipped, every active one is
// made current in key order without being applied, and the root
// post-update runs per screen as the draw-all mode says.
TEST_F(ContextScreens, PerScreenStepFollowsTheDrawAllMode) {
  struct Case {
    const char* name;
    std::uint8_t drawAll;
    int postUpdatesPerFrame;  // besides the effect's own update
  };
  const Case cases[] = {{"every screen", 1, 2}, {"screens after the first", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->SetWorld(nullptr);
    for (std::int32_t key : {0, 1, 2}) last->AddScreen(key);
    last->screens[1].active = false;
    context->SetDrawAllScreens(c.drawAll);
    Placed* e = Add(0, 0, 0);
    Frame(5000);
    e->postUpdates = 0;
    last->prepared.clear();
    Frame(5000);
    EXPECT_EQ(last->prepared, (std::vector<std::int32_t>{0, 2}));
    EXPECT_FALSE(last->appliedAny);
    EXPECT_EQ(e->postUpdates, c.postUpdatesPerFrame);
    EXPECT_EQ(e->GetCullingObject()->GetSeenScreens(), 0x5u);  // positions 0 and 2
    EXPECT_EQ(context->GetCurrentCamera(), last->screens[2].camera.get());
    delete e;
  }
}

// Without a world there is nothing to cull against: running effects count
// as seen and take their pre-roll at once.
TEST_F(ContextScreens, WithoutScreensEveryRunningEffectTakesItsPreroll) {
  Placed* e = Add(0, 0, 500);
  e->SetPrerollFrames(10000);
  std::int64_t ticks = 5000;
  manager.UpdateRoot(ticks);
  EXPECT_EQ(e->remainingFrames, 10000);
  manager.UpdateGraph();
  manager.UpdateLate();
  manager.ConstructDraw();
  manager.Settle();
}

// The per-screen step on four effect threads finds the same effects as the
// scene thread alone, and every effect is advanced once a frame.
TEST(ContextScreensThreaded, FourThreadsFindWhatOneFinds) {
  auto run = [](bool threads) {
    int live = 0;  // outlives the manager, whose context ends the screens
    Vek::ManagerStartOptions options;
    options.effectThreads = threads;
    options.processorMask = 0xF;
    Vek::Manager manager(&options);
    Vek::Context* context = manager.CreateDefaultContext();
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    Screens* screens = nullptr;
    context->SetScreenManagerMaker([&](Vek::Context& c) {
      auto made = std::make_unique<Screens>(c, &live);
      screens = made.get();
      return made;
    });
    context->SetWorld(nullptr);
    screens->AddScreen(0);
    screens->AddScreen(1);
    // The second screen looks from the other side: only effects beyond the
    // origin are in front of both.
    Math::Vector eye{0, 0, -10, 1};
    screens->screens[1].camera->SetEye(eye);
    screens->screens[1].camera->Update();
    std::vector<Placed*> effects;
    for (int i = 0; i < 64; ++i) {
      auto* e = new Placed(*context, static_cast<float>(i % 8) - 4.0f, 0.0f,
                           static_cast<float>(i / 8) * 4.0f - 16.0f);
      e->Register();
      e->Play();
      e->SetPrerollFrames(5000);
      effects.push_back(e);
    }
    std::vector<std::uint32_t> seen;
    for (int frame = 0; frame < 3; ++frame) {
      std::int64_t ticks = 5000;
      manager.UpdateRoot(ticks);
      manager.UpdateGraph();
      manager.UpdateLate();
      manager.ConstructDraw();
      manager.Settle();
    }
    for (Placed* e : effects) seen.push_back(e->GetCullingObject()->GetSeenScreens());
    context->DestroyAllEffects();
    return seen;
  };
  const std::vector<std::uint32_t> inline_ = run(false);
  EXPECT_EQ(run(true), inline_);
  EXPECT_NE(std::count(inline_.begin(), inline_.end(), 3u), 0);  // both screens
  EXPECT_NE(std::count(inline_.begin(), inline_.end(), 1u), 0);  // only the first
}

}  // namespace
