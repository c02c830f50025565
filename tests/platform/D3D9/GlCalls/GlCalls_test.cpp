// The GL calls the drawing device makes, counted by the GL stand-in: a draw
// after Direct3D calls that leave the state as the previous draw had it
// (the same values set again, or changed and changed back) gives GL the
// draw and nothing else; a real change still reaches GL.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GlStub.h"
#include "platform/D3D9/GlDeviceFixture.h"

namespace Platform::D3D9 {
namespace {

// vs_3_0: o0 = v0 + c0, o1 = v1 (a program that reads a constant).
const std::vector<DWORD> kOffsetVertex = {
    0xFFFE0300, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F, 0x80000005, 0x900F0001,
    0x0200001F, 0x80000000, 0xE00F0000, 0x0200001F, 0x80000005, 0xE00F0001, 0x03000002,
    0xE00F0000, 0x90E40000, 0xA0E40000, 0x02000001, 0xE00F0001, 0x90E40001, 0x0000FFFF};

// Direct3D's values of the states the cases set (D3D9Types.h names few).
constexpr DWORD kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3;
constexpr DWORD kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
constexpr DWORD kAddressClamp = 3;
constexpr DWORD kCompareGreater = 5, kFillWireframe = 2;
constexpr DWORD kRsFillMode = 8, kRsBlendFactor = 193, kRsDepthBias = 195, kRsSlopeScaleDepthBias = 175;
constexpr DWORD kHalfBits = 0x3F000000u;  // 0.5f

class GlCallsTest : public GlDeviceTest {
 public:  // the cases below reach the objects
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Vertex quad[4];
    FullQuad(quad, kWidth, kHeight);
    ASSERT_EQ(
        device_->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices_, nullptr),
        S_OK);
    void* data = nullptr;
    ASSERT_EQ(vertices_->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, quad, sizeof quad);
    vertices_->Unlock();
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(device_->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         &indices_, nullptr),
              S_OK);
    ASSERT_EQ(indices_->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, indices, sizeof indices);
    indices_->Unlock();
    for (IDirect3DTexture9*& texture : textures_) {
      ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                S_OK);
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
      std::memset(locked.pBits, 0x40, static_cast<std::size_t>(locked.Pitch) * 4);
      texture->UnlockRect(0);
    }
    ASSERT_EQ(device_->CreateVertexShader(kOffsetVertex.data(), &offsetVertex_), S_OK);
    BindMeshState();
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, kCullCounterClockwise), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, kBlendSrcAlpha), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, kBlendInvSrcAlpha), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), S_OK);
    ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_ADDRESSU, kAddressClamp), S_OK);
    // The first draw gives GL everything; the second one (nothing changed)
    // shows the count is settled before a case starts.
    Draw();
    Draw();
    GlStub::ResetCalls();
    GlStub::LogCalls(true);
  }

  void TearDown() override {
    GlStub::LogCalls(false);
    for (IUnknown* o :
         std::initializer_list<IUnknown*>{offsetVertex_, vertices_, indices_, textures_[0], textures_[1]})
      if (o) o->Release();
    GlDeviceTest::TearDown();
  }

  // What the renderer's mesh draw path sets before each draw.
  void BindMeshState() {
    ASSERT_EQ(device_->SetVertexShader(offsetVertex_), S_OK);
    ASSERT_EQ(device_->SetPixelShader(texturePixel_), S_OK);
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
    ASSERT_EQ(device_->SetStreamSource(0, vertices_, 0, sizeof(Vertex)), S_OK);
    ASSERT_EQ(device_->SetIndices(indices_), S_OK);
    ASSERT_EQ(device_->SetVertexShaderConstantF(0, &kRows[0][0], 2), S_OK);
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, &kRows[0][0], 2), S_OK);
    ASSERT_EQ(device_->SetTexture(0, textures_[0]), S_OK);
  }

  void Draw() {
    const std::uint64_t before = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), before + 1) << "the draw did not reach GL";
  }

  static std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
  }

  IDirect3DPixelShader9* TexturePixel() const { return texturePixel_; }
  IDirect3DPixelShader9* ConstantPixel() const { return constantPixel_; }

  static constexpr float kRows[2][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}};
  IDirect3DVertexShader9* offsetVertex_ = nullptr;
  IDirect3DVertexBuffer9* vertices_ = nullptr;
  IDirect3DIndexBuffer9* indices_ = nullptr;
  IDirect3DTexture9* textures_[2] = {};
};

struct RedundantCase {
  const char* name;
  std::function<void(GlCallsTest&, IDirect3DDevice9*)> calls;
};

TEST_F(GlCallsTest, RedundantChangesBeforeADrawGiveGlOnlyTheDraw) {
  const float otherRows[2][4] = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}};
  const std::vector<RedundantCase> cases = {
      {"the mesh draw path's bindings set again",
       [](GlCallsTest& t, IDirect3DDevice9*) { t.BindMeshState(); }},
      {"render states set to their values",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_CULLMODE, kCullCounterClockwise);
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         d->SetRenderState(D3DRS_ZENABLE, FALSE);
       }},
      {"render states changed and changed back",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_CULLMODE, kCullNone);
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
         d->SetRenderState(D3DRS_SRCBLEND, kBlendOne);
         d->SetRenderState(D3DRS_CULLMODE, kCullCounterClockwise);
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         d->SetRenderState(D3DRS_SRCBLEND, kBlendSrcAlpha);
       }},
      {"sampler states set to their values",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
         d->SetSamplerState(0, D3DSAMP_ADDRESSU, kAddressClamp);
       }},
      {"sampler states changed and changed back",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
         d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
       }},
      {"another texture bound and the first again",
       [](GlCallsTest& t, IDirect3DDevice9* d) {
         d->SetTexture(0, t.textures_[1]);
         d->SetTexture(0, t.textures_[0]);
       }},
      {"stream and indices unbound and bound again",
       [](GlCallsTest& t, IDirect3DDevice9* d) {
         d->SetStreamSource(0, nullptr, 0, 0);
         d->SetIndices(nullptr);
         d->SetStreamSource(0, t.vertices_, 0, sizeof(Vertex));
         d->SetIndices(t.indices_);
       }},
      {"another pixel program set and the first again",
       [](GlCallsTest& t, IDirect3DDevice9* d) {
         d->SetPixelShader(t.ConstantPixel());
         d->SetPixelShader(t.TexturePixel());
       }},
      {"constants changed and changed back",
       [otherRows](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetVertexShaderConstantF(0, &otherRows[0][0], 2);
         d->SetPixelShaderConstantF(0, &otherRows[0][0], 2);
         d->SetVertexShaderConstantF(0, &kRows[0][0], 2);
         d->SetPixelShaderConstantF(0, &kRows[0][0], 2);
       }},
      {"viewport and scissor rectangle set to their values",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         D3DVIEWPORT9 viewport{};
         d->GetViewport(&viewport);
         d->SetViewport(&viewport);
         const RECT scissor = {0, 0, static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight)};
         d->SetScissorRect(&scissor);
       }},
  };
  for (const RedundantCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlStub::ResetCalls();
    c.calls(*this, device_);
    Draw();
    const std::vector<std::string> calls = GlStub::LoggedCalls();
    EXPECT_EQ(calls, std::vector<std::string>{"glDrawElementsInstancedBaseVertex"}) << Joined(calls);
  }
}

TEST_F(GlCallsTest, RealChangesStillReachGl) {
  struct Case {
    const char* name;
    std::function<void(GlCallsTest&, IDirect3DDevice9*)> change;
    const char* expected;  // a GL call the change must make
  };
  const std::vector<Case> cases = {
      {"cull mode",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_CULLMODE, kCullClockwise); },
       "glCullFace"},
      {"blending off",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); },
       "glDisable"},
      {"magnification filter",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT); },
       "glSamplerParameteri"},
      {"texture", [](GlCallsTest& t, IDirect3DDevice9* d) { d->SetTexture(0, t.textures_[1]); },
       "glBindTexture"},
      {"constants",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         const float rows[4] = {0.25f, 0, 0, 0};
         d->SetVertexShaderConstantF(0, rows, 1);
       },
       "glUniform4fv"},
      {"texture contents",
       [](GlCallsTest& t, IDirect3DDevice9*) {
         D3DLOCKED_RECT locked{};
         t.textures_[1]->LockRect(0, &locked, nullptr, 0);
         t.textures_[1]->UnlockRect(0);
       },
       "glTexImage2D"},
      {"pixel program", [](GlCallsTest& t, IDirect3DDevice9* d) { d->SetPixelShader(t.ConstantPixel()); },
       "glUseProgram"},
      // One state of each group of render states (the device maps a group
      // again only when one of its states moved).
      {"depth function",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ZFUNC, kCompareGreater); },
       "glDepthFunc"},
      {"blend factor (blending on again)",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
         d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsBlendFactor), 0x80808080u);
       },
       "glBlendColor"},
      {"colour write mask",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7u); },
       "glColorMask"},
      {"scissor test",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE); },
       "glScissor"},
      {"fill mode",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsFillMode), kFillWireframe);
       },
       "glPolygonMode"},
      {"depth bias (the vertex programs' position uniform)",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsDepthBias), kHalfBits);
       },
       "glUniform4f"},
      {"slope-scaled depth bias",
       [](GlCallsTest&, IDirect3DDevice9* d) {
         d->SetRenderState(static_cast<D3DRENDERSTATETYPE>(kRsSlopeScaleDepthBias), kHalfBits);
       },
       "glPolygonOffset"},
      {"alpha test (a uniform of the pixel program)",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE); },
       "glUniform2f"},
      {"sRGB writes (a uniform of the pixel program)",
       [](GlCallsTest&, IDirect3DDevice9* d) { d->SetRenderState(D3DRS_SRGBWRITEENABLE, TRUE); },
       "glUniform1f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlStub::ResetCalls();
    c.change(*this, device_);
    Draw();
    EXPECT_GE(GlStub::CallCount(c.expected), 1u) << Joined(GlStub::LoggedCalls());
    EXPECT_EQ(GlStub::CallCount("glDrawElementsInstancedBaseVertex"), 1u);
  }
}

// Each unit keeps its sampler object and the active unit stays: a switch
// between textures GL already holds binds the texture and nothing else.
TEST_F(GlCallsTest, SwitchingBetweenUploadedTexturesBindsOnlyTheTexture) {
  ASSERT_EQ(device_->SetTexture(0, textures_[1]), S_OK);
  Draw();
  ASSERT_EQ(device_->SetTexture(0, textures_[0]), S_OK);
  Draw();
  GlStub::ResetCalls();
  ASSERT_EQ(device_->SetTexture(0, textures_[1]), S_OK);
  Draw();
  const std::vector<std::string> calls = GlStub::LoggedCalls();
  EXPECT_EQ(calls, (std::vector<std::string>{"glBindTexture", "glDrawElementsInstancedBaseVertex"}))
      << Joined(calls);
}

// A texture image GL refuses: the draw that needed it is skipped and does
// not report success; the next draw tries the upload again.
TEST_F(GlCallsTest, ARefusedUploadIsNoSuccess) {
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(textures_[0]->LockRect(0, &locked, nullptr, 0), S_OK);
  std::memset(locked.pBits, 0x80, static_cast<std::size_t>(locked.Pitch) * 4);
  textures_[0]->UnlockRect(0);
  GlStub::RefuseTextureImages(true);
  const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
  const std::uint64_t skipped = AsDrawing(device_)->SkippedDrawCount();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(AsDrawing(device_)->DrawnCount(), drawn);
  EXPECT_EQ(AsDrawing(device_)->SkippedDrawCount(), skipped + 1);
  GlStub::RefuseTextureImages(false);
  GlStub::ResetCalls();
  Draw();
  EXPECT_EQ(GlStub::CallCount("glTexImage2D"), 1u);
}

}  // namespace
}  // namespace Platform::D3D9
