#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/D3D9/D3D9CallLog.h"
#include "platform/D3D9/PixelLayout.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/RendererDefaultPrograms.h"
#include "tests/src/Dw/Renderer/Filters/FilterShaderHarness.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

namespace D3D = Platform::D3D9;
namespace DP = R::DefaultPrograms;
using Float4 = Platform::ShaderCode::Float4;

// The stored first level of a 2D texture, packed row by row.
Bytes LevelPixels(const Dw::RenderInterface::BaseTexture* texture) {
  auto* recorded = dynamic_cast<D3D::RecordingTexture*>(D3D::AsRecording(texture->GetTexture2D()));
  if (recorded == nullptr || recorded->Level(0) == nullptr) return {};
  const D3D::PixelStore& s = recorded->Level(0)->Pixels();
  Bytes out;
  for (std::uint32_t y = 0; y < s.height; ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.width * 4);
  return out;
}

class ResourceDefaultsTest : public ResourceFixture {};

TEST_F(ResourceDefaultsTest, StandInTexturesHoldTheirColourAsOneArgbTexel) {
  struct Case {
    const char* name;
    int index;
    std::uint8_t red, green, blue, alpha;
  };
  const Case cases[] = {
      {"white", 0, 255, 255, 255, 255},       {"opaque black", 1, 0, 0, 0, 255},
      {"flat normal", 2, 128, 128, 255, 255}, {"mid grey", 3, 128, 128, 128, 255},
      {"transparent black", 4, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dw::RenderInterface::BaseTexture* texture = defaults_->GetDefaultTexture(c.index);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDescriptor().width, 1u);
    EXPECT_EQ(texture->GetDescriptor().levels, 1u);
    // A8R8G8B8 in memory: blue, green, red, alpha.
    EXPECT_EQ(LevelPixels(texture), (Bytes{c.blue, c.green, c.red, c.alpha}));
  }
  EXPECT_EQ(defaults_->GetDefaultTexture(5), nullptr);
  EXPECT_EQ(defaults_->GetDefaultTexture(-1), nullptr);
}

TEST_F(ResourceDefaultsTest, EmbeddedTexturesAreACheckAndAGreyGrainTile) {
  const Dw::RenderInterface::BaseTexture* a = defaults_->GetEmbeddedTextureA();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetDescriptor().width, 2u);
  EXPECT_EQ(a->GetDescriptor().height, 2u);
  const Bytes magenta = {255, 0, 255, 255}, black = {0, 0, 0, 255};
  Bytes check;
  for (const Bytes* texel : {&magenta, &black, &black, &magenta})
    check.insert(check.end(), texel->begin(), texel->end());
  EXPECT_EQ(LevelPixels(a), check);

  const Dw::RenderInterface::BaseTexture* b = defaults_->GetEmbeddedTextureB();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetDescriptor().width, 16u);
  EXPECT_EQ(b->GetDescriptor().height, 16u);
  const Bytes grain = LevelPixels(b);
  ASSERT_EQ(grain.size(), 16u * 16u * 4u);
  std::set<std::uint8_t> levels;
  for (std::size_t i = 0; i < grain.size(); i += 4) {
    EXPECT_EQ(grain[i], grain[i + 1]);
    EXPECT_EQ(grain[i], grain[i + 2]);
    EXPECT_EQ(grain[i + 3], 255);
    levels.insert(grain[i]);
  }
  EXPECT_GT(levels.size(), 64u);  // grain, not a flat fill
  // The same tile every run.
  EXPECT_EQ(DP::EmbeddedTextureImageB(), DP::EmbeddedTextureImageB());
}

TEST_F(ResourceDefaultsTest, TheProgramsAreWellFormedAndNameTheirConstants) {
  const R::TangentFrameLines* lines = defaults_->GetLines();
  ASSERT_NE(lines, nullptr);
  ASSERT_NE(lines->GetVertexProgram(), nullptr);
  ASSERT_NE(defaults_->GetPixelProgram(), nullptr);
  EXPECT_EQ(lines->GetPixelProgram(), defaults_->GetPixelProgram());
  const auto& table = lines->GetVertexProgram()->GetShader()->GetConstantTable();
  EXPECT_EQ(table.GetRegister(table.Find("lineLength")), DP::kLineLengthRegister);
  EXPECT_EQ(table.GetRegister(table.Find("worldViewProjection")), DP::kWorldViewProjectionRegister);
}

// Six line vertices over one mesh vertex, through the shader interpreter,
// against the frame computed here: each far end lies one line length along
// its axis, each vertex carries its line's colour.
TEST_F(ResourceDefaultsTest, TheLineProgramMovesEachFarEndAlongItsAxis) {
  struct Frame {
    const char* name;
    std::array<std::uint8_t, 3> normalBytes, tangentBytes;
    std::array<float, 3> normal, tangent, binormal;  // binormal = normal x tangent
  };
  const Frame frames[] = {
      {"z normal, x tangent", {128, 128, 255}, {255, 128, 128}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"y normal, z tangent", {128, 255, 128}, {128, 128, 255}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"-x normal, y tangent", {0, 128, 128}, {128, 255, 128}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
  };
  const float position[3] = {1, 2, 3};
  const float length = 2.5f;
  // World-view-projection: scale 2, then move by (10, 20, 30).
  const Float4 rows[4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {10, 20, 30, 1}};
  R::TangentFrameLines lines(nullptr, nullptr);
  lines.colorY = 0xFF336699u;
  const auto words = lines.VertexWords();
  const std::uint32_t colours[3] = {lines.colorX, lines.colorY, lines.colorZ};
  const std::vector<std::uint32_t> code = DP::TangentFrameVertexProgram();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    for (int v = 0; v < R::TangentFrameLines::kVertexCount; ++v) {
      SCOPED_TRACE(v);
      Dw::Renderer::FilterTest::ProgramRun run;
      for (int r = 0; r < 4; ++r) run.constants[DP::kWorldViewProjectionRegister + r] = rows[r];
      run.constants[DP::kLineLengthRegister] = Float4{length, 0, 0, 0};
      // Normalised bytes in memory order, as a four-byte unsigned element reads them.
      Float4 word;
      for (int k = 0; k < 4; ++k) word[k] = static_cast<float>((words[v] >> (8 * k)) & 0xFF) / 255.0f;
      run.inputs[0] = word;
      run.inputs[1] = Float4{position[0], position[1], position[2], 1};
      run.inputs[2] =
          Float4{f.normalBytes[0] / 255.0f, f.normalBytes[1] / 255.0f, f.normalBytes[2] / 255.0f, 0};
      run.inputs[3] =
          Float4{f.tangentBytes[0] / 255.0f, f.tangentBytes[1] / 255.0f, f.tangentBytes[2] / 255.0f, 0};
      const auto out = Dw::Renderer::FilterTest::Execute(code, run);

      const int line = v / 2;
      const bool farEnd = v % 2 == 1;
      const std::array<float, 3>& axis = line == 0 ? f.tangent : (line == 1 ? f.binormal : f.normal);
      Float4 expected{};
      for (int k = 0; k < 3; ++k) {
        const float q = position[k] + (farEnd ? length * axis[k] : 0.0f);
        expected[k] = 2 * q + rows[3][k];
      }
      expected[3] = 1;
      Dw::Renderer::FilterTest::ExpectNear(out.output[0], expected, 1e-4f, "position");
      const std::uint32_t c = colours[line];
      const Float4 colour{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                          (c >> 24) / 255.0f};
      // Seven bits a channel survive the packing.
      Dw::Renderer::FilterTest::ExpectNear(out.output[1], colour, 1.0f / 127.0f, "colour");
    }
  }
}

TEST_F(ResourceDefaultsTest, TheColourProgramWritesItsCoordinate) {
  Dw::Renderer::FilterTest::ProgramRun run;
  run.inputs[0] = Float4{0.25f, 0.5f, 0.75f, 1};
  EXPECT_EQ(Dw::Renderer::FilterTest::Pixel(DP::ColourPixelProgram(), run), (Float4{0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(ResourceDefaultsTest, TheLineBuffersHoldTheWordsAndFollowColourChanges) {
  R::TangentFrameLines* lines = defaults_->GetLines();
  EXPECT_EQ(lines->GetVertexBuffer(), nullptr);
  lines->Update();  // no buffer yet: nothing to write
  R::StreamDescription list;
  lines->SetupElements(list, {{0, 0, 16, 3, 1, 0, 0, nullptr, 0}, {0, 12, 16, 4, 3, 3, 0, nullptr, 0}});
  ASSERT_NE(lines->GetVertexBuffer(), nullptr);
  ASSERT_NE(lines->GetIndexBuffer(), nullptr);
  EXPECT_EQ(DeviceBytes(lines->GetVertexBuffer()),
            HostBytes(std::vector<std::uint32_t>{0xFF00007Fu, 0xFF0000FFu, 0xFF007F00u, 0xFF00FF00u,
                                                 0xFF7F0000u, 0xFFFF0000u}));
  EXPECT_EQ(DeviceBytes(lines->GetIndexBuffer()), HostBytes(std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
  // The mesh's usage-3 element becomes the line word of stream 0; the
  // position is read per instance from stream 1.
  ASSERT_EQ(list.elements.size(), 2u);
  EXPECT_EQ(list.elements[0].stream, 1u);
  EXPECT_EQ(list.elements[0].usage, 0u);
  EXPECT_EQ(list.elements[1].stream, 0u);
  EXPECT_EQ(list.elements[1].stride, 4u);
  EXPECT_EQ(list.elements[1].buffer, lines->GetVertexBuffer());
  EXPECT_NE(list.GetDeclaration(), nullptr);

  lines->colorX = 0x80FFFFFFu;
  lines->Update();
  const Bytes updated = DeviceBytes(lines->GetVertexBuffer());
  std::uint32_t first = 0;
  std::memcpy(&first, updated.data(), 4);
  EXPECT_EQ(first, 0x807F7F7Fu);
}

TEST_F(ResourceDefaultsTest, DrawSetsTheLengthBindsTheProgramsAndDrawsThreeLines) {
  R::TangentFrameLines* lines = defaults_->GetLines();
  lines->lineLength = 2.5f;
  auto* device = D3D::AsRecording(device_);
  device->EnableCallLog(true);
  lines->Draw();  // before the buffers exist: nothing
  EXPECT_TRUE(device->CallLog().empty());

  R::StreamDescription list;
  lines->SetupElements(list, {{0, 0, 16, 3, 1, 0, 0, nullptr, 0}, {0, 12, 16, 4, 3, 3, 0, nullptr, 0}});
  device->ClearCallLog();
  lines->Draw();
  using Method = D3D::DeviceMethod;
  const D3D::CallRecords calls =
      device->CallLog().Of({Method::SetVertexShaderConstantF, Method::SetVertexShader, Method::SetPixelShader,
                            Method::SetIndices, Method::DrawIndexedPrimitive});
  const float value[4] = {2.5f, 0, 0, 0};
  const std::vector<D3D::CallRecord> expected = {
      {Method::SetVertexShaderConstantF,
       D3D::CallArguments().Int(DP::kLineLengthRegister).Floats(value, 4).Int(1).Take()},
      {Method::SetVertexShader,
       D3D::CallArguments().Object(lines->GetVertexProgram()->GetShader()->GetShader()).Take()},
      {Method::SetPixelShader,
       D3D::CallArguments().Object(lines->GetPixelProgram()->GetShader()->GetShader()).Take()},
      {Method::SetIndices, D3D::CallArguments().Object(lines->GetIndexBuffer()->GetBuffer()).Take()},
      // Line list, vertices 0 to 5, three lines.
      {Method::DrawIndexedPrimitive,
       D3D::CallArguments().Int(D3D::D3DPT_LINELIST).Int(0).Int(0).Int(6).Int(0).Int(3).Take()},
  };
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<D3D::CallRecord>(calls.begin(), calls.begin() + 5), expected);
  // The built-in programs are bound again afterwards.
  const auto& bound = Dw::RenderInterface::GRC::GetImmediateState().shaders;
  if (Dw::RenderInterface::DefaultShader::GetInstance() != nullptr) {
    EXPECT_NE(bound.defaultVertex, nullptr);
    EXPECT_NE(bound.defaultPixel, nullptr);
    EXPECT_NE(device->GetState().vertexShader, lines->GetVertexProgram()->GetShader()->GetShader());
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
