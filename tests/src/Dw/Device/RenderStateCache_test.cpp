#include "src/Dw/Device/RenderStateCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Threading/ProcessorTopology.h"
#include "src/Dw/Threading/ThreadedBackEnds.h"
#include "tests/src/Dw/DeviceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using namespace Platform::D3D9;

class RenderStateCacheTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    AsRecording(device_)->ResetCallCounts();
  }
  int Calls(DeviceMethod method) { return AsRecording(device_)->CallCount(method); }
};

TEST_F(RenderStateCacheTest, RedundantStatesNeverReachTheDevice) {
  cache_->SetRenderState(D3DRS_ZENABLE, 0);
  cache_->SetRenderState(D3DRS_ZENABLE, 0);
  EXPECT_EQ(Calls(DeviceMethod::SetRenderState), 1);
  cache_->SetRenderState(D3DRS_ZENABLE, 1);
  EXPECT_EQ(Calls(DeviceMethod::SetRenderState), 2);

  cache_->SetSamplerState(3, D3DSAMP_MAGFILTER, 2);
  cache_->SetSamplerState(3, D3DSAMP_MAGFILTER, 2);
  cache_->SetSamplerState(4, D3DSAMP_MAGFILTER, 2);
  EXPECT_EQ(Calls(DeviceMethod::SetSamplerState), 2);

  const D3DVIEWPORT9 vp{0, 0, 32, 16, 0.0f, 1.0f};
  D3DVIEWPORT9 negativeZero = vp;
  negativeZero.MinZ = -0.0f;
  cache_->SetViewport(&vp);
  cache_->SetViewport(&negativeZero);  // -0 equals +0
  EXPECT_EQ(Calls(DeviceMethod::SetViewport), 1);

  const RECT r{1, 2, 3, 4};
  cache_->SetScissorRect(&r);
  cache_->SetScissorRect(&r);
  EXPECT_EQ(Calls(DeviceMethod::SetScissorRect), 1);

  cache_->SetStreamSource(0, nullptr, 0, 12);
  cache_->SetStreamSource(0, nullptr, 0, 12);
  cache_->SetStreamSource(0, nullptr, 4, 12);
  EXPECT_EQ(Calls(DeviceMethod::SetStreamSource), 2);
  cache_->SetStreamSourceFreq(0, 1);
  cache_->SetStreamSourceFreq(0, 1);
  EXPECT_EQ(Calls(DeviceMethod::SetStreamSourceFreq), 1);

  // Invalidation makes the next identical call reach the device again.
  cache_->Invalidate();
  cache_->SetRenderState(D3DRS_ZENABLE, 1);
  EXPECT_EQ(Calls(DeviceMethod::SetRenderState), 3);
  EXPECT_EQ(AsRecording(device_)->GetState().RenderState(D3DRS_ZENABLE), 1u);
}

// All ones is a real sampler and render state value (a white border colour
// or blend factor, full stencil masks): the first set after construction or
// invalidation reaches the device whatever its value, the repeat does not.
TEST_F(RenderStateCacheTest, FirstAllOnesStateReachesTheDevice) {
  constexpr DWORD kAllOnes = 0xFFFFFFFFu;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "fresh" : "after invalidation");
    AsRecording(device_)->ResetCallCounts();
    EXPECT_FALSE(cache_->IsSamplerStateKnown(2, D3DSAMP_BORDERCOLOR));
    cache_->SetSamplerState(2, D3DSAMP_BORDERCOLOR, kAllOnes);
    cache_->SetSamplerState(2, D3DSAMP_BORDERCOLOR, kAllOnes);
    EXPECT_EQ(Calls(DeviceMethod::SetSamplerState), 1);
    EXPECT_TRUE(cache_->IsSamplerStateKnown(2, D3DSAMP_BORDERCOLOR));
    EXPECT_FALSE(cache_->IsSamplerStateKnown(3, D3DSAMP_BORDERCOLOR));

    EXPECT_FALSE(cache_->IsRenderStateKnown(D3DRS_STENCILMASK));
    cache_->SetRenderState(D3DRS_STENCILMASK, kAllOnes);
    cache_->SetRenderState(D3DRS_STENCILMASK, kAllOnes);
    EXPECT_EQ(Calls(DeviceMethod::SetRenderState), 1);
    EXPECT_EQ(AsRecording(device_)->GetState().RenderState(D3DRS_STENCILMASK), kAllOnes);
    // Another value and back: each change is sent.
    cache_->SetSamplerState(2, D3DSAMP_BORDERCOLOR, 0);
    cache_->SetSamplerState(2, D3DSAMP_BORDERCOLOR, kAllOnes);
    EXPECT_EQ(Calls(DeviceMethod::SetSamplerState), 3);
    cache_->Invalidate();
  }
  // Entries outside the record are never cached.
  AsRecording(device_)->ResetCallCounts();
  cache_->SetSamplerState(300, D3DSAMP_BORDERCOLOR, kAllOnes);
  cache_->SetSamplerState(300, D3DSAMP_BORDERCOLOR, kAllOnes);
  EXPECT_EQ(Calls(DeviceMethod::SetSamplerState), 2);
  EXPECT_FALSE(cache_->IsSamplerStateKnown(300, D3DSAMP_BORDERCOLOR));
}

TEST_F(RenderStateCacheTest, BindingsAreFilteredPerSlot) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  cache_->SetTexture(0, texture);
  cache_->SetTexture(257, texture);  // vertex sampler 0 is its own slot
  cache_->SetTexture(0, texture);
  cache_->SetTexture(257, texture);
  EXPECT_EQ(Calls(DeviceMethod::SetTexture), 2);
  cache_->SetTexture(256, texture);  // the displacement sampler shares pixel stage 15
  cache_->SetTexture(15, texture);
  EXPECT_EQ(Calls(DeviceMethod::SetTexture), 3);
  cache_->SetTexture(0, nullptr);
  EXPECT_EQ(AsRecording(device_)->GetState().Texture(0), nullptr);
  EXPECT_EQ(AsRecording(device_)->GetState().Texture(257), texture);
  cache_->SetIndices(nullptr);
  cache_->SetIndices(nullptr);
  cache_->SetVertexShader(nullptr);
  cache_->SetPixelShader(nullptr);
  cache_->SetPixelShader(nullptr);
  cache_->SetDepthStencilSurface(nullptr);
  cache_->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(Calls(DeviceMethod::SetIndices), 1);
  EXPECT_EQ(Calls(DeviceMethod::SetPixelShader), 1);
  EXPECT_EQ(Calls(DeviceMethod::SetDepthStencilSurface), 1);
  cache_->SetTexture(0, nullptr);
  cache_->SetTexture(257, nullptr);
  texture->Release();
}

TEST_F(RenderStateCacheTest, ConstantRangesSendTheWholeRangeFromTheFirstDifference) {
  const float first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  cache_->SetVertexShaderConstantF(3, first, 2);
  EXPECT_EQ(Calls(DeviceMethod::SetVertexShaderConstantF), 1);
  const float second[8] = {1, 2, 3, 4, 9, 9, 9, 9};  // register 3 equal, register 4 differs
  cache_->SetVertexShaderConstantF(3, second, 2);
  EXPECT_EQ(Calls(DeviceMethod::SetVertexShaderConstantF), 2);
  EXPECT_EQ(cache_->GetRecord().vertexFloat[4][0], 9.0f);
  EXPECT_EQ(cache_->GetRecord().vertexFloat[3][0], 1.0f);
  EXPECT_EQ(AsRecording(device_)->GetState().vertexFloat[4][3], 9.0f);
  cache_->SetVertexShaderConstantF(3, second, 2);
  EXPECT_EQ(Calls(DeviceMethod::SetVertexShaderConstantF), 2);
  cache_->SetVertexShaderConstantF(256, second, 1);  // beyond the rows: dropped
  EXPECT_EQ(Calls(DeviceMethod::SetVertexShaderConstantF), 2);

  const std::int32_t ints[8] = {0, 0, 0, 0, 1, 2, 3, 4};
  cache_->SetPixelShaderConstantI(0, ints, 2);
  const std::int32_t ints2[8] = {0, 0, 0, 0, 1, 2, 3, 5};
  cache_->SetPixelShaderConstantI(0, ints2, 2);
  EXPECT_EQ(Calls(DeviceMethod::SetPixelShaderConstantI), 2);
  cache_->SetPixelShaderConstantI(16, ints2, 1);
  EXPECT_EQ(Calls(DeviceMethod::SetPixelShaderConstantI), 2);

  const BOOL bools[2] = {1, 0};
  cache_->SetPixelShaderConstantB(0, bools, 2);
  cache_->SetPixelShaderConstantB(0, bools, 2);
  EXPECT_EQ(Calls(DeviceMethod::SetPixelShaderConstantB), 1);

  // A NaN never equals, so it is sent every time.
  const float nan[4] = {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
  cache_->SetPixelShaderConstantF(0, nan, 1);
  cache_->SetPixelShaderConstantF(0, nan, 1);
  EXPECT_EQ(Calls(DeviceMethod::SetPixelShaderConstantF), 2);

  // The invalidation value (999.9, 999.9, 999.9, 1) itself is sent after a reset.
  cache_->Reset();
  const float marker[4] = {999.9f, 999.9f, 999.9f, 1.0f};
  cache_->SetPixelShaderConstantF(7, marker, 1);
  EXPECT_EQ(Calls(DeviceMethod::SetPixelShaderConstantF), 2);  // equal to the invalidated record: dropped
}

TEST_F(RenderStateCacheTest, PassThroughCallsReachTheDevice) {
  cache_->BeginScene();
  cache_->Clear(D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  const float v[12] = {};
  cache_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, 16);
  cache_->EndScene();
  EXPECT_EQ(AsRecording(device_)->GetDraws().size(), 1u);
  EXPECT_EQ(AsRecording(device_)->GetClears().size(), 1u);
  IDirect3DSwapChain9* chain = nullptr;
  ASSERT_EQ(device_->GetSwapChain(0, &chain), S_OK);
  EXPECT_EQ(cache_->Present(chain), S_OK);
  EXPECT_EQ(AsRecording(chain)->PresentCount(), 1u);
  chain->Release();
  EXPECT_FALSE(cache_->SupportsTasks());
}

TEST(BackEndChoiceTest, ModeAndCoreCountChooseTheBackEnd) {
  using Kind = BackEndChoice::Kind;
  struct Case {
    int mode;
    std::uint32_t cores;
    Kind kind;
    int threads;
  } cases[] = {
      {0, 0, Kind::Immediate, 0}, {0, 1, Kind::Immediate, 0},    {0, 2, Kind::Deferred, 0},
      {0, 6, Kind::Parallel, 6},  {1, 8, Kind::Immediate, 0},    {2, 1, Kind::Deferred, 0},
      {3, 1, Kind::Parallel, 3},  {128, 2, Kind::Parallel, 128}, {-1, 4, Kind::None, 0},
  };
  for (const Case& c : cases) {
    const BackEndChoice choice = ChooseBackEnd(c.mode, c.cores);
    EXPECT_EQ(choice.kind, c.kind) << c.mode << "/" << c.cores;
    EXPECT_EQ(choice.threadCount, c.threads) << c.mode << "/" << c.cores;
  }
}

TEST_F(RenderStateCacheTest, TheBackEndAModeMakesDrivesTheCache) {
  RenderStateCache immediate(CreateBackEnd(device_, 1, false));
  EXPECT_NE(dynamic_cast<ImmediateRenderDevice*>(immediate.GetBackEnd()), nullptr);
  immediate.SetRenderState(D3DRS_ZENABLE, 0);
  EXPECT_EQ(Calls(DeviceMethod::SetRenderState), 1);
  RenderStateCache none(CreateBackEnd(device_, -1, false));
  EXPECT_EQ(none.GetBackEnd(), nullptr);
  // Replacing the back end deletes the old one (the sanitizer build checks the leak).
  immediate.SetBackEnd(new ImmediateRenderDevice(device_));
  immediate.SetBackEnd(immediate.GetBackEnd());
  EXPECT_NE(immediate.GetBackEnd(), nullptr);
}

TEST(ProcessorTopologyTest, FillsCoreIndexAndRank) {
  ProcessorTopology t;
  t.Fill({0x3, 0xC, 0x30, 0xC0}, 8);  // four cores of two processors, numbered in pairs
  EXPECT_EQ(t.logicalCount, 8u);
  EXPECT_EQ(t.physicalCoreCount, 4u);
  EXPECT_EQ(t.table[0], 0u);
  EXPECT_EQ(t.table[1], 256u);
  EXPECT_EQ(t.table[2], 1u);
  EXPECT_EQ(t.table[7], 3u + 256u);

  ProcessorTopology none;
  none.Fill({}, 1);  // no core information: counts from the system alone
  EXPECT_EQ(none.logicalCount, 1u);
  EXPECT_EQ(none.physicalCoreCount, 0u);
  none.Fill({}, 6);
  EXPECT_EQ(none.physicalCoreCount, 3u);

  const ProcessorTopology& machine = GRC::QueryProcessorTopology();
  EXPECT_GE(machine.logicalCount, 1u);
  EXPECT_EQ(&machine, &GRC::QueryProcessorTopology());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
