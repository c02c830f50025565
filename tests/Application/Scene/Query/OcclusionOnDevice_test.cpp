// The occlusion pass on the headless drawing device (OpenGL through EGL): a
// box in front of, beside and behind a wall, its visible pixel count against
// a CPU rasterisation of the same box and wall, through the bare-device
// adapter and once through the render interface.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Application/Scene/Query/DeviceQueryRenderer.h"
#include "Application/Scene/Query/OcclusionBoundary.h"
#include "Application/Scene/Query/OcclusionQuerySystem.h"
#include "Application/Scene/Query/QueryHandle.h"
#include "Application/Scene/Query/RenderInterfaceQueryRenderer.h"
#include "CpuBoxRaster.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/SceneServices.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Application::Scene::Query {
// Its own namespace: the test program builds as one unit beside the double's tests.
namespace on_device {
namespace {

namespace D3D = Platform::D3D9;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using Reference::Camera;
using Reference::FragmentBounds;
using Reference::Quad;

constexpr int kSize = 64;
// Frames a result may take to come back before the test gives up on it.
constexpr int kFramesToWait = 200;
const Vector kEye{0.0f, 0.0f, 5.0f, 1.0f};

Camera MakeCamera() {
  Camera camera{};
  camera.view.SetLookAt(kEye, Vector{0.0f, 0.0f, 0.0f, 1.0f}, Vector{0.0f, 1.0f, 0.0f, 0.0f});
  camera.projection.SetPerspective(0.9f, 1.0f, 1.0f, 20.0f);
  camera.width = kSize;
  camera.height = kSize;
  return camera;
}

// A wall is a box without depth: its two large faces coincide.
struct Wall {
  Vector minimum;
  Vector maximum;
};

struct BoxCase {
  const char* name;
  Vector minimum;
  Vector maximum;
  bool withWall;
  Wall wall;
};

// Camera at z = 5 looking down -z; the wall stands at z = 1.
const BoxCase kCases[] = {
    {"InTheOpen", {-1.0f, -1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, false, {}},
    {"BesideTheWall",
     {0.3f, -1.0f, -1.0f, 1.0f},
     {1.5f, 1.0f, 0.0f, 1.0f},
     true,
     {{-3.0f, -3.0f, 1.0f, 1.0f}, {0.0f, 3.0f, 1.0f, 1.0f}}},
    {"HalfBehindTheWall",
     {-1.0f, -0.8f, -1.2f, 1.0f},
     {1.1f, 1.0f, -0.1f, 1.0f},
     true,
     {{-3.0f, -3.0f, 1.0f, 1.0f}, {0.05f, 3.0f, 1.0f, 1.0f}}},
    {"WhollyBehindTheWall",
     {-1.0f, -1.0f, -1.0f, 1.0f},
     {1.0f, 1.0f, 0.0f, 1.0f},
     true,
     {{-3.0f, -3.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 1.0f, 1.0f}}},
    {"InFrontOfTheWall",
     {-0.5f, -0.5f, 1.5f, 1.0f},
     {0.5f, 0.5f, 2.0f, 1.0f},
     true,
     {{-3.0f, -3.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 1.0f, 1.0f}}},
};

Quad WallQuad(const Camera& camera, const Wall& wall) {
  const std::vector<Quad> faces = Reference::BoxFaces(camera, wall.minimum, wall.maximum, nullptr);
  return faces[4];  // the face across z (axis 2, near side); the far one is the same
}

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

FragmentBounds Expected(const BoxCase& c) {
  const Camera camera = MakeCamera();
  const std::vector<Quad> box = Reference::BoxFaces(camera, c.minimum, c.maximum, nullptr);
  const Quad wall = WallQuad(camera, c.wall);
  return Reference::VisibleFragments(camera, box, c.withWall ? &wall : nullptr);
}

// Passes (each a frame) until every handle has its result or the frames run out.
void PassUntilAnswered(OcclusionQuerySystem& system, const std::function<void()>& endFrame,
                       const std::vector<const QueryHandle*>& handles) {
  for (int frame = 0; frame < kFramesToWait; ++frame) {
    bool all = true;
    for (const QueryHandle* h : handles) all = all && h->GetResult() != QueryHandle::kNoResult;
    if (all) return;
    endFrame();
    system.Pass();
  }
}

class OcclusionOnDeviceTest : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    d3d_ = new D3D::GlDirect3D9(D3D::AdapterConfiguration{});
    D3D::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kSize;
    pp.BackBufferHeight = kSize;
    pp.BackBufferFormat = D3D::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3D::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3D::D3DFMT_D24S8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3D::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), D3D::S_OK);
    ASSERT_NE(D3D::AsDrawing(device_), nullptr);
    renderer_ = std::make_unique<DeviceQueryRenderer>(device_);
    system_ = std::make_unique<OcclusionQuerySystem>(*renderer_);
    system_->Start();
    const Camera camera = MakeCamera();
    renderer_->SetProjection(camera.projection);
    renderer_->SetViewTransform(camera.view);
  }

  void TearDown() override {
    system_.reset();
    renderer_.reset();
    if (device_) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_) d3d_->Release();
  }

  // The frame so far: cleared, and the wall's depth written.
  void DrawScene(const Wall* wall) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET | D3D::D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
              D3D::S_OK);
    if (!wall) return;
    renderer_->SetRenderState(RenderState::kZEnable, 1);
    renderer_->SetRenderState(RenderState::kZFunc, RenderState::kCompareLessEqual);
    renderer_->SetRenderState(RenderState::kZWriteEnable, 1);
    renderer_->SetRenderState(RenderState::kCullMode, RenderState::kCullNone);
    renderer_->SetDefaultPrograms(0);
    renderer_->DrawBox(wall->minimum, wall->maximum, nullptr);
  }

  // The program presents once a frame; the drawing device answers its
  // queries by then.
  std::function<void()> EndFrame() {
    return [this] { device_->Present(nullptr, nullptr, nullptr, nullptr); };
  }

  D3D::IDirect3D9* d3d_ = nullptr;
  D3D::IDirect3DDevice9* device_ = nullptr;
  std::unique_ptr<DeviceQueryRenderer> renderer_;
  std::unique_ptr<OcclusionQuerySystem> system_;
};

TEST_P(OcclusionOnDeviceTest, TheVisiblePixelCountMatchesACpuRasterisation) {
  const BoxCase& c = GetParam();
  const FragmentBounds expected = Expected(c);
  OcclusionBoundaryAABB boundary;
  boundary.SetBox(c.minimum, c.maximum);
  OcclusionQueryHandle handle(*system_);
  handle.SetBoundary(&boundary);
  DrawScene(c.withWall ? &c.wall : nullptr);
  handle.Request();
  system_->Pass();
  PassUntilAnswered(*system_, EndFrame(), {&handle});
  ASSERT_NE(handle.GetResult(), QueryHandle::kNoResult) << "no answer within " << kFramesToWait << " frames";
  EXPECT_GE(handle.GetResult(), expected.Lowest())
      << "reference " << expected.Lowest() << " to " << expected.Highest();
  EXPECT_LE(handle.GetResult(), expected.Highest())
      << "reference " << expected.Lowest() << " to " << expected.Highest();
  // The comparison must be able to tell the cases apart.
  EXPECT_LE(expected.undecided, expected.sure / 10 + 2) << "the reference leaves too much undecided";
  EXPECT_EQ(system_->GetGivenUpCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, OcclusionOnDeviceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// The cases differ as they should: half hidden is well under the open box
// and well over nothing.
TEST(OcclusionReference, TheHalfHiddenBoxLiesBetweenTheOpenAndTheHiddenOne) {
  const FragmentBounds open = Expected(kCases[0]);
  const FragmentBounds half = Expected(kCases[2]);
  const FragmentBounds hidden = Expected(kCases[3]);
  EXPECT_EQ(hidden.Highest(), 0);
  EXPECT_GT(half.Lowest(), open.Highest() / 4);
  EXPECT_LT(half.Highest(), open.Lowest() * 3 / 4);
}

// On the device, a look-at boundary (drawn without the depth test) is seen
// through the wall, and the box drawn after it in the same pass is tested
// against the wall again.
TEST_F(OcclusionOnDeviceTest, TheBoxAfterALookAtBoundaryIsDepthTestedAgain) {
  const BoxCase& behind = kCases[3];
  OcclusionBoundaryLookAtAABB lookAt;
  lookAt.SetBox(Vector{-0.5f, -0.5f, -0.5f, 1.0f}, Vector{0.5f, 0.5f, 0.5f, 1.0f});
  Matrix at;
  at.SetIdentity();
  at.m[3][2] = -0.5f;
  lookAt.SetMatrix(at);
  OcclusionBoundaryAABB box;
  box.SetBox(behind.minimum, behind.maximum);
  OcclusionQueryHandle first(*system_), second(*system_);
  first.SetBoundary(&lookAt);
  second.SetBoundary(&box);
  DrawScene(&behind.wall);
  first.Request();
  second.Request();
  system_->Pass();
  PassUntilAnswered(*system_, EndFrame(), {&first, &second});
  EXPECT_GT(first.GetResult(), 0);
  EXPECT_EQ(second.GetResult(), 0);
}

// More handles in one pass than the ring has nodes: the pass waits for the
// oldest queries within the frame (its flush must make the device answer),
// and every box gets its count, none given up.
TEST_F(OcclusionOnDeviceTest, MoreHandlesThanNodesInOnePassAllGetTheirCounts) {
  constexpr int kHandles = OcclusionQuerySystem::kPoolSize + 44;
  const BoxCase& half = kCases[2];
  const FragmentBounds expected = Expected(half);
  OcclusionBoundaryAABB boundary;
  boundary.SetBox(half.minimum, half.maximum);
  std::vector<std::unique_ptr<OcclusionQueryHandle>> handles;
  std::vector<const QueryHandle*> watched;
  for (int i = 0; i < kHandles; ++i) {
    handles.push_back(std::make_unique<OcclusionQueryHandle>(*system_));
    handles.back()->SetBoundary(&boundary);
    watched.push_back(handles.back().get());
  }
  DrawScene(&half.wall);
  for (auto& h : handles) h->Request();
  system_->Pass();
  EXPECT_EQ(system_->GetGivenUpCount(), 0) << "the wait inside the pass gave nodes up";
  // The first kHandles - 256 were collected inside the pass.
  for (int i = 0; i < kHandles - OcclusionQuerySystem::kPoolSize; ++i)
    EXPECT_NE(handles[static_cast<std::size_t>(i)]->GetResult(), QueryHandle::kNoResult) << "handle " << i;
  PassUntilAnswered(*system_, EndFrame(), watched);
  for (int i = 0; i < kHandles; ++i) {
    const int result = handles[static_cast<std::size_t>(i)]->GetResult();
    EXPECT_GE(result, expected.Lowest()) << "handle " << i;
    EXPECT_LE(result, expected.Highest()) << "handle " << i;
  }
}

// The render interface's adapter on the same device kind: the program's
// path (the render-state cache, the built-in programs, the debug box).
class OcclusionThroughRenderInterfaceTest : public RI::RenderInterfaceFixture {
 protected:
  // Depth-stencil code of the display (24-bit depth, 8-bit stencil).
  static constexpr int kDepthFormat = 15;

  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(kSize, kSize, kDepthFormat);
    shaders_ = RI::DefaultShader::Create();
  }
  void TearDown() override {
    if (!drawing_) return;
    delete shaders_;
    // The drawing device keeps no implicit-object count the fixture checks.
    RI::FinalizeRenderInterface();
    RI::RenderInterfaceState::Reset();
    D3D::SetDeviceKind(D3D::DeviceKind::Recording);
  }

  bool drawing_ = false;
  RI::DefaultShader* shaders_ = nullptr;
};

TEST_F(OcclusionThroughRenderInterfaceTest, TheHalfHiddenBoxMatchesTheCpuRasterisation) {
  const BoxCase& c = kCases[2];
  const FragmentBounds expected = Expected(c);
  const Camera camera = MakeCamera();
  RenderInterfaceQueryRenderer renderer;
  OcclusionQuerySystem system(renderer);
  system.Start();
  RI::GRC::SetTransform(RI::GRC::kProjection, camera.projection);
  renderer.SetViewTransform(camera.view);
  ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET | D3D::D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D::S_OK);
  // The wall's depth, through the same programs.
  renderer.SetDefaultPrograms(OcclusionQuerySystem::kProgram);
  RI::GRC::SetDepthTest(true);
  RI::GRC::SetDepthWrite(true);
  RI::GRC::SetDepthLessEqual();
  RI::GRC::SetCullMode(0);  // none
  renderer.DrawBox(c.wall.minimum, c.wall.maximum, nullptr);

  OcclusionBoundaryAABB boundary;
  boundary.SetBox(c.minimum, c.maximum);
  OcclusionQueryHandle handle(system);
  handle.SetBoundary(&boundary);
  handle.Request();
  system.Pass();
  PassUntilAnswered(system, [] {}, {&handle});
  ASSERT_NE(handle.GetResult(), QueryHandle::kNoResult) << "no answer within " << kFramesToWait << " frames";
  EXPECT_GE(handle.GetResult(), expected.Lowest())
      << "reference " << expected.Lowest() << " to " << expected.Highest();
  EXPECT_LE(handle.GetResult(), expected.Highest())
      << "reference " << expected.Lowest() << " to " << expected.Highest();
  system.Shutdown();
}

}  // namespace
}  // namespace on_device
}  // namespace Application::Scene::Query
