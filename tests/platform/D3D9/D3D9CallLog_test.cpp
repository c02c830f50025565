#include "platform/D3D9/D3D9CallLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"

namespace Platform::D3D9 {
namespace {

class CallLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    device_ = NewDevice();
    ASSERT_NE(device_, nullptr);
  }

  void TearDown() override {
    if (device_) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    d3d_->Release();
  }

  IDirect3DDevice9* NewDevice() {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 4;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &device), S_OK);
    return device;
  }

  static std::vector<std::string> Texts(const CallRecords& log) { return log.Texts(); }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(CallLogTest, IsOffByDefaultAndKeepsWhatWasLoggedWhenTurnedOff) {
  EXPECT_FALSE(AsRecording(device_)->CallLogEnabled());
  device_->SetRenderState(D3DRS_ALPHAREF, 1);
  EXPECT_TRUE(AsRecording(device_)->CallLog().empty());
  EXPECT_EQ(AsRecording(device_)->CallCount(DeviceMethod::SetRenderState), 1)
      << "the counts do not depend on the log";

  AsRecording(device_)->EnableCallLog(true);
  device_->SetRenderState(D3DRS_ALPHAREF, 2);
  AsRecording(device_)->EnableCallLog(false);
  device_->SetRenderState(D3DRS_ALPHAREF, 3);
  EXPECT_EQ(Texts(AsRecording(device_)->CallLog()), std::vector<std::string>{"SetRenderState(24, 2)"});
  AsRecording(device_)->ResetCallCounts();
  EXPECT_EQ(AsRecording(device_)->CallLog().size(), 1u) << "resetting the counts leaves the log";
  AsRecording(device_)->ClearCallLog();
  EXPECT_TRUE(AsRecording(device_)->CallLog().empty());
}

TEST_F(CallLogTest, RecordsEveryCallInOrderWithItsArgumentsAndObjectsByCreationIndex) {
  // Creation indices: 1 the implicit swap chain, 2 its back buffer, 3 the
  // automatic depth surface; a texture counts itself and then its levels.
  IDirect3DTexture9* texture = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DQuery9* query = nullptr;
  IDirect3DSwapChain9* chain = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  ASSERT_EQ(device_->CreateVertexBuffer(8, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &query), S_OK);
  ASSERT_EQ(device_->GetSwapChain(0, &chain), S_OK);
  EXPECT_EQ(AsRecording(chain)->CreationIndex(), 1u);
  EXPECT_EQ(AsRecording(chain)->BackBuffer()->CreationIndex(), 2u);
  EXPECT_EQ(AsRecording(texture)->CreationIndex(), 4u);  // levels 4x4, 2x2, 1x1 are 5, 6, 7
  EXPECT_EQ(AsRecording(texture)->Level(2)->CreationIndex(), 7u);
  EXPECT_EQ(AsRecording(vb)->CreationIndex(), 8u);
  EXPECT_EQ(AsRecording(query)->CreationIndex(), 9u);
  AsRecording(device_)->SetQueryCompletionDelay(1);

  AsRecording(device_)->EnableCallLog(true);
  device_->SetTexture(1, texture);
  device_->SetTexture(2, nullptr);
  const float constants[8] = {1.5f, -0.0f, 0.1f, 3, 4, 5, 6, 1e-7f};
  device_->SetPixelShaderConstantF(3, constants, 2);
  device_->SetVertexShaderConstantF(255, constants, 2);  // past the registers: refused, data not read
  const BOOL bools[2] = {1, 0};
  device_->SetVertexShaderConstantB(14, bools, 2);
  const D3DVIEWPORT9 viewport{1, 2, 3, 4, 0.25f, 0.75f};
  device_->SetViewport(&viewport);
  const RECT rects[2] = {{0, 0, 2, 2}, {4, 1, 6, 3}};
  device_->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 0.5f, 7);
  device_->SetSamplerState(99, D3DSAMP_ADDRESSU, 3);  // refused, still a call the device received
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(2, 3, &data, D3DLOCK_NOOVERWRITE), S_OK);
  std::memcpy(data, "\x01\xAB\xFF", 3);
  vb->Unlock();
  const std::uint8_t vertices[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, vertices, 4);
  query->Issue(D3DISSUE_END);
  while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
  }
  device_->StretchRect(AsRecording(chain)->BackBuffer(), &rects[0], AsRecording(texture)->Level(0), nullptr,
                       D3DTEXF_LINEAR);
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  chain->Present(nullptr, &rects[1], nullptr, nullptr, 0);

  const std::vector<std::string> expected = {
      "SetTexture(1, #4)",
      "SetTexture(2, null)",
      "SetPixelShaderConstantF(3, [1.5, -0, 0.1, 3, 4, 5, 6, 1e-07], 2)",
      "SetVertexShaderConstantF(255, out-of-range, 2)",
      "SetVertexShaderConstantB(14, [1, 0], 2)",
      "SetViewport([1, 2, 3, 4, 0.25, 0.75])",
      "Clear(2, [0 0 2 2][4 1 6 3], 0x3, 0xff102030, 0.5, 7)",
      "SetSamplerState(99, 1, 3)",
      "VertexBuffer::Lock(#8, 2, 3, 0x1000)",
      "VertexBuffer::Unlock(#8, <01abff>)",
      "DrawPrimitiveUP(2, 1, <0102030405060708>, 4)",
      "Query::Issue(#9, 0x1)",
      "Query::GetData(#9, null, 0, 0x1)",
      "Query::GetData(#9, null, 0, 0x1)",
      "StretchRect(#2, [0 0 2 2], #5, null, 2)",
      "Present(null, null)",
      "SwapChain::Present(#1, null, [4 1 6 3], 0x0)",
  };
  EXPECT_EQ(Texts(AsRecording(device_)->CallLog()), expected);
  // A presentation through the device is one record but still counts as the
  // swap chain's, as before the log existed.
  EXPECT_EQ(AsRecording(device_)->CallCount(DeviceMethod::Present), 1);
  EXPECT_EQ(AsRecording(device_)->CallCount(DeviceMethod::SwapChainPresent), 2);

  chain->Release();
  query->Release();
  vb->Release();
  texture->Release();
}

TEST_F(CallLogTest, RecordsKeepTheArgumentsTyped) {
  using Kind = CallArgument::Kind;
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  const auto textureIndex = std::int64_t{AsRecording(texture)->CreationIndex()};
  AsRecording(device_)->EnableCallLog(true);
  device_->SetTexture(1, texture);
  device_->SetTexture(2, nullptr);
  const float constants[4] = {1.5f, -2, 0.25f, 8};
  device_->SetPixelShaderConstantF(3, constants, 1);
  device_->SetPixelShaderConstantF(300, constants, 1);
  const D3DVIEWPORT9 viewport{1, 2, 3, 4, 0.25f, 0.75f};
  device_->SetViewport(&viewport);
  const RECT rect{4, 1, 6, 3};
  device_->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF102030u, 0.5f, 7);
  const std::uint8_t vertices[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  device_->DrawPrimitiveUP(D3DPT_LINELIST, 1, vertices, 4);
  const CallRecords log = AsRecording(device_)->CallLog();

  struct Case {
    const char* name;
    CallArgument actual;
    Kind kind;
  };
  const CallRecord& bound = log.First(DeviceMethod::SetTexture);
  const CallRecord& unbound = log.Last(DeviceMethod::SetTexture);
  const CallRecord& inRange = log.First(DeviceMethod::SetPixelShaderConstantF);
  const CallRecord& outOfRange = log.Last(DeviceMethod::SetPixelShaderConstantF);
  const CallRecord& clear = log.Last(DeviceMethod::Clear);
  const CallRecord& draw = log.Last(DeviceMethod::DrawPrimitiveUP);
  const Case cases[] = {
      {"stage", bound.Arg(0), Kind::Int},
      {"texture", bound.Arg(1), Kind::Object},
      {"no texture", unbound.Arg(1), Kind::Null},
      {"constants", inRange.Arg(1), Kind::Floats},
      {"refused constants", outOfRange.Arg(1), Kind::Text},
      {"viewport", log.Last(DeviceMethod::SetViewport).Arg(0), Kind::Viewport},
      {"rectangles", clear.Arg(1), Kind::Rects},
      {"clear flags", clear.Arg(2), Kind::Hex},
      {"depth", clear.Arg(4), Kind::Float},
      {"vertices", draw.Arg(2), Kind::Bytes},
      {"past the end", draw.Arg(9), Kind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual.GetKind(), c.kind) << c.name;

  EXPECT_EQ(bound.Int(0), 1);
  EXPECT_EQ(bound.Int(1), textureIndex);
  EXPECT_EQ(inRange.Arg(1).Floats(), (std::vector<float>{1.5f, -2, 0.25f, 8}));
  EXPECT_EQ(outOfRange.Arg(1).Text(), "out-of-range");
  EXPECT_EQ(log.Last(DeviceMethod::SetViewport).Arg(0).Ints(), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(log.Last(DeviceMethod::SetViewport).Arg(0).Floats(), (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(clear.Arg(1).Ints(), (std::vector<std::int64_t>{4, 1, 6, 3}));
  EXPECT_EQ(clear.Int(2), D3DCLEAR_TARGET);
  EXPECT_EQ(clear.Int(3), 0xFF102030);
  EXPECT_EQ(clear.Arg(4).Float(), 0.5f);
  EXPECT_EQ(draw.Arg(2).Bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ToString(clear), "Clear(1, [4 1 6 3], 0x1, 0xff102030, 0.5, 7)");
  texture->Release();
}

TEST_F(CallLogTest, QueriesFindRecordsByMethod) {
  constexpr DWORD kCullNone = 1;  // D3DCULL_NONE
  AsRecording(device_)->EnableCallLog(true);
  device_->SetRenderState(D3DRS_ALPHAREF, 1);
  device_->BeginScene();
  device_->SetRenderState(D3DRS_CULLMODE, kCullNone);
  device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  device_->EndScene();
  const CallRecords log = AsRecording(device_)->CallLog();

  EXPECT_EQ(log.Methods(), (std::vector<DeviceMethod>{DeviceMethod::SetRenderState, DeviceMethod::BeginScene,
                                                      DeviceMethod::SetRenderState,
                                                      DeviceMethod::DrawPrimitive, DeviceMethod::EndScene}));
  EXPECT_EQ(log.Count(DeviceMethod::SetRenderState), 2);
  EXPECT_EQ(log.Count(DeviceMethod::Clear), 0);
  EXPECT_EQ(log.First(DeviceMethod::SetRenderState).Int(0), D3DRS_ALPHAREF);
  EXPECT_EQ(log.Last(DeviceMethod::SetRenderState).Int(0), D3DRS_CULLMODE);
  EXPECT_EQ(log.Last(DeviceMethod::SetRenderState).Int(1), kCullNone);
  EXPECT_EQ(log.Of(DeviceMethod::SetRenderState).Texts(),
            (std::vector<std::string>{"SetRenderState(24, 1)", "SetRenderState(22, 1)"}));
  EXPECT_EQ(log.Of({DeviceMethod::BeginScene, DeviceMethod::EndScene}).Methods(),
            (std::vector<DeviceMethod>{DeviceMethod::BeginScene, DeviceMethod::EndScene}));

  const CallRecord& missing = log.Last(DeviceMethod::Clear);
  EXPECT_EQ(missing.method, DeviceMethod::NoCall);
  EXPECT_TRUE(missing.arguments.empty());
  EXPECT_EQ(missing.Arg(0).GetKind(), CallArgument::Kind::None);
  EXPECT_EQ(MethodName(DeviceMethod::QueryGetData), "Query::GetData");
  EXPECT_EQ(MethodName(DeviceMethod::DrawIndexedPrimitiveUP), "DrawIndexedPrimitiveUP");
}

TEST_F(CallLogTest, DevicesGivenTheSameCallsLogTheSameRecords) {
  IDirect3DDevice9* other = NewDevice();
  ASSERT_NE(other, nullptr);
  auto run = [](IDirect3DDevice9* device) {
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(
        device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr),
        S_OK);
    AsRecording(device)->EnableCallLog(true);
    device->SetRenderTarget(0, target);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x11223344u, 1.0f, 0);
    AsRecording(device)->EnableCallLog(false);
    target->Release();
    return AsRecording(device)->CallLog();
  };
  IDirect3DSurface9* extra = nullptr;  // shifts the addresses, not the indices
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &extra, nullptr),
            S_OK);
  extra->Release();
  IDirect3DSurface9* spare = nullptr;
  ASSERT_EQ(other->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &spare, nullptr),
            S_OK);
  const CallRecords first = run(device_);
  const CallRecords second = run(other);
  spare->Release();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0].method, DeviceMethod::SetRenderTarget);
  EXPECT_EQ(first[0].Arg(0), CallArgument::Integer(CallArgument::Kind::Int, 0));
  EXPECT_EQ(first[0].Arg(1), CallArgument::Integer(CallArgument::Kind::Object, 5));
  EXPECT_EQ(ToString(first[0]), "SetRenderTarget(0, #5)");
  EXPECT_EQ(other->Release(), 0u);
}

TEST_F(CallLogTest, CallsFromSeveralThreadsKeepEachThreadsOrder) {
  AsRecording(device_)->EnableCallLog(true);
  constexpr int kCalls = 300;
  auto worker = [this](D3DRENDERSTATETYPE state) {
    for (int i = 0; i < kCalls; ++i) device_->SetRenderState(state, static_cast<DWORD>(i));
  };
  std::thread a(worker, D3DRS_ALPHAREF);
  std::thread b(worker, D3DRS_CULLMODE);
  a.join();
  b.join();
  const CallRecords log = AsRecording(device_)->CallLog();
  ASSERT_EQ(log.size(), 2u * kCalls);
  EXPECT_EQ(log.Count(DeviceMethod::SetRenderState), 2 * kCalls);
  int next[2] = {0, 0};
  for (const CallRecord& call : log) {
    const bool alpha = call.Int(0) == D3DRS_ALPHAREF;
    if (!alpha) {
      EXPECT_EQ(call.Int(0), D3DRS_CULLMODE);
    }
    int& expected = next[alpha ? 0 : 1];
    EXPECT_EQ(call.Int(1), expected);
    ++expected;
  }
  EXPECT_EQ(next[0], kCalls);
  EXPECT_EQ(next[1], kCalls);
}

}  // namespace
}  // namespace Platform::D3D9
