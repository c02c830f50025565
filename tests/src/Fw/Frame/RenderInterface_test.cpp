// The framework against the headless render interface: presents reach the
// device, and the physics debug view draws through the debug shapes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FrameworkDoubles.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Kernel/Time.h"
#include "src/Dramo/Library/PhysicsManager.h"
#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/RenderInterfaceFixture.h"
#include "src/Fw/Graphics/SwapManager.h"

namespace {

namespace Fw = YORB::Ulka::Engine::Fw::Framework;

using namespace YORB::Ulka::Engine::Fw::Framework::FwTest;
using Fw::Graphics::SwapManager;
using YORB::Ulka::Engine::Dw::RenderInterface::RenderInterfaceFixture;
using YORB::Ulka::Engine::Dw::RenderInterface::RenderTargetSet;
namespace Math = YORB::Ulka::Engine::Math;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

class FrameworkRenderTest : public RenderInterfaceFixture {};

// The draw calls among the records.
Platform::D3D9::CallRecords DrawsOf(const Platform::D3D9::CallRecords& records) {
  using Method = Platform::D3D9::DeviceMethod;
  return records.Of({Method::DrawPrimitive, Method::DrawIndexedPrimitive, Method::DrawPrimitiveUP,
                     Method::DrawIndexedPrimitiveUP});
}

int DrawCalls(Platform::D3D9::IDirect3DDevice9* device) {
  return static_cast<int>(DrawsOf(Platform::D3D9::AsRecording(device)->CallLog()).size());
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
  YORB::Ulka::Engine::Dramo::Library::PhysicsRenderer renderer;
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

// Every device call a drawing makes, with its arguments.
Platform::D3D9::CallRecords DeviceCallsOf(Platform::D3D9::IDirect3DDevice9* device,
                                          const std::function<void()>& draw) {
  auto* recording = Platform::D3D9::AsRecording(device);
  recording->ClearCallLog();
  recording->EnableCallLog(true);
  EXPECT_TRUE(RI::BeginScene());
  draw();
  RI::EndScene();
  recording->EnableCallLog(false);
  return recording->CallLog();
}

// Triangle meshes follow the lit switch as every other 3D shape: on, solid
// and lit; off, the outline.
TEST_F(FrameworkRenderTest, PhysicsMeshesFollowTheLitSwitch) {
  StartWithWindow(320, 240, 0);
  YORB::Ulka::Engine::Dramo::Library::PhysicsRenderer renderer;
  Math::Matrix identity;
  identity.SetIdentity();
  const Math::Vector vertices[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
  const float white[4] = {1, 1, 1, 1};
  // The first drawing also sets up the device; later ones only draw.
  DeviceCallsOf(device_, [&] { renderer.DrawTriangleMesh(identity, vertices, 4, indices, 6); });
  for (bool lit : {true, false}) {
    renderer.SetLit(lit);
    const Platform::D3D9::CallRecords mesh =
        DeviceCallsOf(device_, [&] { renderer.DrawTriangleMesh(identity, vertices, 4, indices, 6); });
    const Platform::D3D9::CallRecords expected = DeviceCallsOf(device_, [&] {
      RI::GRC::DrawTriangleMesh(identity, vertices, 4, indices, 6, white, lit ? 1 : 0, lit);
    });
    const Platform::D3D9::CallRecords other = DeviceCallsOf(device_, [&] {
      RI::GRC::DrawTriangleMesh(identity, vertices, 4, indices, 6, white, lit ? 0 : 1, !lit);
    });
    EXPECT_EQ(mesh, expected) << "lit " << lit;
    EXPECT_NE(mesh, other) << "lit " << lit;
  }
}

// Both box slots take half extents: the box spans minus to plus them.
TEST_F(FrameworkRenderTest, PhysicsBoxesSpanTheirHalfExtents) {
  StartWithWindow(320, 240, 0);
  YORB::Ulka::Engine::Dramo::Library::PhysicsRenderer renderer;
  Math::Matrix moved;
  moved.SetIdentity();
  moved.SetTranslation(Math::Vector{2, 0, -1, 1});
  const Math::Vector half{1, 2, 3, 0};
  const float white[4] = {1, 1, 1, 1};
  DeviceCallsOf(device_, [&] { renderer.DrawOrientedBox(moved, half); });
  for (bool lit : {true, false}) {
    renderer.SetLit(lit);
    const Platform::D3D9::CallRecords box = DeviceCallsOf(device_, [&] { renderer.DrawBox(moved, half); });
    const Platform::D3D9::CallRecords oriented =
        DeviceCallsOf(device_, [&] { renderer.DrawOrientedBox(moved, half); });
    const Platform::D3D9::CallRecords span = DeviceCallsOf(device_, [&] {
      RI::GRC::DrawBoxMinMax(Math::Vector{-1, -2, -3, 1}, Math::Vector{1, 2, 3, 1}, moved, white,
                             lit ? 1 : 0);
    });
    const Platform::D3D9::CallRecords halfSpan = DeviceCallsOf(device_, [&] {
      RI::GRC::DrawBoxMinMax(Math::Vector{-0.5f, -1, -1.5f, 1}, Math::Vector{0.5f, 1, 1.5f, 1}, moved, white,
                             lit ? 1 : 0);
    });
    EXPECT_EQ(box, span) << "lit " << lit;
    EXPECT_EQ(box, oriented) << "lit " << lit;
    EXPECT_NE(box, halfSpan) << "lit " << lit;
  }
}

// A world-space line lands where the same line given in a moved frame does.
TEST_F(FrameworkRenderTest, PhysicsWorldLinesMatchFrameLinesAtTheSamePlace) {
  StartWithWindow(320, 240, 0);
  YORB::Ulka::Engine::Dramo::Library::PhysicsRenderer renderer;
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
    return DrawsOf(recording->CallLog());
  };
  const Platform::D3D9::CallRecords world = logOf([&] {
    renderer.DrawLineWorld(Math::Vector{5, -2, 1, 1}, Math::Vector{6, 0, 4, 1});
  });
  const Platform::D3D9::CallRecords framed = logOf([&] {
    renderer.DrawLine(moved, Math::Vector{0, 0, 0, 1}, Math::Vector{1, 2, 3, 1});
  });
  const Platform::D3D9::CallRecords elsewhere = logOf([&] {
    renderer.DrawLineWorld(Math::Vector{0, 0, 0, 1}, Math::Vector{1, 2, 3, 1});
  });
  EXPECT_FALSE(world.empty());
  EXPECT_EQ(world, framed);
  EXPECT_NE(world, elsewhere);
}

}  // namespace
