#include "src/UlkaVfx/RenderInterface/ResourceAdapters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Dw/DeviceBuffers.h"
#include "src/Dw/Texture.h"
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

}  // namespace
