#include <gtest/gtest.h>

#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/Queries.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/QuietRenderListener.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;

using RenderSceneTest = RenderInterfaceFixture;

void ExpectViewport(const D3D::D3DVIEWPORT9& v, std::uint32_t width, std::uint32_t height) {
  EXPECT_EQ(v.X, 0u);
  EXPECT_EQ(v.Y, 0u);
  EXPECT_EQ(v.Width, width);
  EXPECT_EQ(v.Height, height);
  EXPECT_FLOAT_EQ(v.MinZ, 0.0f);
  EXPECT_FLOAT_EQ(v.MaxZ, 1.0f);
}

TEST_F(RenderSceneTest, FrameWithoutTargetsBindsTheDummySurface) {
  StartWithWindow(64, 32, 15);
  ASSERT_TRUE(BeginScene(1, 1));
  EXPECT_TRUE(GRC::IsInScene());
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.renderTargets[0], GRC::GetDummySurface()->GetDeviceSurface());
  EXPECT_EQ(state.depthStencil, nullptr);
  EXPECT_TRUE(state.inScene);
  ExpectViewport(state.viewport, 1, 1);
  const ViewportRecord& record = GRC::GetViewport();
  EXPECT_EQ(record.width, 1u);
  EXPECT_EQ(record.height, 1u);
  EXPECT_EQ(EndScene(1, 1), D3D::S_OK);
  EXPECT_FALSE(GRC::IsInScene());
}

TEST_F(RenderSceneTest, ViewportComesFromColourElseDepth) {
  StartWithWindow(64, 32, 15);
  // Only a depth target: the pass's colour goes to a target of the depth's
  // size (Direct3D refuses to unbind target 0).
  Surface* depth = Surface::CreateDepthStencil(40, 20, 15, 0);
  ASSERT_NE(depth, nullptr);
  RenderTargetSet::Current().depth = depth;
  ASSERT_TRUE(BeginScene());
  D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(RenderTargetSet::Current().colour[0], nullptr);
  ASSERT_NE(GRC::GetDepthPassColourSurface(*depth), nullptr);
  EXPECT_EQ(state.renderTargets[0], GRC::GetDepthPassColourSurface(*depth)->GetDeviceSurface());
  EXPECT_EQ(state.depthStencil, depth->GetDeviceSurface());
  ExpectViewport(state.viewport, 40, 20);
  EndScene();

  RenderTargetSet::Current().BindDisplayTargets();
  EXPECT_EQ(RenderTargetSet::Current().colour[0], GRC::GetBackBuffer());
  ASSERT_TRUE(BeginScene());
  state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.renderTargets[0], GRC::GetBackBuffer()->GetDeviceSurface());
  ExpectViewport(state.viewport, 64, 32);
  EndScene();
  GRC::ResetBindings();
  delete depth;
}

// A depth-format texture asked for as a render target (the framework's
// shadow maps: usage 9, D24X8) is a depth-stencil texture, and a pass with
// only its level as target draws into it: the device holds the level as the
// depth-stencil surface and a colour target of exactly its size (Direct3D
// needs a target 0 that the depth surface covers). Passes of one size share
// that colour target; the render interface releases them when it ends.
TEST_F(RenderSceneTest, ADepthOnlyPassDrawsIntoTheDepthTextureBehindAColourTargetOfItsSize) {
  constexpr std::uint32_t kFrameworkTargetUsage = 9;
  constexpr std::uint32_t kD24X8 = 14, kD16 = 12;
  StartWithWindow(64, 32, 15);
  struct Pass {
    const char* name;
    std::uint32_t width, height, format;
  };
  const Pass passes[] = {
      {"first map", 128, 64, kD24X8},
      {"second map of the same size", 128, 64, kD24X8},
      {"a depth texture of another size", 48, 96, kD16},
  };
  std::vector<BaseTexture*> textures;
  std::vector<D3D::IDirect3DSurface9*> colours;
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.name);
    BaseTexture* texture = BaseTexture::Create(p.width, p.height, 1, kFrameworkTargetUsage, p.format, 0);
    ASSERT_NE(texture, nullptr);
    textures.push_back(texture);
    Surface* level = texture->GetLevel0Surface();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetDeviceSurface(), nullptr);
    D3D::D3DSURFACE_DESC levelDesc{};
    level->GetDeviceSurface()->GetDesc(&levelDesc);
    EXPECT_EQ(levelDesc.Usage, D3D::D3DUSAGE_DEPTHSTENCIL);

    RenderTargetSet::Current().BindDisplayTargets();
    RenderTargetSet::Current().colour[0] = nullptr;
    RenderTargetSet::Current().depth = level;
    ASSERT_TRUE(BeginScene());
    const D3D::DeviceState state = AsRecording(device_)->GetState();
    EXPECT_EQ(state.depthStencil, level->GetDeviceSurface());
    ASSERT_NE(state.renderTargets[0], nullptr);
    D3D::D3DSURFACE_DESC colourDesc{};
    state.renderTargets[0]->GetDesc(&colourDesc);
    EXPECT_EQ(colourDesc.Width, p.width);
    EXPECT_EQ(colourDesc.Height, p.height);
    EXPECT_EQ(colourDesc.MultiSampleType, levelDesc.MultiSampleType);
    EXPECT_NE(colourDesc.Usage & D3D::D3DUSAGE_RENDERTARGET, 0u);
    ExpectViewport(state.viewport, p.width, p.height);
    colours.push_back(state.renderTargets[0]);
    EXPECT_EQ(EndScene(), D3D::S_OK);
  }
  EXPECT_EQ(colours[1], colours[0]);
  EXPECT_NE(colours[2], colours[0]);
  EXPECT_EQ(GetDeviceContext()->depthPassColours.size(), 2u);
  EXPECT_FALSE(GetDeviceContext()->saidNoDepthPassColour);

  // A size the device makes no colour target for: said once, and the pass
  // keeps the previous target as before.
  Surface* odd = Surface::CreateDepthStencil(24, 24, kD24X8, 0);
  ASSERT_NE(odd, nullptr);
  AsRecording(device_)->FailNextCreations(1);
  RenderTargetSet::Current().colour[0] = nullptr;
  RenderTargetSet::Current().depth = odd;
  ASSERT_TRUE(BeginScene());
  EXPECT_EQ(AsRecording(device_)->GetState().depthStencil, odd->GetDeviceSurface());
  EXPECT_EQ(EndScene(), D3D::S_OK);
  EXPECT_TRUE(GetDeviceContext()->saidNoDepthPassColour);
  EXPECT_EQ(GetDeviceContext()->depthPassColours.size(), 2u);
  RenderTargetSet::Current().BindDisplayTargets();
  ASSERT_TRUE(BeginScene());
  EndScene();
  GRC::ResetBindings();
  delete odd;
  for (BaseTexture* t : textures) delete t;
}

TEST_F(RenderSceneTest, IdenticalViewportsReachTheDeviceOnce) {
  StartWithWindow(16, 16, 0);
  AsRecording(device_)->ResetCallCounts();
  SetViewport(1, 2, 3, 4, 0.25f, 0.5f);
  SetViewport(1, 2, 3, 4, 0.25f, 0.5f);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetViewport), 1);
  EXPECT_EQ(GRC::GetViewport().x, 1u);
  EXPECT_FLOAT_EQ(GRC::GetViewport().maxZ, 0.5f);
  SetViewport(1, 2, 3, 5, 0.25f, 0.5f);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetViewport), 2);
}

TEST_F(RenderSceneTest, BeginSceneReappliesTheScissorFlag) {
  StartWithWindow(16, 16, 0);
  GRC::SetScissorTest(true);
  GRC::GetImmediateState().states.scissorTest = 0;  // a caller writing the record directly
  BeginScene();
  EXPECT_EQ(AsRecording(device_)->GetState().RenderState(D3D::D3DRS_SCISSORTESTENABLE), 0u);
  EndScene();
}

TEST_F(RenderSceneTest, ResetBindingsClearsEveryBinding) {
  StartWithWindow(16, 16, 0);
  BaseTexture* texture = BaseTexture::Create(2, 2, 1, 0, 4, 2);
  VertexBuffer* vertices = VertexBuffer::Create(64, 0, 0, nullptr);
  IndexBuffer* indices = IndexBuffer::Create(12, 0, 0, 0, nullptr);
  GRC::SetTexture(3, texture);
  GRC::SetStreamSource(2, vertices, 8, 16);
  GRC::SetIndexBuffer(indices);
  RenderTargetSet::Current().BindDisplayTargets();

  GRC::ResetBindings();
  const ImmediateState& s = GRC::GetImmediateState();
  EXPECT_EQ(s.samplers[3].texture, nullptr);
  EXPECT_EQ(s.streams[2].buffer, nullptr);
  EXPECT_EQ(s.streams[2].offset, 0u);
  EXPECT_EQ(s.indexBuffer, nullptr);
  EXPECT_EQ(s.shaders.vertexShader, nullptr);
  EXPECT_EQ(RenderTargetSet::Current().colour[0], nullptr);
  EXPECT_EQ(RenderTargetSet::Current().depth, nullptr);
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  for (D3D::DWORD stage = 0; stage < 16; ++stage)
    EXPECT_EQ(state.Texture(stage), GRC::GetDefaultWhiteTexture()->GetBaseTexture()) << stage;
  EXPECT_EQ(state.indices, nullptr);
  EXPECT_EQ(state.vertexShader, nullptr);
  EXPECT_EQ(state.pixelShader, nullptr);
  delete texture;
  delete vertices;
  delete indices;
}

TEST_F(RenderSceneTest, FrameSyncWaitsOnTheEventQueryOnlyWithTheSystemFlag) {
  StartWithWindow(16, 16, 0);
  D3D::IDirect3DQuery9* query = GetDeviceContext()->eventQuery->GetQuery();
  ASSERT_NE(query, nullptr);
  const std::uint32_t issued = AsRecording(query)->IssueCount();
  EXPECT_FALSE(GRC::IsFrameSyncActive()) << "the system check switches it off";
  GRC::ResetBindings();
  EXPECT_EQ(AsRecording(query)->IssueCount(), issued);
  GRC::SetSystemFlag(true);
  GRC::ResetBindings();
  EXPECT_EQ(AsRecording(query)->IssueCount(), issued + 1);
  GRC::SetFrameSync(false);
  GRC::ResetBindings();
  EXPECT_EQ(AsRecording(query)->IssueCount(), issued + 1);
}

TEST_F(RenderSceneTest, LayerTagResetsTo135) {
  EXPECT_EQ(GRC::GetDefaultLayerTag(), 135);
  EXPECT_EQ(GRC::GetLayerTag(), 135);
  GRC::SetLayerTag(7);
  EXPECT_EQ(GRC::GetLayerTag(), 7);
  GRC::ResetLayerTag();
  EXPECT_EQ(GRC::GetLayerTag(), 135);
}

class RecordingListener : public QuietRenderListener {
 public:
  RecordingListener(std::vector<std::pair<int, int>>* log, int id) : log_(log), id_(id) {}
  void OnInitialized() override { log_->push_back({id_, -1}); }
  void OnFinalizing() override { log_->push_back({id_, -2}); }
  void OnDraw(int primitives) override { log_->push_back({id_, primitives}); }

 private:
  std::vector<std::pair<int, int>>* log_;
  int id_;
};

TEST_F(RenderSceneTest, ListenersHearTheLatestRegisteredFirst) {
  std::vector<std::pair<int, int>> log;
  RecordingListener first(&log, 1), second(&log, 2), never(&log, 3);
  RegisterRenderInterfaceListener(&first);
  RegisterRenderInterfaceListener(&second);
  UnregisterRenderInterfaceListener(&never);  // never registered: nothing changes
  StartWithWindow(16, 16, 0);
  GRC::DrawVertices(GRC::kTriangles, 0, 6);
  const std::vector<std::pair<int, int>> expected{{2, -1}, {1, -1}, {2, 2}, {1, 2}};
  EXPECT_EQ(log, expected);
  UnregisterRenderInterfaceListener(&second);
  log.clear();
  GRC::DrawVertices(GRC::kPoints, 0, 5);
  EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 5}}));
  UnregisterRenderInterfaceListener(&first);
}

TEST_F(RenderSceneTest, InitializeTwiceKeepsTheContext) {
  StartWithWindow(16, 16, 0);
  DeviceContext* context = GetDeviceContext();
  EXPECT_TRUE(InitializeRenderInterface(nullptr));
  EXPECT_EQ(GetDeviceContext(), context);
  EXPECT_EQ(GRC::GetDevice(), device_);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
