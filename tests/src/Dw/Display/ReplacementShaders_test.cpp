#include "src/Dw/Display/ReplacementShaders.h"

#include <array>
#include <cstring>
#include <map>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "tests/src/Dw/DeviceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;
using Vec4 = std::array<float, 4>;

// Runs the straight-line pixel programs of the set (def, mov, add) with the
// given constant registers; answers oC0 and the number of additions.
struct Evaluation {
  Vec4 colour{};
  int additions = 0;
  int instructions = 0;
  bool understood = true;
};

Evaluation Evaluate(const std::vector<std::uint32_t>& code, std::map<std::uint32_t, Vec4> constants) {
  Evaluation e;
  std::map<std::uint32_t, Vec4> temps;
  auto read = [&](std::uint32_t token) {
    const std::uint32_t type = ((token >> 28) & 7) | ((token >> 8) & 0x18);
    const std::uint32_t index = token & 0x7FF;
    const Vec4 v = type == 0 ? temps[index] : constants[index];
    Vec4 out;
    for (int i = 0; i < 4; ++i) out[i] = v[(token >> (16 + 2 * i)) & 3];
    if (((token >> 24) & 0xF) == 1)
      for (float& f : out) f = -f;
    return out;
  };
  auto write = [&](std::uint32_t token, const Vec4& v) {
    const std::uint32_t type = ((token >> 28) & 7) | ((token >> 8) & 0x18);
    const std::uint32_t index = token & 0x7FF;
    const std::uint32_t mask = (token >> 16) & 0xF;
    Vec4& target = type == 0 ? temps[index] : type == 8 ? e.colour : temps[1000 + type];
    for (int i = 0; i < 4; ++i)
      if (mask & (1u << i)) target[i] = v[i];
  };
  for (std::size_t at = 1; at < code.size();) {
    const std::uint32_t token = code[at];
    if (token == 0x0000FFFFu) break;
    const std::uint32_t opcode = token & 0xFFFF;
    if (opcode == 0xFFFE) {  // comment block
      at += 1 + ((token >> 16) & 0x7FFF);
      continue;
    }
    const std::uint32_t length = (token >> 24) & 0xF;
    const std::uint32_t* args = &code[at + 1];
    ++e.instructions;
    if (opcode == 81) {  // def
      Vec4 v;
      std::memcpy(v.data(), args + 1, 16);
      constants[args[0] & 0x7FF] = v;
      --e.instructions;
    } else if (opcode == 1) {
      write(args[0], read(args[1]));
    } else if (opcode == 2) {
      const Vec4 a = read(args[1]), b = read(args[2]);
      write(args[0], Vec4{a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]});
      ++e.additions;
    } else if (opcode != 31) {
      e.understood = false;
    }
    at += 1 + length;
  }
  return e;
}

class ReplacementShadersTest : public DeviceFixture {
 protected:
  void TearDown() override {
    GRC::DestroyReplacementShaders();
    DeviceFixture::TearDown();
  }
};

TEST(ReplacementProgramsTest, LoadLevelsAreChainsOfAdditionsThatGiveGreenForZeroConstants) {
  for (int level = 0; level < GRC::kLoadShaderLevels; ++level) {
    SCOPED_TRACE(level);
    const auto& code = GRC::GetReplacementProgramCode(level);
    EXPECT_EQ(code[0], 0xFFFF0300u) << "ps_3_0";
    const Evaluation zero = Evaluate(code, {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 0}}});
    ASSERT_TRUE(zero.understood);
    EXPECT_EQ(zero.additions, GRC::kLoadShaderAdditions[level]);
    EXPECT_EQ(zero.instructions, 3 * GRC::kLoadShaderAdditions[level] + 2);
    EXPECT_EQ(zero.colour, (Vec4{0, 1, 0, 1}));
    // The constants really feed the chain.
    const Evaluation ones = Evaluate(code, {{0, {1, 0, 0, 0}}, {1, {0, 0, 1, 0}}});
    EXPECT_NE(ones.colour, zero.colour);
  }
  const Evaluation mask = Evaluate(GRC::GetReplacementProgramCode(7), {{0, {1, 0, 1, 0.5f}}});
  EXPECT_EQ(mask.colour, (Vec4{1, 0, 1, 0.5f}));
  const Evaluation depth = Evaluate(GRC::GetReplacementProgramCode(8), {});
  EXPECT_EQ(depth.colour, (Vec4{1, 0, 0, 1}));
  EXPECT_EQ(GRC::GetReplacementProgramCode(9)[0], 0xFFFE0300u) << "vs_3_0";
  EXPECT_TRUE(GRC::GetReplacementProgramCode(10).empty());
}

TEST_F(ReplacementShadersTest, CreatedOnceWithTheirConstants) {
  AsRecording(device_)->ResetCallCounts();
  GRC::CreateReplacementShaders();
  GRC::CreateReplacementShaders();
  EXPECT_TRUE(GRC::ReplacementShadersExist());
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::CreatePixelShader), 9);
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::CreateVertexShader), 1);
  for (int level = 0; level < GRC::kLoadShaderLevels; ++level) {
    PixelShader* s = GRC::GetLoadShader(level);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->GetShader(), nullptr);
    EXPECT_EQ(s->GetConstantTable().GetRegister(s->GetConstantTable().Find("Dummy01")), 0u);
    EXPECT_EQ(s->GetConstantTable().GetRegister(s->GetConstantTable().Find("Dummy02")), 1u);
  }
  ASSERT_NE(GRC::GetMaskShader(), nullptr);
  EXPECT_NE(GRC::GetMaskShader()->GetConstantTable().Find("MaskColor"), 0);
  ASSERT_NE(GRC::GetPassThroughShader(), nullptr);
  EXPECT_NE(GRC::GetPassThroughShader()->GetShader(), nullptr);
  const int live = AsRecording(device_)->LiveObjects();
  GRC::DestroyReplacementShaders();
  EXPECT_FALSE(GRC::ReplacementShadersExist());
  EXPECT_EQ(GRC::GetMaskShader(), nullptr);
  EXPECT_EQ(AsRecording(device_)->LiveObjects(), live - 10);
}

TEST_F(ReplacementShadersTest, MaskColourGoesToRegisterZero) {
  GRC::CreateReplacementShaders();
  const float colour[4] = {1, 0, 1, 0.5f};
  GRC::BindMaskColorShader(colour);
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.pixelShader, GRC::GetMaskShader()->GetShader());
  EXPECT_EQ(GRC::GetImmediateState().shaders.pixelShader, GRC::GetMaskShader());
  EXPECT_FLOAT_EQ(state.pixelFloat[0][0], 1);
  EXPECT_FLOAT_EQ(state.pixelFloat[0][2], 1);
  EXPECT_FLOAT_EQ(state.pixelFloat[0][3], 0.5f);
}

TEST_F(ReplacementShadersTest, LoadShaderBindsAndZeroesItsConstants) {
  const float nonZero[8] = {5, 5, 5, 5, 6, 6, 6, 6};
  cache_->SetPixelShaderConstantF(0, nonZero, 2);
  GRC::BindLoadShader(3);
  EXPECT_EQ(AsRecording(device_)->GetState().pixelShader, nullptr) << "nothing bound before the set exists";
  GRC::CreateReplacementShaders();
  GRC::BindLoadShader(3);
  D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.pixelShader, GRC::GetLoadShader(3)->GetShader());
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.pixelFloat[r][i], 0.0f);
  GRC::BindLoadShader(7);
  GRC::BindLoadShader(-1);
  EXPECT_EQ(AsRecording(device_)->GetState().pixelShader, GRC::GetLoadShader(3)->GetShader());
}

TEST_F(ReplacementShadersTest, DepthShadersBindTheirPair) {
  GRC::CreateReplacementShaders();
  GRC::BindDepthShaders();
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.pixelShader, GRC::GetDepthShader()->GetShader());
  EXPECT_EQ(state.vertexShader, GRC::GetPassThroughShader()->GetShader());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
