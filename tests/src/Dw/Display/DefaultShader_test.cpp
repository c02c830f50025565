#include "src/Dw/Display/DefaultShader.h"

#include <gtest/gtest.h>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/Shaders.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;

class DefaultShaderTest : public RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(32, 32, 0);
    set_ = DefaultShader::Create();
    for (int slot = 0; slot < 3; ++slot) GRC::SetTransform(slot, Math::Matrix{});
    GRC::SetLight({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
    GRC::SetLightingEnabled(false);
    GRC::ResetBindings();
  }
  void TearDown() override {
    delete set_;
    EXPECT_EQ(DefaultShader::GetInstance(), nullptr);
    EXPECT_EQ(DwLiveBlocks(kCategoryDefaultShader), 0);
    RenderInterfaceFixture::TearDown();
  }

  static Math::Matrix Numbered(float base) {
    Math::Matrix m{};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m.m[r][c] = base + static_cast<float>(r * 4 + c);
    return m;
  }

  void ExpectRegisters(int first, const float* values, int count) {
    const D3D::DeviceState state = AsRecording(device_)->GetState();
    for (int i = 0; i < count * 4; ++i)
      EXPECT_FLOAT_EQ(state.vertexFloat[first + i / 4][i % 4], values[i])
          << "c" << first + i / 4 << "[" << i % 4 << "]";
  }

  DefaultShader* set_ = nullptr;
};

TEST_F(DefaultShaderTest, ProgramsCarryTheirConstantHandles) {
  EXPECT_EQ(DefaultShader::GetInstance(), set_);
  struct Case {
    int index;
    bool transforms;
    bool light;
  };
  for (const Case& c :
       {Case{0, true, false}, Case{1, true, false}, Case{2, true, true}, Case{3, true, false},
        Case{4, false, false}, Case{5, false, false}, Case{6, false, false}, Case{7, false, false}}) {
    SCOPED_TRACE(c.index);
    const DefaultVertexProgramBlock& b = set_->GetVertexProgram(c.index)->GetBlock();
    ASSERT_NE(b.shader, nullptr);
    EXPECT_NE(b.shader->GetShader(), nullptr);
    EXPECT_EQ(b.world != 0, c.transforms);
    EXPECT_EQ(b.view != 0, c.transforms);
    EXPECT_EQ(b.projection != 0, c.transforms);
    EXPECT_EQ(b.lightDirection != 0, c.light);
    EXPECT_EQ(b.lightEnabled != 0, c.light);
    if (c.transforms) {
      const ShaderConstantTable& t = b.shader->GetConstantTable();
      EXPECT_EQ(t.GetRegister(b.world), 0u);
      EXPECT_EQ(t.GetRegister(b.view), 4u);
      EXPECT_EQ(t.GetRegister(b.projection), 8u);
    }
    if (c.light) {
      const ShaderConstantTable& t = b.shader->GetConstantTable();
      EXPECT_EQ(t.GetRegister(b.lightDirection), 12u);
      EXPECT_EQ(t.GetRegister(b.lightColor), 13u);
      EXPECT_EQ(t.GetRegister(b.lightAmbient), 14u);
      EXPECT_EQ(t.GetRegister(b.lightEnabled), 15u);
    }
    ASSERT_NE(set_->GetPixelProgram(c.index)->GetBlock().shader, nullptr);
  }
  EXPECT_EQ(set_->GetVertexProgram(8), nullptr);
  const PixelShader* blend = set_->GetPixelProgram(6)->GetBlock().shader;
  EXPECT_NE(blend->GetConstantTable().Find("k1"), 0);
  EXPECT_NE(blend->GetConstantTable().Find("k2"), 0);
  EXPECT_NE(blend->GetConstantTable().Find("bias"), 0);
}

TEST_F(DefaultShaderTest, TransformWithoutAProgramWaitsForTheSelection) {
  const Math::Matrix m = Numbered(1.0f);
  AsRecording(device_)->ResetCallCounts();
  GRC::SetTransform(GRC::kWorld, m);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), 0);
  EXPECT_FLOAT_EQ(GRC::GetTransform(GRC::kWorld).m[2][3], m.m[2][3]);
  GRC::SetDefaultVertexShader(0);
  ExpectRegisters(0, &m.m[0][0], 4);
  EXPECT_EQ(AsRecording(device_)->GetState().vertexShader,
            set_->GetVertexProgram(0)->GetBlock().shader->GetShader());
  EXPECT_EQ(GRC::GetImmediateState().shaders.defaultVertex, &set_->GetVertexProgram(0)->GetBlock());
}

TEST_F(DefaultShaderTest, ConstantsAreUploadedOncePerChange) {
  GRC::SetTransform(GRC::kWorld, Numbered(1.0f));
  GRC::SetTransform(GRC::kView, Numbered(20.0f));
  GRC::SetTransform(GRC::kProjection, Numbered(40.0f));
  GRC::SetLight({0, 1, 0, 0}, {1, 0.5f, 0.25f, 1}, {0.1f, 0.1f, 0.1f, 0});
  AsRecording(device_)->ResetCallCounts();
  GRC::SetDefaultVertexShader(2);
  const int first = AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF);
  EXPECT_EQ(first, 7) << "three matrices, three light values, the switch";
  GRC::SetDefaultVertexShader(2);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), first)
      << "already bound: nothing uploaded";
  GRC::SetTransform(GRC::kView, Numbered(20.0f));
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), first)
      << "unchanged value";
  const Math::Matrix view = Numbered(60.0f);
  GRC::SetTransform(GRC::kView, view);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), first + 1);
  ExpectRegisters(4, &view.m[0][0], 4);
  GRC::SetLightingEnabled(true);
  const float on[4] = {1, 1, 1, 1};
  ExpectRegisters(15, on, 1);
  EXPECT_TRUE(GRC::IsLightingEnabled());
  GRC::SetLightingEnabled(false);
  const float off[4] = {0, 0, 0, 0};
  ExpectRegisters(15, off, 1);
}

TEST_F(DefaultShaderTest, LightReachesOnlyProgramsThatHaveIt) {
  GRC::SetDefaultVertexShader(0);
  AsRecording(device_)->ResetCallCounts();
  GRC::SetLight({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12});
  GRC::SetLightingEnabled(true);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), 0);
  GRC::SetDefaultVertexShader(2);
  const float light[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ExpectRegisters(12, light, 3);
  const float on[4] = {1, 1, 1, 1};
  ExpectRegisters(15, on, 1);
}

TEST_F(DefaultShaderTest, ApplicationProgramsClearTheDefaultBinding) {
  GRC::SetDefaultVertexShader(1);
  GRC::SetDefaultPixelShader(1);
  EXPECT_EQ(AsRecording(device_)->GetState().pixelShader,
            set_->GetPixelProgram(1)->GetBlock().shader->GetShader());
  GRC::SetVertexShader(nullptr);
  GRC::SetPixelShader(nullptr);
  EXPECT_EQ(GRC::GetImmediateState().shaders.defaultVertex, nullptr);
  EXPECT_EQ(GRC::GetImmediateState().shaders.defaultPixel, nullptr);
  AsRecording(device_)->ResetCallCounts();
  GRC::SetTransform(GRC::kWorld, Numbered(3.0f));
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), 0);
  // Selected again after another program: uploads everything afresh.
  GRC::SetDefaultVertexShader(1);
  EXPECT_GT(AsRecording(device_)->CallCount(D3D::DeviceMethod::SetVertexShaderConstantF), 0);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
