#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/UlkaVfx/Model/VfxModelResource.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tools/Image/ImageFiles.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

namespace P = ::Platform::D3D9;

// A resource core that counts what it hands out and gets back.
class CountingCore final : public IResourceCore {
 public:
  std::uintptr_t MapRegion(std::uint32_t, const char*) override { return 0x1000; }
  std::uint32_t CreateBuffer(std::uintptr_t) override {
    live.push_back(next);
    return next++;
  }
  void ReleaseBuffer(std::uint32_t handle) override {
    std::erase(live, handle);
    ++released;
  }
  std::vector<std::uint32_t> live;
  std::uint32_t next = 1;
  int released = 0;
};

class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = P::Direct3DCreate9(P::D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    P::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.Windowed = P::TRUE;
    ASSERT_EQ(d3d_->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), P::S_OK);
    // Renderer textures are made on the render layer's device.
    Dw::RenderInterface::GRC::SetDevice(device_, d3d_);
  }
  void TearDown() override {
    Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
    if (device_ != nullptr) EXPECT_EQ(device_->Release(), 0u);
    if (d3d_ != nullptr) d3d_->Release();
  }

  static ModelDescription Triangles(int materials) {
    ModelDescription model;
    for (int i = 0; i < 3; ++i)
      model.vertices.push_back(ModelVertex{static_cast<float>(i), 0, 0, 0, 0, 1, 0, 0});
    for (int m = 0; m < materials; ++m) {
      for (std::uint16_t i : {0, 1, 2}) model.indices.push_back(i);
      ModelMaterialDescription material;
      material.firstIndex = static_cast<std::uint32_t>(m * 3);
      material.indexCount = 3;
      material.drawState.flags = VfxDrawStateRecord::kAlphaTest;
      model.materials.push_back(material);
    }
    return model;
  }

  P::IDirect3D9* d3d_ = nullptr;
  P::IDirect3DDevice9* device_ = nullptr;
};

TEST_F(RecordingDeviceTest, EveryMaterialsBufferPairGoesBackToTheCore) {
  CountingCore core;
  {
    VfxModelResource model;
    ASSERT_TRUE(model.Load(device_, Triangles(3), &core));
    EXPECT_EQ(core.live.size(), 6u);  // a vertex and an index handle per material
    EXPECT_EQ(model.GetBufferHandleCount(), 6u);
    ASSERT_TRUE(model.Load(device_, Triangles(2), &core));  // a reload gives the old ones back first
    EXPECT_EQ(core.live.size(), 4u);
  }
  EXPECT_TRUE(core.live.empty());
  EXPECT_EQ(core.released, 10);
}

TEST_F(RecordingDeviceTest, InconsistentDescriptionsAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(ModelDescription&);
  };
  const Case cases[] = {
      {"index past the vertices", [](ModelDescription& m) { m.indices[1] = 3; }},
      {"material past the indices", [](ModelDescription& m) { m.materials[0].firstIndex = 3; }},
      {"partial triangle", [](ModelDescription& m) { m.materials[0].indexCount = 2; }},
      {"texture reference past the table", [](ModelDescription& m) { m.materials[0].textureIndex = 0; }},
      {"no vertices", [](ModelDescription& m) { m.vertices.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelDescription description = Triangles(1);
    c.spoil(description);
    CountingCore core;
    VfxModelResource model;
    EXPECT_FALSE(model.Load(device_, description, &core));
    EXPECT_TRUE(core.live.empty());
  }
}

TEST_F(RecordingDeviceTest, BlendAndCullModesReachEveryMaterial) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t flags;
    std::uint8_t blend;
  };
  for (const Case& c : {Case{0, VfxDrawStateRecord::kAlphaTest, 0}, Case{8, 0, 8},
                        Case{2, VfxDrawStateRecord::kAlphaTest, 2}}) {
    SCOPED_TRACE(int(c.mode));
    VfxModelResource model;
    ASSERT_TRUE(model.Load(device_, Triangles(2), nullptr));
    model.SetBlendMode(c.mode);
    model.SetCullMode(2);
    for (std::uint32_t i = 0; i < model.GetMaterialCount(); ++i) {
      EXPECT_EQ(model.GetMaterialDrawState(i).flags, c.flags);
      EXPECT_EQ(model.GetMaterialDrawState(i).blendMode, c.blend);
      EXPECT_EQ(model.GetMaterialDrawState(i).cullMode, 2);
    }
  }
}

TEST_F(RecordingDeviceTest, ATextureWithoutItsOwnRendererTextureShowsThePlaceholder) {
  VekDummyTexture placeholder;
  ASSERT_NE(placeholder.GetVfxTexture(), nullptr);
  EXPECT_TRUE(placeholder.IsPlaceholder());
  VekTexture texture(&placeholder);
  EXPECT_EQ(texture.GetVfxTexture(), placeholder.GetVfxTexture());  // not loaded yet
  const std::uint32_t texel = 0xFF102030u;
  ASSERT_TRUE(texture.Load(TextureImage{1, 1, &texel}));
  EXPECT_NE(texture.GetVfxTexture(), placeholder.GetVfxTexture());
  EXPECT_FALSE(texture.Load(TextureImage{0, 0, nullptr}));  // a failed reload
  EXPECT_FALSE(texture.HasOwnTexture());
  EXPECT_EQ(texture.GetVfxTexture(), placeholder.GetVfxTexture());
  EXPECT_FALSE(texture.IsPlaceholder());
  // A reload of a texture without its own only loads; the bytes are the
  // texels'.
  const std::uint32_t four[4] = {1, 2, 3, 4};
  EXPECT_TRUE(texture.Reload(TextureImage{2, 2, four}));
  EXPECT_TRUE(texture.HasOwnTexture());
  EXPECT_EQ(texture.LoadFromImage(TextureImage{2, 2, four}), sizeof(VfxTexture) + 16);
  EXPECT_EQ(texture.GetMemorySize(), sizeof(VekTexture) + sizeof(VfxTexture) + 16);
  EXPECT_EQ(texture.LoadFromImage(TextureImage{0, 0, nullptr}), 0u);

  // The placeholder's texel: memory bytes 0, 0, 255, 255.
  P::D3DLOCKED_RECT locked{};
  ASSERT_EQ(placeholder.GetVfxTexture()->GetTexture()->LockRect(0, &locked, nullptr, 0), P::S_OK);
  const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[3], 255);
  placeholder.GetVfxTexture()->GetTexture()->UnlockRect(0);
}

// A texture's load as its external resource describes it: the resource id
// and texture word are kept, the texture object comes from the effects
// allocator in the texture's memory category, and the bytes reported are
// what the load allocated (that object as the allocator counted it, and the
// texels the renderer texture holds).
TEST_F(RecordingDeviceTest, TextureLoadsKeepTheirIdAndWordAndCountTheirBytes) {
  namespace Mem = YORB::Ulka::Engine::Vfx::Common::Memory;
  constexpr std::size_t kObject = (sizeof(VfxTexture) + 15) / 16 * 16;
  const std::uint32_t texels[6] = {1, 2, 3, 4, 5, 6};
  const struct Case {
    const char* name;
    std::uint8_t category;
    const char* id;
    std::uint32_t word;
    TextureImage image;
    bool loaded;
    std::size_t extra;
  } cases[] = {
      {"2 x 3 texels in category 40", 40, "tex_fx_glow", 0x00010002u, {2, 3, texels}, true, kObject + 24},
      {"one texel in category 11", 11, "tex_fx_spark", 7u, {1, 1, texels}, true, kObject + 4},
      {"no texels: nothing allocated stays", 40, "tex_none", 9u, {0, 0, nullptr}, false, 0},
  };
  VekDummyTexture placeholder(72);
  EXPECT_EQ(placeholder.GetMemoryCategory(), 72);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VekTexture texture(c.category, &placeholder);
    TextureLoadDescription description;
    description.id = YORB::Ulka::Engine::Vfx::Common::ResourceId::FromText(c.id);
    description.image = c.image;
    description.textureWord = c.word;
    EXPECT_EQ(texture.Load(description), c.loaded);
    EXPECT_EQ(texture.GetMemoryCategory(), c.category);
    EXPECT_EQ(texture.GetResourceId(), description.id);
    EXPECT_EQ(texture.GetTextureWord(), c.word);
    EXPECT_EQ(texture.GetExtraMemory(), c.extra);
    if (c.loaded) EXPECT_EQ(Mem::GetLastVfxMemoryCategory(), c.category);
    // A reload runs the same load again: the same bytes, not twice as many.
    if (c.loaded) {
      EXPECT_TRUE(texture.Reload(description));
      EXPECT_EQ(texture.GetExtraMemory(), c.extra);
      EXPECT_EQ(texture.LoadFromImage(c.image, c.word + 1), c.extra);
      EXPECT_EQ(texture.GetTextureWord(), c.word + 1);
    }
  }
}

// The texture object a load makes is handed the owner's resource core and
// the resource's texture word; a reload hands it no core, and a load from
// an image alone neither core nor id, only its word.
TEST_F(RecordingDeviceTest, TheTextureObjectGetsTheResourceCoreAndTheWord) {
  const std::uint32_t texels[4] = {1, 2, 3, 4};
  CountingCore core;
  VekDummyTexture placeholder(72);
  VekTexture texture(40, &placeholder);
  TextureLoadDescription description;
  description.id = YORB::Ulka::Engine::Vfx::Common::ResourceId::FromText("tex_fx_core");
  description.image = {2, 2, texels};
  description.textureWord = 0x00030004u;
  description.core = &core;
  ASSERT_TRUE(texture.Load(description));
  ASSERT_TRUE(texture.HasOwnTexture());
  EXPECT_EQ(texture.GetVfxTexture()->GetResourceCore(), &core);
  EXPECT_EQ(texture.GetVfxTexture()->GetTextureWord(), 0x00030004u);
  ASSERT_TRUE(texture.Reload(description));
  EXPECT_EQ(texture.GetVfxTexture()->GetResourceCore(), nullptr);
  EXPECT_EQ(texture.GetVfxTexture()->GetTextureWord(), 0x00030004u);
  EXPECT_NE(texture.LoadFromImage(description.image, 5u), 0u);
  EXPECT_EQ(texture.GetVfxTexture()->GetResourceCore(), nullptr);
  EXPECT_EQ(texture.GetVfxTexture()->GetTextureWord(), 5u);
  // The placeholder's texture object carries nothing handed down.
  if (placeholder.GetVfxTexture() != nullptr) {
    EXPECT_EQ(placeholder.GetVfxTexture()->GetResourceCore(), nullptr);
    EXPECT_EQ(placeholder.GetVfxTexture()->GetTextureWord(), 0u);
  }
}

// Effect textures from engine texture images: a written DDS image's texels
// reach the render-layer texture as written; images the readers refuse
// leave the placeholder standing in.
TEST_F(RecordingDeviceTest, TexturesLoadFromEngineTextureImages) {
  namespace Image = ::ImageFiles;
  Image::DdsDescription dds = Image::DdsBgra32(2, 2, 1);
  dds.payload = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80,
                 0x70, 0x80, 0x90, 0x00, 0xA0, 0xB0, 0xC0, 0x7F};
  const Image::Bytes written = Image::WriteDds(dds);
  Image::Bytes truncated = written;
  truncated.resize(written.size() - 4);  // the last texel is missing
  const Image::Bytes notAnImage(64, 0x5A);

  const struct Case {
    const char* name;
    const Image::Bytes* bytes;
    bool loaded;
  } cases[] = {
      {"a 2 x 2 DDS image", &written, true},
      {"its last texel cut off", &truncated, false},
      {"no image signature", &notAnImage, false},
  };
  VekDummyTexture placeholder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VekTexture texture(&placeholder);
    TextureImage image;
    image.image = c.bytes->data();
    image.imageSize = static_cast<std::uint32_t>(c.bytes->size());
    EXPECT_EQ(texture.Load(image), c.loaded);
    EXPECT_EQ(texture.HasOwnTexture(), c.loaded);
    if (!c.loaded) {
      EXPECT_EQ(texture.GetVfxTexture(), placeholder.GetVfxTexture());
      continue;
    }
    const VfxTexture* loaded = texture.GetVfxTexture();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLayerTexture(), nullptr);
    EXPECT_EQ(loaded->GetWidth(), 2u);
    EXPECT_EQ(loaded->GetHeight(), 2u);
    EXPECT_EQ(texture.GetExtraMemory(), sizeof(VfxTexture) + c.bytes->size());
    P::D3DLOCKED_RECT locked{};
    ASSERT_EQ(loaded->GetTexture()->LockRect(0, &locked, nullptr, 0), P::S_OK);
    for (std::uint32_t y = 0; y < 2; ++y)
      EXPECT_EQ(std::memcmp(static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                            dds.payload.data() + y * 8, 8),
                0)
          << "row " << y;
    loaded->GetTexture()->UnlockRect(0);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
