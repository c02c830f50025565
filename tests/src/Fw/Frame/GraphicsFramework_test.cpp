// The real graphics and framework draw managers created by the framework's
// manager factory and driven by Framework::Idle over the recording device.

#include <gtest/gtest.h>

#include <string>

#include "src/Fw/Frame/Framework.h"
#include "src/Fw/Frame/FrameworkManagerFactory.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"
#include "tests/src/Fw/Graphics/GraphicsDoubles.h"

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {

namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

namespace Fw = ::YORB::Ulka::Engine::Fw::Framework;
namespace {

// An application's framework over a stand-in world.
class WorldFramework : public Fw::Framework {
 public:
  explicit WorldFramework(WorldDouble* world) : world_(world) {}
  SO::IWorld* GetWorld() override { return created_ ? world_ : nullptr; }
  void CreateWorld() override { created_ = true; }
  void DestroyWorld() override { created_ = false; }

 private:
  WorldDouble* world_;
  bool created_ = false;
};

class GraphicsFrameworkTest : public RI::RenderInterfaceFixture {
 protected:
  // Multisampled passes begin with a clear of colour, depth and stencil.
  int PassesInLog() {
    constexpr std::int64_t kAllBuffers = 0x7;  // D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL
    int passes = 0;
    for (const auto& call :
         Platform::D3D9::AsRecording(device_)->CallLog().Of(Platform::D3D9::DeviceMethod::Clear))
      passes += call.Int(2) == kAllBuffers;  // the flags
    return passes;
  }

  WorldDouble world_;
  EffectsDouble effects_;
};

TEST_F(GraphicsFrameworkTest, FrameworkDrawsOnePassPerVisibleScreenAndPresentsEachFrame) {
  StartWithWindow(1280, 720, 15);
  Fw::FrameworkManagerFactory factory(nullptr, &effects_);
  Fw::FrameworkModules modules;
  modules.managers = &factory;
  {
    WorldFramework framework(&world_);
    framework.SetModules(modules);
    framework.Start();
    auto* graphics = dynamic_cast<G::GraphicsManager*>(framework.GetGraphicsManager());
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(dynamic_cast<YORB::Ulka::Engine::Fw::Framework::Draw::FrameworkDrawManager*>(
                  framework.GetDrawManager()),
              nullptr);
    EXPECT_EQ(graphics->GetWorldDrawManager(), &world_.drawManager);
    EXPECT_EQ(world_.drawManager.bindBytes[1], 1);

    framework.Idle();  // no draw phase; the interval makes the surfaces
    framework.Idle();
    auto* recording = Platform::D3D9::AsRecording(device_);
    recording->ClearCallLog();
    recording->EnableCallLog(true);
    const std::uint32_t presents = recording->PresentCount();
    world_.drawManager.log.clear();
    framework.Idle();
    EXPECT_EQ(PassesInLog(), 1);
    // The model pass, then the model-clip update.
    EXPECT_EQ(world_.drawManager.log, (std::vector<std::string>{"latitude", "draw", "model clip"}));

    ASSERT_EQ(graphics->GetMultiScreenManager()->AddScreen(), 1);
    framework.Idle();  // screen 1 gets its texture at this frame's interval
    recording->ClearCallLog();
    framework.Idle();
    EXPECT_EQ(PassesInLog(), 2);
    recording->EnableCallLog(false);
    EXPECT_EQ(recording->PresentCount(), presents + 3);
    framework.Stop();
  }
  EXPECT_EQ(G::GraphicsManager::Instance(), nullptr);
  EXPECT_EQ(G::MultiScreenManager::Instance(), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest
