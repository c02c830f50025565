// One unit draw's call stream on the recording device: units whose controls
// draw billboards through the effect renderer's camera block. A unit with its
// own camera draws with that camera's view and leaves the pass camera in place
// for the next unit; controls draw in list order.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/UlkaVfx/Draw/VekDrawTag.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/BillboardDraw.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

namespace P = ::Platform::D3D9;
namespace Controls = Vfx::VekControl::Controls;
using Draw::IUnitDrawSource;
using Draw::UnitDrawContext;
using Draw::UnitDrawData;
using Draw::VekDrawableObject;
using Draw::VfxDrawState;

Math::Matrix Moved(float z) {
  Math::Matrix m;
  m.SetTranslation(Math::Vector{0.0f, 0.0f, z, 1.0f});
  return m;
}

// Each control draws `id + 1` billboards, so the stream shows which ran.
class BillboardUnit final : public IUnitDrawSource {
 public:
  BillboardUnit(P::IDirect3DDevice9* device, bool ownCamera) : device_(device) {
    data_.bytes[UnitDrawData::kOwnCamera] = ownCamera ? 1 : 0;
    identity_.SetIdentity();
    ownView_ = Moved(-50.0f);
  }
  const UnitDrawData& GetDrawData() const override { return data_; }
  std::uint16_t GetPriority() const override { return 0; }
  std::int16_t GetSortKey() const override { return 0; }
  float GetDepthBias() const override { return 0.0f; }
  std::uint8_t GetDrawOrder() const override { return 0; }
  std::uint8_t GetDefinitionFlags() const override { return 0; }
  std::uint32_t GetUnitFlags() const override { return kUnitDrawable; }
  void AddUnitFlags(std::uint32_t) override {}
  std::int32_t GetPendingReleaseCount() const override { return 0; }
  std::uint32_t GetEffectVisibilityMask() const override { return 0; }
  std::uint32_t GetEffectState() const override { return 0; }
  const Math::Matrix& GetWorldMatrix() const override { return identity_; }
  void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const override {
    minimum = Math::Vector{-1, -1, -1, 1};
    maximum = Math::Vector{1, 1, 1, 1};
  }
  const Math::Matrix& GetEffectWorldMatrix() const override { return identity_; }
  const Math::Matrix& GetOwnCameraView() const override { return ownView_; }
  const Math::Matrix& GetOwnCameraProjection() const override { return identity_; }
  Math::Vector GetOwnCameraOffset() const override { return Math::Vector{0, 0, 0, 0}; }
  std::int32_t GetControlDrawCount() const override { return 2; }
  void DrawControl(std::int32_t index) override {
    std::vector<Controls::BillboardVertex> vertices(static_cast<std::size_t>(4 * (index + 1)));
    DrawBillboards(device_, vertices.data(), vertices.size(), nullptr, index == 1);
  }
  bool IsControlDrawPending(std::int32_t) const override { return false; }

  const Math::Matrix& OwnView() const { return ownView_; }

 private:
  P::IDirect3DDevice9* device_;
  UnitDrawData data_;
  Math::Matrix identity_;
  Math::Matrix ownView_;
};

TEST(UnitDrawStreamTest, CameraSetAndRestoredAroundOwnCameraUnits) {
  P::IDirect3D9* d3d = P::Direct3DCreate9(P::D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  P::D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.Windowed = P::TRUE;
  P::IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), P::S_OK);
  {
    VfxDrawState& state = VfxDrawState::Instance();
    state.Reset();
    const Math::Matrix passView = Moved(-10.0f);
    state.camera.view = passView;

    BillboardUnit plain(device, false), own(device, true), after(device, false);
    VekDrawableObject a(plain), b(own), c(after);
    UnitDrawContext context;
    context.view = passView;
    context.projection.SetPerspective(0.8f, 1.0f, 1.0f, 100.0f);
    context.farDistance = 100.0f;

    P::AsRecording(device)->ClearCallLog();
    P::AsRecording(device)->EnableCallLog(true);
    for (VekDrawableObject* drawable : {&a, &b, &c}) drawable->GetTag().DrawUnitTag(context);
    P::AsRecording(device)->EnableCallLog(false);

    const P::CallRecords log = P::AsRecording(device)->CallLog();
    // Control order: each unit draws 2 then 4 triangles.
    const P::CallRecords draws = log.Of(P::DeviceMethod::DrawPrimitiveUP);
    ASSERT_EQ(draws.size(), 6u);
    for (std::size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i].Int(1), i % 2 == 0 ? 2 : 4) << i;
    // The view each control drew with: pass, pass, own, own, pass, pass.
    std::vector<float> viewZ;
    for (const P::CallRecord& record : log.Of(P::DeviceMethod::SetTransform))
      if (record.Int(0) == P::D3DTS_VIEW) {
        const auto& bytes = record.Arg(1).Bytes();  // the matrix as handed over
        ASSERT_EQ(bytes.size(), sizeof(P::D3DMATRIX));
        P::D3DMATRIX matrix;
        std::memcpy(&matrix, bytes.data(), sizeof matrix);
        viewZ.push_back(matrix.m[3][2]);
      }
    EXPECT_EQ(viewZ, (std::vector<float>{-10, -10, -50, -50, -10, -10}));
    EXPECT_EQ(state.camera.view.m[3][2], -10.0f);
    EXPECT_EQ(state.depthParameters[0], 1.0f / 99.0f);
    state.Reset();
  }
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
}

// The fog of the unit's draw environment (put in the unit draw context by its
// draw tag) is the fog the billboards draw with on the device; fog is off
// again after each draw.
TEST(UnitDrawStreamTest, TheUnitsFogReachesTheDevice) {
  P::IDirect3D9* d3d = P::Direct3DCreate9(P::D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  P::D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.Windowed = P::TRUE;
  P::IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), P::S_OK);
  struct Case {
    const char* name;
    Math::Vector colour;
    float nearDistance, farDistance;
    // The render states of each control's draw, in order; colours as
    // A8R8G8B8, distances as their float bits.
    std::vector<std::pair<std::int64_t, std::int64_t>> states;
  };
  const auto bits = [](float f) { return static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f)); };
  const Case cases[] = {
      {"the effect's environment: red fog",
       Math::Vector{1.0f, 0.0f, 0.0f, 1.0f},
       2.0f,
       42.0f,
       {{P::D3DRS_FOGENABLE, 1},
        {P::D3DRS_FOGCOLOR, 0xFFFF0000},
        {P::D3DRS_FOGTABLEMODE, P::D3DFOG_LINEAR},
        {P::D3DRS_FOGSTART, bits(2.0f)},
        {P::D3DRS_FOGEND, bits(42.0f)},
        {P::D3DRS_FOGENABLE, 0}}},
      {"the default environment: grey fog",
       Math::Vector{0.5f, 0.25f, 0.75f, 1.0f},
       10.0f,
       110.0f,
       {{P::D3DRS_FOGENABLE, 1},
        {P::D3DRS_FOGCOLOR, 0xFF8040BF},
        {P::D3DRS_FOGTABLEMODE, P::D3DFOG_LINEAR},
        {P::D3DRS_FOGSTART, bits(10.0f)},
        {P::D3DRS_FOGEND, bits(110.0f)},
        {P::D3DRS_FOGENABLE, 0}}},
      {"no fog range: fog off",
       Math::Vector{1.0f, 1.0f, 1.0f, 1.0f},
       0.0f,
       0.0f,
       {{P::D3DRS_FOGENABLE, 0}, {P::D3DRS_FOGENABLE, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VfxDrawState::Instance().Reset();
    BillboardUnit unit(device, false);
    VekDrawableObject drawable(unit);
    UnitDrawContext context;
    context.fogColour = c.colour;
    context.fogNear = c.nearDistance;
    context.fogFar = c.farDistance;
    P::AsRecording(device)->ClearCallLog();
    P::AsRecording(device)->EnableCallLog(true);
    drawable.GetTag().DrawUnitTag(context);
    P::AsRecording(device)->EnableCallLog(false);
    std::vector<std::pair<std::int64_t, std::int64_t>> fogStates;
    for (const P::CallRecord& record :
         P::AsRecording(device)->CallLog().Of(P::DeviceMethod::SetRenderState)) {
      const std::int64_t state = record.Int(0);
      if (state == P::D3DRS_FOGENABLE || state == P::D3DRS_FOGCOLOR || state == P::D3DRS_FOGTABLEMODE ||
          state == P::D3DRS_FOGSTART || state == P::D3DRS_FOGEND)
        fogStates.emplace_back(state, record.Int(1));
    }
    // Two controls, each drawing once.
    std::vector<std::pair<std::int64_t, std::int64_t>> expected = c.states;
    expected.insert(expected.end(), c.states.begin(), c.states.end());
    EXPECT_EQ(fogStates, expected);
  }
  VfxDrawState::Instance().Reset();
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
