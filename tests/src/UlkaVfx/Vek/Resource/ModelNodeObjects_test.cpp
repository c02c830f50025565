// The model and texture nodes' drawing objects over a headless device, and
// the effect tool link's operations on them: sprites, texture use and
// texture replacement.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/UlkaVfx/Draw/Sprite.h"
#include "src/UlkaVfx/Model/VekModel.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "tests/src/UlkaVfx/Vek/Resource/EffectResourceFixture.h"
#include "tools/EffectModelData/StandardModelFiles.h"
#include "tools/Image/ImageFiles.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;

namespace W = Corvane::Tools::EffectData;

namespace {

using namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests;
namespace M = YORB::Ulka::Engine::UlkaVfx::Model;
namespace D = YORB::Ulka::Engine::UlkaVfx::Draw;
namespace P = ::Platform::D3D9;
namespace S = Corvane::Tools::EffectModelData;

// A 32-bit BGRA DDS image of `argb` texels (row by row), one level.
std::vector<std::uint8_t> Dds(std::uint32_t width, std::uint32_t height,
                              const std::vector<std::uint32_t>& argb) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(width, height, 1);
  for (const std::uint32_t texel : argb)
    for (int shift : {0, 8, 16, 24}) d.payload.push_back(static_cast<std::uint8_t>(texel >> shift));
  return ImageFiles::WriteDds(d);
}

struct ModelNodes : Resources {
  void SetUp() override {
    d3d = P::Direct3DCreate9(P::D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    P::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = P::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.Windowed = P::TRUE;
    ASSERT_EQ(d3d->CreateDevice(0, P::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), P::S_OK);
    // Effect textures are render-layer textures, made on the layer's device.
    YORB::Ulka::Engine::Dw::RenderInterface::GRC::SetDevice(device, d3d);
    maker = std::make_unique<UR::DeviceEffectObjectMaker>(device);
    reference->SetObjectMaker(maker.get());
  }
  void TearDown() override {
    reference->ClearResources();
    maker.reset();
    YORB::Ulka::Engine::Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
    if (device != nullptr) EXPECT_EQ(device->Release(), 0u);
    if (d3d != nullptr) d3d->Release();
  }
  UR::TextureResourceSgnode* Texture(const std::string& id, const std::vector<std::uint8_t>& image) {
    return Make<UR::TextureResourceSgnode>(W::WriteTextureFile({id, image, 1}));
  }
  // A quad whose one material samples `textureId`.
  UR::ModelResourceSgnode* Quad(const std::string& id, const std::string& textureId) {
    return Make<UR::ModelResourceSgnode>(
        S::WriteStandardModelFile(S::StandardModel::Quad, id, textureId, false, true));
  }

  P::IDirect3D9* d3d = nullptr;
  P::IDirect3DDevice9* device = nullptr;
  std::unique_ptr<UR::DeviceEffectObjectMaker> maker;
};

// Texture objects from the texture images the files carry: a 32-bit BGRA
// image becomes a device texture of its texels (read back against the
// texels written); anything else makes none.
TEST_F(ModelNodes, TextureObjectsFromTheFilesImages) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
    std::uint32_t width, height;  // 0: no object
    std::vector<std::uint32_t> texels;
  };
  const std::vector<std::uint32_t> two = {0x80FF0000u, 0xFF00FF00u, 0x400000FFu, 0xFFFFFFFFu};
  ImageFiles::DdsDescription dxt = ImageFiles::DdsDxt("DXT1", 4, 4, 1);
  ImageFiles::FillDdsPayload(dxt, 1, 1, 7);
  ImageFiles::DdsDescription cut = ImageFiles::DdsBgra32(4, 4, 1);
  cut.payload.assign(20, 0xAB);  // the header promises 64 bytes
  const Case cases[] = {
      {"2x2 BGRA", Dds(2, 2, two), 2, 2, two},
      {"1x3 BGRA", Dds(1, 3, {1u, 2u, 3u}), 1, 3, {1u, 2u, 3u}},
      {"DXT1 (not made here)", ImageFiles::WriteDds(dxt), 0, 0, {}},
      {"level outside the image", ImageFiles::WriteDds(cut), 0, 0, {}},
      {"not an image", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UR::TextureResourceSgnode* node = Texture("t" + std::to_string(n++), c.image);
    ASSERT_TRUE(node->IsBuilt());
    const std::shared_ptr<const M::BaseTexture> object = node->GetTextureObject();
    if (c.width == 0) {
      EXPECT_EQ(object, nullptr);
      continue;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(node->GetTextureObject(), object);  // made once
    EXPECT_FALSE(object->IsPlaceholder());
    EXPECT_TRUE(object->GetResourceId() == node->GetExResource()->GetResourceId());
    const M::VfxTexture* texture = object->GetVfxTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), c.width);
    EXPECT_EQ(texture->GetHeight(), c.height);
    P::D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->GetTexture()->LockRect(0, &locked, nullptr, 0), P::S_OK);
    for (std::uint32_t y = 0; y < c.height; ++y)
      for (std::uint32_t x = 0; x < c.width; ++x) {
        std::uint32_t got = 0;
        std::memcpy(&got, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        EXPECT_EQ(got, c.texels[y * c.width + x]) << x << "," << y;
      }
    texture->GetTexture()->UnlockRect(0);
  }
  // Without a maker no object is made; a released node has none.
  reference->SetObjectMaker(nullptr);
  EXPECT_EQ(Texture("none", Dds(1, 1, {5u}))->GetTextureObject(), nullptr);
  reference->SetObjectMaker(maker.get());
  UR::TextureResourceSgnode* released = Texture("rel", Dds(1, 1, {5u}));
  ASSERT_NE(released->GetTextureObject(), nullptr);
  released->ReleaseCore();
  EXPECT_EQ(released->GetTextureObject(), nullptr);
}

// The model binds the texture objects its references name; the tool link
// asks which texture a model uses and replaces one by another. Either node
// without a resource gives the neutral answers.
TEST_F(ModelNodes, TextureUseAndReplacement) {
  UR::TextureResourceSgnode* glow = Texture("glow", Dds(1, 1, {0xFFFFFFFFu}));
  UR::TextureResourceSgnode* smoke = Texture("smoke", Dds(1, 1, {0xFF808080u}));
  UR::ModelResourceSgnode* quad = Quad("quad", "glow");
  ASSERT_FALSE(quad->IsPlaceholder());
  M::BaseModel* model = quad->GetModelObject();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetModelKind(),
            static_cast<const ExR::ExModelResource*>(quad->GetExResource())->GetModelKind());
  EXPECT_NE(model->GetModelResource(), nullptr);  // a loaded model, not the cube
  EXPECT_EQ(quad->GetModelObject(), model);       // made once

  struct Case {
    const char* name;
    UR::TextureResourceSgnode* texture;
    bool uses;
  };
  for (const Case& c : {Case{"the texture it names", glow, true}, Case{"another texture", smoke, false},
                        Case{"no node", nullptr, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quad->UsesTexture(c.texture), c.uses);
  }
  std::unique_ptr<M::ModelTextureReplacementInfo> info = quad->CreateTextureReplacement(glow);
  ASSERT_NE(info, nullptr);
  quad->ApplyTextureReplacement(info.get(), smoke);
  EXPECT_TRUE(quad->UsesTexture(smoke));
  EXPECT_FALSE(quad->UsesTexture(glow));
  EXPECT_EQ(quad->GetModelObject(), model);      // the replacement keeps the model
  quad->ApplyTextureReplacement(nullptr, glow);  // no handle: nothing
  EXPECT_TRUE(quad->UsesTexture(smoke));

  // A texture whose data is replaced has a new object: the model is made
  // again over it (the earlier replacement goes with the old model).
  const std::vector<std::uint8_t> blue = W::WriteTextureFile({"glow", Dds(1, 1, {0xFF0000FFu}), 1});
  ASSERT_TRUE(glow->ReplaceData(blue.data(), static_cast<std::uint32_t>(blue.size())));
  EXPECT_TRUE(quad->UsesTexture(glow));
  EXPECT_FALSE(quad->UsesTexture(smoke));

  // Neutral answers once a node has no resource.
  smoke->ReleaseCore();
  EXPECT_FALSE(quad->UsesTexture(smoke));
  EXPECT_EQ(quad->CreateTextureReplacement(smoke), nullptr);
  info = quad->CreateTextureReplacement(glow);
  quad->ApplyTextureReplacement(info.get(), smoke);
  EXPECT_TRUE(quad->UsesTexture(glow));
  quad->ReleaseCore();
  EXPECT_EQ(quad->GetModelObject(), nullptr);
  EXPECT_FALSE(quad->UsesTexture(glow));
  EXPECT_EQ(quad->CreateTextureReplacement(glow), nullptr);
}

// A model whose texture is not loaded binds the placeholder; a model no
// maker makes, or a refused one, is the placeholder cube.
TEST_F(ModelNodes, PlaceholdersStandInForWhatIsNotMade) {
  UR::ModelResourceSgnode* orphan = Quad("orphan", "missing");
  M::BaseModel* model = orphan->GetModelObject();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetModelResource(), nullptr);
  EXPECT_EQ(model->GetModelResource()->GetTexture(0), &maker->GetPlaceholderTexture());

  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  auto* refused =
      Make<UR::ModelResourceSgnode>(W::WriteModelFile({"bad", W::WriteModelSection(section, false), 2, 0}));
  ASSERT_TRUE(refused->IsPlaceholder());
  ASSERT_NE(refused->GetModelObject(), nullptr);
  EXPECT_EQ(refused->GetModelObject()->GetModelKind(), M::VekDummyModel::kKind);

  reference->SetObjectMaker(nullptr);
  UR::ModelResourceSgnode* plain = Quad("plain", "missing");
  ASSERT_NE(plain->GetModelObject(), nullptr);
  EXPECT_EQ(plain->GetModelObject()->GetModelKind(), M::VekDummyModel::kKind);
  EXPECT_FALSE(plain->UsesTexture(nullptr));
}

// A sprite over the model: it becomes the sprite context's and the effects
// context's sprite (the context's clock reaches it); a second sprite
// replaces the first; the sprite goes with the model's release.
TEST_F(ModelNodes, SpritesShowTheModelAndBecomeTheContextsSprite) {
  Texture("glow", Dds(1, 1, {0xFFFFFFFFu}));
  UR::ModelResourceSgnode* quad = Quad("quad", "glow");
  D::SpriteContext spriteContext;
  D::Sprite* first = quad->CreateSprite(spriteContext);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(spriteContext.sprite, first);
  ASSERT_NE(context->GetSprite(), nullptr);
  context->GetSprite()->AdvanceClock(3);
  EXPECT_EQ(first->GetClock(), 3);
  D::Sprite* second = quad->CreateSprite(spriteContext);  // the first goes with its source
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(spriteContext.sprite, second);
  context->GetSprite()->AdvanceClock(2);
  EXPECT_EQ(second->GetClock(), 2);
  quad->ReleaseCore();
  EXPECT_EQ(spriteContext.sprite, nullptr);
  EXPECT_EQ(context->GetSprite(), nullptr);
  EXPECT_EQ(quad->CreateSprite(spriteContext), nullptr);  // no resource, no sprite

  // A node that goes takes its sprite out of the effects context too.
  UR::ModelResourceSgnode* other = Quad("other", "glow");
  other->AddRef();
  ASSERT_NE(other->CreateSprite(spriteContext), nullptr);
  reference->ClearResources();
  EXPECT_NE(context->GetSprite(), nullptr);  // the test's hold keeps it
  other->Release();
  EXPECT_EQ(context->GetSprite(), nullptr);
  EXPECT_EQ(spriteContext.sprite, nullptr);
}

}  // namespace
