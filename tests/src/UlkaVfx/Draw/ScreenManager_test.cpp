#include "src/UlkaVfx/Draw/ScreenManager.h"

#include <gtest/gtest.h>

#include "MatrixHelpers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "src/Dw/Display/DefaultShader.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

using Testing::Equal;
using Testing::Numbered;
using Testing::Translation;

class FakeEngineCamera final : public IEngineCamera {
 public:
  FakeEngineCamera(std::int32_t screen, float base) : screen_(screen), view_(Numbered(base)) {
    projection_.SetPerspective(0.8f, 1.5f, 1.0f, 500.0f);
  }
  std::int32_t GetScreenIndex() const override { return screen_; }
  const Math::Matrix& GetViewMatrix() const override { return view_; }
  const Math::Matrix& GetProjectionMatrix() const override { return projection_; }
  void SetViewMatrix(const Math::Matrix& view) override {
    view_ = view;
    ++writes;
  }
  void SetProjectionMatrix(const Math::Matrix& projection) override { projection_ = projection; }
  int writes = 0;

 private:
  std::int32_t screen_;
  Math::Matrix view_;
  Math::Matrix projection_;
};

class FakeWorld final : public IEngineCameraList {
 public:
  std::int32_t GetCameraCount() const override { return static_cast<std::int32_t>(cameras.size()); }
  IEngineCamera* GetCameraAt(std::int32_t index) const override {
    return cameras[static_cast<std::size_t>(index)];
  }
  std::vector<IEngineCamera*> cameras;
};

class FakeContext final : public IScreenOwner {
 public:
  void SetCameras(EffectsCamera* camera) override { cameras = camera; }
  void BuildDrawData() override { ++builds; }
  std::uint8_t GetDrawAllScreens() const override { return drawAllScreens; }
  IEngineCameraList* GetEngineWorld() const override { return world; }
  EffectsCamera* cameras = nullptr;
  int builds = 0;
  std::uint8_t drawAllScreens = 1;
  IEngineCameraList* world = nullptr;
};

class ScreenManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { VfxDrawState::Instance().Reset(); }
  FakeContext context_;
  ScreenManager screens_{context_};
};

TEST_F(ScreenManagerTest, CurrentScreenFollowsAddsAndRemovals) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> add;
    std::vector<std::int32_t> remove;
    std::int32_t current;  // -1: none
    std::vector<std::int32_t> left;
    bool camerasPublished;
  };
  const Case cases[] = {
      {"first added is current", {1, 0, 2}, {}, 1, {0, 1, 2}, false},
      {"removing current falls back to 0", {1, 0}, {1}, 0, {0}, true},
      {"removing 0 leaves none current", {0, 1}, {0}, -1, {1}, false},
      {"unknown key still falls back to 0", {0, 1}, {7}, 0, {0, 1}, true},
      {"adding a present key keeps it", {0, 0}, {}, 0, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeContext context;
    ScreenManager screens(context);
    for (std::int32_t key : c.add) EXPECT_TRUE(screens.AddScreen(key));
    for (std::int32_t key : c.remove) screens.RemoveScreen(key);
    ASSERT_EQ(screens.GetScreenCount(), static_cast<std::int32_t>(c.left.size()));
    for (std::size_t i = 0; i < c.left.size(); ++i)
      EXPECT_EQ(screens.GetScreenAt(static_cast<std::int32_t>(i))->GetKey(), c.left[i]);
    if (c.current < 0)
      EXPECT_EQ(screens.GetCurrentScreen(), nullptr);
    else
      EXPECT_EQ(screens.GetCurrentScreen(), screens.FindScreen(c.current));
    EXPECT_EQ(context.cameras != nullptr, c.camerasPublished);
    EXPECT_EQ(screens.FindScreen(0) == nullptr, std::find(c.left.begin(), c.left.end(), 0) == c.left.end());
  }
}

TEST_F(ScreenManagerTest, ShakeEntriesAreSharedByEveryScreen) {
  ASSERT_TRUE(screens_.AddScreen(0));
  for (std::uint8_t i = 0; i < ScreenManager::kShakeCount; ++i) EXPECT_EQ(screens_.AllocateShakeEntry(), i);
  EXPECT_EQ(screens_.AllocateShakeEntry(), ScreenManager::kNoShake);
  screens_.ReleaseShakeEntry(3);
  EXPECT_EQ(screens_.GetShakeEntry(3, 0), nullptr);
  EXPECT_EQ(screens_.AllocateShakeEntry(), 3);
  screens_.ReleaseShakeEntry(ScreenManager::kNoShake);  // ignored
  for (std::uint8_t i = 2; i < ScreenManager::kShakeCount; ++i) screens_.ReleaseShakeEntry(i);

  // A screen added later has exactly the entries in use then.
  ASSERT_TRUE(screens_.AddScreen(1));
  const EffectsCamera* late = screens_.FindScreen(1)->GetCamera();
  for (std::uint8_t i = 0; i < ScreenManager::kShakeCount; ++i)
    EXPECT_EQ(late->IsShakeActive(i), i < 2) << int(i);
  EXPECT_EQ(screens_.GetShakeScreenCount(1), 2);
  EXPECT_EQ(screens_.GetShakeScreenCount(5), 0);
  EXPECT_EQ(screens_.GetShakeScreenCount(ScreenManager::kNoShake), 0);
  EXPECT_EQ(screens_.GetShakeEntry(1, 1), late->GetShake(1));
  EXPECT_EQ(screens_.GetShakeEntry(1, 2), nullptr);
  EXPECT_EQ(screens_.GetShakeEntry(ScreenManager::kNoShake, 0), nullptr);
}

TEST_F(ScreenManagerTest, ScreenSizesReachEveryCamera) {
  screens_.AddScreen(0);
  EXPECT_EQ(screens_.FindScreen(0)->GetCamera()->GetScreenWidth(), 1280);
  screens_.SetScreenSizes(1920, 1080);
  screens_.SetScreenSizes(0, 1080);  // ignored
  screens_.AddScreen(1);
  for (std::int32_t key : {0, 1}) {
    EXPECT_EQ(screens_.FindScreen(key)->GetCamera()->GetScreenWidth(), 1920) << key;
    EXPECT_EQ(screens_.FindScreen(key)->GetCamera()->GetScreenHeight(), 1080) << key;
  }
}

TEST_F(ScreenManagerTest, PreparingBuildsDrawDataByMode) {
  struct Case {
    std::uint8_t mode;
    std::int32_t key;
    bool apply;
    int builds;
  };
  const Case cases[] = {{0, 0, true, 0}, {0, 1, true, 1},  {1, 0, true, 1}, {1, 1, true, 1},
                        {2, 1, true, 0}, {1, 1, false, 0}, {1, 5, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " key " << c.key << " apply " << c.apply);
    FakeContext context;
    context.drawAllScreens = c.mode;
    ScreenManager screens(context);
    screens.AddScreen(0);
    screens.AddScreen(1);
    EXPECT_EQ(screens.SelectScreen(c.key, c.apply), c.key < 2);
    EXPECT_EQ(context.builds, c.builds);
    if (c.key < 2) EXPECT_EQ(context.cameras, screens.FindScreen(c.key)->GetCamera());
  }
}

TEST_F(ScreenManagerTest, CamerasFollowTheEngineAndApplyingPublishes) {
  FakeWorld world;
  FakeEngineCamera first(0, 1.0f), second(1, 40.0f), stranger(1, 80.0f);
  world.cameras = {&first, &second};
  context_.world = &world;
  screens_.AddScreen(0);
  screens_.AddScreen(1);
  const Math::Matrix engineView = second.GetViewMatrix();

  ASSERT_TRUE(screens_.SelectScreen(1, true));
  const EffectsCamera* camera = screens_.FindScreen(1)->GetCamera();
  EXPECT_TRUE(Equal(*camera->GetView(), engineView));
  EXPECT_TRUE(Equal(Dw::RenderInterface::GRC::GetTransform(1), *camera->GetShakenView()));
  EXPECT_TRUE(Equal(Dw::RenderInterface::GRC::GetTransform(2), *camera->GetShakenProjection()));
  const VfxDrawState& state = VfxDrawState::Instance();
  EXPECT_TRUE(Equal(state.camera.view, *camera->GetShakenView()));
  EXPECT_EQ(state.camera.changeMask, 0x1Fu);
  EXPECT_EQ(state.camera.projection33, camera->GetShakenProjection()->m[3][3]);
  EXPECT_EQ(second.writes, 1);  // written back (flag 2)

  EXPECT_EQ(screens_.GetScreenCamera(&second), camera);
  EXPECT_EQ(screens_.GetScreenCamera(&stranger), nullptr);

  // Without following, a screen camera keeps its own matrices.
  screens_.SetFlags(0);
  EffectsCamera* own = screens_.FindScreen(0)->GetCamera();
  own->SetView(Numbered(200.0f));
  screens_.SelectScreen(0, true);
  EXPECT_TRUE(Equal(*own->GetView(), Numbered(200.0f)));
  EXPECT_EQ(first.writes, 0);

  screens_.CopyScreenCamera(1, 0);
  EXPECT_TRUE(Equal(*screens_.FindScreen(1)->GetCamera()->GetView(), Numbered(200.0f)));
  screens_.CopyScreenCamera(1, 9);  // unknown: nothing
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

namespace Controls = Vfx::VekControl::Controls;

// The camera-shake module, run through its descriptor with the screens as its
// shake source: every screen's camera shakes, and giving the index back stops it.
TEST_F(ScreenManagerTest, CameraShakeModuleShakesEveryScreen) {
  screens_.AddScreen(0);
  screens_.AddScreen(1);
  const Vfx::VekControl::ControlModuleDescriptor& module = Controls::CameraShakeDescriptor();
  alignas(16) unsigned char storage[sizeof(Controls::CameraShakeData)];
  module.functions.initialize(storage, nullptr);
  auto& data = *reinterpret_cast<Controls::CameraShakeData*>(storage);
  data.screens = &screens_;
  Controls::CameraShakeParameters parameters;
  parameters.amplitude[0] = 0.5f;
  parameters.frequency = 0.1f;
  ASSERT_TRUE(Controls::SetCameraShakeParameters(data, parameters));

  Math::Matrix before[2];
  for (int s = 0; s < 2; ++s) before[s] = *screens_.GetScreenAt(s)->GetCamera()->GetShakenView();
  module.functions.update(storage, nullptr, 1.0f);
  ASSERT_EQ(data.index, 0);
  for (int s = 0; s < 2; ++s) {
    EffectsCamera* camera = screens_.GetScreenAt(s)->GetCamera();
    EXPECT_NE(camera->GetShake(0)->offset.x, 0.0f) << s;
    EXPECT_TRUE(camera->IsShaking());
    camera->Update();
    EXPECT_FALSE(Equal(*camera->GetShakenView(), before[s])) << s;
  }
  module.functions.finalize(storage, nullptr);
  EXPECT_FALSE(screens_.IsShakeInUse(0));
  for (int s = 0; s < 2; ++s) EXPECT_FALSE(screens_.GetScreenAt(s)->GetCamera()->IsShaking());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
