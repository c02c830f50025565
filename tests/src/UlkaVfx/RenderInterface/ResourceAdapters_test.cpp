#include "src/UlkaVfx/RenderInterface/ResourceAdapters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/GtexImage.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/UlkaVfx/RenderInterface/RendererAdapters.h"
#include "src/UlkaVfx/RenderInterface/ShaderAdapters.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace {

namespace UR = YORB::Ulka::Engine::UlkaVfx::RenderInterface;
namespace DwRI = YORB::Ulka::Engine::Dw::RenderInterface;
using DwRI::RenderInterfaceFixture;

constexpr std::uint32_t kArgb = 21;  // D3DFMT_A8R8G8B8
constexpr std::uint32_t kManaged = 1;
constexpr std::uint32_t kDefaultPool = 0;
constexpr std::uint32_t kRenderTarget = 1;  // render targets keep a surface per face and level

TEST(LockFlags, EngineBitsAsDirect3DFlags) {
  struct Case {
    const char* name;
    std::uint32_t engine;
    std::uint32_t d3d;
  };
  const Case cases[] = {
      {"none", 0, 0},         {"discard", 1, 0x2000}, {"do not wait", 2, 0x4000}, {"no overwrite", 4, 0x1000},
      {"read only", 8, 0x10}, {"all", 15, 0x7010},
  };
  for (const Case& c : cases) EXPECT_EQ(UR::LockFlagsToD3D(c.engine), c.d3d) << c.name;
}

class AdapterTest : public RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
  }
};

// Face f, level l is the surface f x levels + l; faces and levels beyond the
// texture answer null.
TEST_F(AdapterTest, CubeSurfaceLevels) {
  std::unique_ptr<DwRI::CubeTexture> cube(
      DwRI::CubeTexture::Create(16, 16, 3, kRenderTarget, kArgb, kDefaultPool));
  ASSERT_NE(cube, nullptr);
  const UR::CubeTexture adapter;
  EXPECT_EQ(adapter.GetKind(cube.get()), 2u);
  EXPECT_EQ(adapter.GetLevelCount(cube.get()), 3u);
  EXPECT_FALSE(adapter.IsNull(cube.get()));
  for (std::uint32_t f = 0; f < 6; ++f) {
    for (std::uint32_t l = 0; l < 3; ++l) {
      DwRI::Surface* s = adapter.GetSurfaceLevel(cube.get(), f, l);
      ASSERT_NE(s, nullptr) << f << " " << l;
      EXPECT_EQ(s->GetFace(), f);
      EXPECT_EQ(s->GetLevel(), l);
      EXPECT_EQ(s->GetWidth(), 16u >> l);
    }
  }
  EXPECT_EQ(adapter.GetSurfaceLevel(cube.get(), 6, 0), nullptr);
  EXPECT_EQ(adapter.GetSurfaceLevel(cube.get(), 0, 3), nullptr);
  EXPECT_EQ(adapter.GetSurfaceLevel(nullptr, 0, 0), nullptr);

  std::unique_ptr<DwRI::BaseTexture> flat(
      DwRI::BaseTexture::Create(8, 4, 2, kRenderTarget, kArgb, kDefaultPool));
  ASSERT_NE(flat, nullptr);
  const UR::Texture texture;
  EXPECT_EQ(texture.GetWidth(flat.get()), 8u);
  EXPECT_EQ(texture.GetHeight(flat.get()), 4u);
  EXPECT_NE(texture.GetSurfaceLevel(flat.get(), 0, 1), nullptr);
  EXPECT_EQ(texture.GetSurfaceLevel(flat.get(), 1, 0), nullptr);  // one face only
  EXPECT_EQ(texture.GetSurfaceLevel(flat.get(), 0, 2), nullptr);
  // A managed texture keeps no level surfaces: none is answered.
  std::unique_ptr<DwRI::BaseTexture> managed(DwRI::BaseTexture::Create(8, 8, 1, 0, kArgb, kManaged));
  ASSERT_NE(managed, nullptr);
  EXPECT_EQ(texture.GetSurfaceLevel(managed.get(), 0, 0), nullptr);
}

TEST_F(AdapterTest, IndexFormatsAndCounts) {
  const UR::IndexBuffer adapter;
  struct Case {
    const char* name;
    int format;
    std::uint32_t size;
    std::uint32_t count;
  };
  const Case cases[] = {{"16-bit", 0, 2, 32}, {"32-bit", 1, 4, 16}, {"unknown format", 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DwRI::IndexBuffer> buffer(DwRI::IndexBuffer::Create(64, 0, kManaged, c.format, nullptr));
    if (buffer == nullptr) {
      EXPECT_EQ(c.size, 0u);  // the render layer may refuse the format itself
      continue;
    }
    EXPECT_EQ(adapter.GetIndexSize(buffer.get()), c.size);
    EXPECT_EQ(adapter.GetIndexCount(buffer.get()), c.count);
  }
  EXPECT_EQ(adapter.GetIndexCount(nullptr), 0u);
}

// A byte count of 0 runs to the end; ranges beyond the buffer are refused
// instead of writing past its copy.
TEST_F(AdapterTest, BufferRanges) {
  std::unique_ptr<DwRI::VertexBuffer> buffer(DwRI::VertexBuffer::Create(64, 0, kManaged, nullptr));
  ASSERT_NE(buffer, nullptr);
  const UR::VertexBuffer adapter;
  const std::vector<std::uint8_t> bytes(64, 0xAB);
  EXPECT_TRUE(adapter.Write(buffer.get(), 16, 0, 0, bytes.data()));  // 48 bytes to the end
  EXPECT_EQ(buffer->GetShadow()[15], 0);
  EXPECT_EQ(buffer->GetShadow()[16], 0xAB);
  EXPECT_EQ(buffer->GetShadow()[63], 0xAB);
  EXPECT_FALSE(adapter.Write(buffer.get(), 32, 40, 0, bytes.data()));
  EXPECT_FALSE(adapter.Write(buffer.get(), 64, 0, 0, bytes.data()));
  EXPECT_EQ(adapter.Lock(buffer.get(), 60, 8, 0), nullptr);
  void* locked = adapter.Lock(buffer.get(), 60, 4, 0);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked, buffer->GetShadow().data() + 60);
  adapter.Unlock(buffer.get());
}

namespace D3D = Platform::D3D9;
using Handle = YORB::Ulka::Engine::Vfx::RenderInterface::ConstantHandle;

const char* const kConstants =
    "float4 g_colour;\nfloat4x4 g_world;\nfloat4 g_array[3];\n"
    "float4 main(float4 p : POSITION) : POSITION { return mul(p, g_world) + g_colour + g_array[0] + "
    "g_array[1] + g_array[2]; }\n";
const char* const kPixelConstants =
    "float4 g_tint;\nfloat4 g_array[3];\nfloat4 main() : COLOR { return g_tint + g_array[0] + g_array[1] + "
    "g_array[2]; }\n";

// The register values the device holds, four floats each.
std::vector<float> Registers(const D3D::DeviceState& state, bool pixel, std::uint32_t first,
                             std::uint32_t count) {
  std::vector<float> out;
  for (std::uint32_t r = first; r < first + count; ++r)
    for (int i = 0; i < 4; ++i) out.push_back(pixel ? state.pixelFloat[r][i] : state.vertexFloat[r][i]);
  return out;
}

// Constants by name: each setter sends its register count from the named
// constant's register, a partial last register padded with zeros; the null
// handle and handles beyond the table name no register and set nothing.
template <class Adapter, class Program>
void CheckShaderConstants(Program* shader, bool pixel, const char* vectorName,
                          D3D::IDirect3DDevice9* device) {
  const Adapter adapter;
  const Handle vector = adapter.GetConstantByName(shader, Handle{}, vectorName);
  const Handle array =
      adapter.GetConstantByName(shader, Handle{}, "g_array[0]");  // arrays are named by element
  ASSERT_FALSE(vector.IsNull());
  ASSERT_FALSE(array.IsNull());
  EXPECT_TRUE(adapter.GetConstantByName(shader, Handle{}, "g_missing").IsNull());
  EXPECT_EQ(adapter.GetConstantRegister(shader, Handle{}), 0xFFFFu);
  EXPECT_EQ(adapter.GetConstantRegister(shader, Handle{99}), 0xFFFFu);
  const std::uint32_t vectorRegister = adapter.GetConstantRegister(shader, vector);
  const std::uint32_t arrayRegister = adapter.GetConstantRegister(shader, array);
  EXPECT_EQ(arrayRegister, shader->GetConstantTable().GetRegister(static_cast<int>(array.value)));
  const float data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  auto state = [&] { return D3D::AsRecording(device)->GetState(); };

  adapter.SetVector(shader, vector, data);
  EXPECT_EQ(Registers(state(), pixel, vectorRegister, 1), std::vector<float>(data, data + 4));
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<float> expected;  // from the array's register on
  };
  const Case cases[] = {
      {"five floats are two registers, the second padded",
       [&] { adapter.SetFloatArray(shader, array, data, 5); },
       {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
      {"a vector array of three",
       [&] { adapter.SetVectorArray(shader, array, data + 4, 3); },
       {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"the null handle sets nothing",
       [&] { adapter.SetVectorArray(shader, Handle{}, data, 3); },
       {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"a handle beyond the table sets nothing",
       [&] { adapter.SetVector(shader, Handle{99}, data); },
       {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    EXPECT_EQ(Registers(state(), pixel, arrayRegister, 3), c.expected);
  }
  // The stubs answer their fixed values.
  EXPECT_FALSE(adapter.QuerySecond(shader));
  EXPECT_EQ(adapter.QueryThird(shader, 1), 0u);
  EXPECT_TRUE(adapter.QueryFourth(shader, 1).IsNull());
  EXPECT_EQ(adapter.Eighth(shader, 1, 2), 0u);
}

TEST_F(AdapterTest, VertexShaderConstantsByName) {
  DwRI::VertexShader* shader = DwRI::VertexShader::CreateFromHlsl(kConstants, "main", nullptr, 2);
  ASSERT_NE(shader, nullptr);
  CheckShaderConstants<UR::VertexShader>(shader, false, "g_colour", device_);
  const UR::VertexShader adapter;
  const Handle world = adapter.GetConstantByName(shader, Handle{}, "g_world");
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
  adapter.SetMatrix(shader, world, m);
  const std::vector<float> got =
      Registers(D3D::AsRecording(device_)->GetState(), false, adapter.GetConstantRegister(shader, world), 4);
  EXPECT_EQ(got, std::vector<float>(m, m + 16));
  adapter.Release(shader);
  adapter.Release(nullptr);
}

TEST_F(AdapterTest, PixelShaderConstantsByName) {
  DwRI::PixelShader* shader = DwRI::PixelShader::CreateFromHlsl(kPixelConstants, "main", nullptr, 6);
  ASSERT_NE(shader, nullptr);
  CheckShaderConstants<UR::PixelShader>(shader, true, "g_tint", device_);
  UR::PixelShader().Release(shader);
}

// The surface's own description: depth is its fifth value (1 for the
// surfaces the core makes); a surface without a device surface is null.
TEST_F(AdapterTest, SurfaceDescription) {
  std::unique_ptr<DwRI::Surface> target(DwRI::Surface::CreateRenderTarget(12, 6, kArgb, 0));
  ASSERT_NE(target, nullptr);
  const UR::Surface adapter;
  EXPECT_EQ(adapter.GetDeviceSurface(target.get()), target->GetDeviceSurface());
  EXPECT_EQ(adapter.GetWidth(target.get()), 12u);
  EXPECT_EQ(adapter.GetHeight(target.get()), 6u);
  EXPECT_EQ(adapter.GetDepth(target.get()), 1u);
  EXPECT_EQ(adapter.GetFormat(target.get()).value, kArgb);
  EXPECT_EQ(adapter.GetDescription(target.get()).width, 12u);
  EXPECT_TRUE(adapter.IsNull(nullptr));
  EXPECT_EQ(adapter.GetWidth(nullptr), 0u);
  std::vector<std::uint32_t> pixels(12 * 6, 0xDEADBEEFu);
  adapter.ReadPixels(nullptr, pixels.data());  // nothing to read
  EXPECT_EQ(pixels[0], 0xDEADBEEFu);
}

// A texture image's header is read within its size: a cube image writes six
// faces, a flat one one, a header cut short none.
TEST_F(AdapterTest, UploadImageWritesEveryFace) {
  std::unique_ptr<DwRI::CubeTexture> cube(DwRI::CubeTexture::Create(4, 4, 1, 0, kArgb, kManaged));
  std::unique_ptr<DwRI::BaseTexture> flat(DwRI::BaseTexture::Create(4, 4, 1, 0, kArgb, kManaged));
  ASSERT_NE(cube, nullptr);
  ASSERT_NE(flat, nullptr);
  const std::vector<std::uint8_t> pixels(4 * 4 * 4 * 6, 0x7F);
  auto image = [](bool cubeFlag) {
    DwRI::GtexHeader header;
    header.format = 3;
    header.levels = 1;
    header.width = 4;
    header.height = 4;
    header.flags = cubeFlag ? DwRI::GtexHeader::kFlagCube : 0;
    std::vector<std::uint8_t> bytes(DwRI::GtexHeader::kSize);
    header.Write(bytes.data());
    return bytes;
  };
  struct Case {
    const char* name;
    DwRI::BaseTexture* texture;
    std::vector<std::uint8_t> header;
    std::uint32_t headerSize;
    std::uint32_t faces;
  };
  const std::vector<std::uint8_t> cubeImage = image(true), flatImage = image(false);
  const Case cases[] = {
      {"cube image", cube.get(), cubeImage, DwRI::GtexHeader::kSize, 6},
      {"flat image", flat.get(), flatImage, DwRI::GtexHeader::kSize, 1},
      {"header cut short", cube.get(), cubeImage, DwRI::GtexHeader::kSize - 1, 0},
  };
  const UR::Texture adapter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(adapter.UploadImage(c.texture, c.header.data(), c.headerSize, pixels.data(),
                                  static_cast<std::uint32_t>(pixels.size())),
              c.faces);
  }
  EXPECT_EQ(adapter.UploadImage(nullptr, cubeImage.data(), DwRI::GtexHeader::kSize, pixels.data(), 4), 0u);
  // Levels and faces beyond the texture are not uploaded.
  adapter.UploadLevel(flat.get(), 1, 0, 3, pixels.data(), 0);
  adapter.UploadLevel(flat.get(), 0, 1, 3, pixels.data(), 0);
}

// A render texture without colour textures reports its depth texture's
// size and format; binding it makes the level-0 surfaces the targets.
TEST_F(AdapterTest, RenderTexturesSizeAndBinding) {
  constexpr std::uint32_t kDepth = 15;
  std::unique_ptr<DwRI::BaseTexture> colour(DwRI::BaseTexture::Create(32, 16, 1, kRenderTarget, kArgb, 0));
  std::unique_ptr<DwRI::BaseTexture> depth(DwRI::BaseTexture::Create(64, 8, 1, 2, kDepth, 0));
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(depth, nullptr);
  namespace DwR = YORB::Ulka::Engine::Dw::Renderer;
  DwR::RenderTexture depthOnly(0, nullptr, depth.get());
  DwRI::BaseTexture* colours[] = {colour.get()};
  DwR::RenderTexture both(1, colours, depth.get());
  const YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer::RenderTexture adapter;
  struct Case {
    const char* name;
    DwR::RenderTexture* texture;
    std::uint32_t width, height, format;
    std::int32_t colours;
  };
  const Case cases[] = {{"depth only", &depthOnly, 64, 8, kDepth, 0},
                        {"colour and depth", &both, 32, 16, kArgb, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(adapter.GetWidth(c.texture), c.width);
    EXPECT_EQ(adapter.GetHeight(c.texture), c.height);
    EXPECT_EQ(adapter.GetFormat(c.texture).value, c.format);
    EXPECT_EQ(adapter.GetColorCount(c.texture), c.colours);
    EXPECT_EQ(adapter.GetDepthTexture(c.texture), depth.get());
    EXPECT_EQ(adapter.GetColorTexture(c.texture, 4), nullptr);
    DwRI::RenderTargetSet& targets = DwRI::RenderTargetSet::Current();
    targets.colour[1] = targets.colour[0];
    adapter.Bind(c.texture);
    EXPECT_EQ(targets.colour[0], c.colours != 0 ? colour->GetLevel0Surface() : nullptr);
    EXPECT_EQ(targets.colour[1], nullptr);
    EXPECT_EQ(targets.depth, depth->GetLevel0Surface());
  }
  EXPECT_EQ(adapter.GetWidth(nullptr), 0u);
  DwRI::RenderTargetSet::Current().BindDisplayTargets();
}

// The renderer's per-view state answers its programs, or null.
TEST(RendererAdapters, RenderStateAnswersItsPrograms) {
  namespace DwR = YORB::Ulka::Engine::Dw::Renderer;
  DwR::CurrentDrawState state;
  const YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer::RenderState adapter;
  EXPECT_EQ(adapter.GetVertexShader(state), nullptr);
  EXPECT_EQ(adapter.GetPixelShader(state), nullptr);
  DwR::PixelShader pixel(nullptr, nullptr);
  state.currentPixelProgram = &pixel;
  EXPECT_EQ(adapter.GetPixelShader(state), &pixel);
  EXPECT_EQ(YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer::PixelShader().GetShader(&pixel), nullptr);
}

// The patch becomes the bound pixel program (none without a patch); its
// constants go to the register of the handle's entry.
TEST_F(AdapterTest, ShaderPatchBindsAndSetsConstants) {
  DwRI::PixelShader* patch = DwRI::PixelShader::CreateFromHlsl(kPixelConstants, "main", nullptr, 6);
  ASSERT_NE(patch, nullptr);
  YORB::Ulka::Engine::UlkaVfx::RenderInterface::Renderer::ShaderPatch adapter;
  EXPECT_TRUE(adapter.First());
  EXPECT_TRUE(adapter.Tenth());
  EXPECT_EQ(adapter.GetCurrentPatch(), nullptr);
  const float tint[4] = {0.5f, 0.25f, 1.0f, 2.0f};
  EXPECT_TRUE(adapter.SetPatchConstant(Handle{1}, tint));  // no patch: nothing
  EXPECT_TRUE(adapter.SetCurrentPatch(patch));
  EXPECT_TRUE(adapter.ApplyCurrentPatch());
  auto state = [&] { return D3D::AsRecording(device_)->GetState(); };
  EXPECT_EQ(state().pixelShader, patch->GetShader());
  const Handle handle{static_cast<std::uint32_t>(patch->GetConstantTable().Find("g_tint"))};
  ASSERT_FALSE(handle.IsNull());
  EXPECT_TRUE(adapter.SetPatchConstant(handle, tint));
  const std::uint32_t reg = patch->GetConstantTable().GetRegister(static_cast<int>(handle.value));
  EXPECT_EQ(Registers(state(), true, reg, 1), std::vector<float>(tint, tint + 4));
  EXPECT_TRUE(adapter.SetPatchConstant(Handle{99}, tint));  // beyond the table: nothing
  EXPECT_TRUE(adapter.SetCurrentPatch(nullptr));
  EXPECT_TRUE(adapter.ApplyCurrentPatch());
  EXPECT_EQ(state().pixelShader, nullptr);
  delete patch;
}

}  // namespace
