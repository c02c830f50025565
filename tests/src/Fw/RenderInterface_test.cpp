// The framework against the headless render interface: presents reach the
// device, and the physics debug view draws through the debug shapes.

#include <gtest/gtest.h>

#include <string>

#include "FrameworkDoubles.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Kernel/Time.h"
#include "src/Dw/RenderInterfaceFixture.h"
#include "src/Dw/RenderScene.h"
#include "src/Fw/PhysicsManager.h"
#include "src/Fw/SwapManager.h"

namespace {

using namespace FwTest;
using Fw::Graphics::SwapManager;
using YORB::Ulka::Engine::Dw::RenderInterface::RenderInterfaceFixture;
using YORB::Ulka::Engine::Dw::RenderInterface::RenderTargetSet;
namespace Math = YORB::Ulka::Engine::Math;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

class FrameworkRenderTest : public RenderInterfaceFixture {};

int DrawCalls(Platform::D3D9::IDirect3DDevice9* device) {
  int draws = 0;
  for (const auto& call : Platform::D3D9::AsRecording(device)->CallLog())
    draws += call.name.rfind("Draw", 0) == 0;
  return draws;
}

TEST_F(FrameworkRenderTest, SwapPresentsTheDisplayAndDropsTheBindings) {
  StartWithWindow(320, 240, 0);
  SwapManager swap;
  const std::uint32_t before = Platform::D3D9::AsRecording(device_)->PresentCount();
  RenderTargetSet::Current().BindDisplayTargets();
  swap.Swap();
  EXPECT_EQ(Platform::D3D9::AsRecording(device_)->PresentCount(), before + 1);
  EXPECT_EQ(RenderTargetSet::Current().colour[0], nullptr);
  EXPECT_TRUE(swap.IsFrameFinished());
}

TEST_F(FrameworkRenderTest, EveryFramePresentsOnce) {
  StartWithWindow(320, 240, 0);
  CallLog log;
  FactoryDouble factory(&log);
  Fw::FrameworkModules modules;
  modules.managers = &factory;
  TestFramework framework(&log);
  framework.SetModules(modules);
  framework.Start();
  const std::uint32_t before = Platform::D3D9::AsRecording(device_)->PresentCount();
  for (int i = 0; i < 3; ++i) framework.Idle();
  EXPECT_EQ(Platform::D3D9::AsRecording(device_)->PresentCount(), before + 3);
  framework.Stop();
}

TEST_F(FrameworkRenderTest, PhysicsDebugViewDrawsWithTheDebugShapes) {
  StartWithWindow(320, 240, 0);
  Fw::Physics::PhysicsRenderer renderer;
  Math::Matrix identity;
  identity.SetIdentity();
  ASSERT_TRUE(RI::BeginScene());
  Platform::D3D9::AsRecording(device_)->EnableCallLog(true);
  renderer.DrawPlane(Math::Vector{0, 1, 0, 0}, 2.0f);
  const int flat = DrawCalls(device_);
  EXPECT_GT(flat, 0);
  Platform::D3D9::AsRecording(device_)->ClearCallLog();
  renderer.DrawPlane(Math::Vector{1, 1, 0, 0}, 2.0f);  // tilted: turned from the y axis first
  EXPECT_EQ(DrawCalls(device_), flat);
  Platform::D3D9::AsRecording(device_)->ClearCallLog();
  renderer.DrawOrientedBox(identity, Math::Vector{1, 2, 3, 0});
  renderer.DrawSphere(identity, 1.0f);
  renderer.DrawCapsule(identity, 0.5f, 2.0f);
  renderer.DrawCylinder(identity, 0.5f, 2.0f);
  renderer.DrawLine(identity, Math::Vector{0, 0, 0, 1}, Math::Vector{1, 1, 1, 1});
  renderer.DrawArrow(Math::Vector{0, 0, 0, 1}, Math::Vector{1, 0, 0, 1});
  renderer.DrawScreenLine(0, 0, 10, 10);
  renderer.DrawScreenRectangle(0, 0, 10, 10, true);
  EXPECT_GE(DrawCalls(device_), 8);
  Platform::D3D9::AsRecording(device_)->EnableCallLog(false);
  RI::EndScene();
}

// A world-space line lands where the same line given in a moved frame does.
TEST_F(FrameworkRenderTest, PhysicsWorldLinesMatchFrameLinesAtTheSamePlace) {
  StartWithWindow(320, 240, 0);
  Fw::Physics::PhysicsRenderer renderer;
  Math::Matrix moved;
  moved.SetIdentity();
  moved.SetTranslation(Math::Vector{5, -2, 1, 1});
  auto logOf = [&](auto draw) {
    auto* recording = Platform::D3D9::AsRecording(device_);
    recording->ClearCallLog();
    recording->EnableCallLog(true);
    EXPECT_TRUE(RI::BeginScene());
    draw();
    RI::EndScene();
    recording->EnableCallLog(false);
    std::string text;
    for (const auto& call : recording->CallLog())
      if (call.name.rfind("Draw", 0) == 0) text += call.name + "(" + call.arguments + ")\n";
    return text;
  };
  const std::string world = logOf([&] {
    renderer.DrawLineWorld(Math::Vector{5, -2, 1, 1}, Math::Vector{6, 0, 4, 1});
  });
  const std::string framed = logOf([&] {
    renderer.DrawLine(moved, Math::Vector{0, 0, 0, 1}, Math::Vector{1, 2, 3, 1});
  });
  const std::string elsewhere = logOf([&] {
    renderer.DrawLineWorld(Math::Vector{0, 0, 0, 1}, Math::Vector{1, 2, 3, 1});
  });
  EXPECT_FALSE(world.empty());
  EXPECT_EQ(world, framed);
  EXPECT_NE(world, elsewhere);
}

}  // namespace
