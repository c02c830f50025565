// The effect model interface over the model renderer's model: texture
// binding and replacement, material operations, texture-coordinate
// projection against a double-precision computation, the placeholder cube
// and the sprites' owner record.

#include "src/UlkaVfx/Model/VekModel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/SpriteSource.h"
#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/UlkaVfx/Model/VfxAnimationResource.h"
#include "tools/EffectData/EffectFileWriter.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

namespace P = ::Platform::D3D9;

class VekModelTest : public ::testing::Test {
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
    Dw::RenderInterface::GRC::SetDevice(device_, d3d_);  // renderer textures are made on it
    placeholder_ = std::make_unique<VekDummyTexture>();
    first_ = std::make_unique<VekTexture>(placeholder_.get());
    second_ = std::make_unique<VekTexture>(placeholder_.get());
  }
  void TearDown() override {
    first_.reset();
    second_.reset();
    placeholder_.reset();
    Dw::RenderInterface::GRC::SetDevice(nullptr, nullptr);
    if (device_ != nullptr) EXPECT_EQ(device_->Release(), 0u);
    if (d3d_ != nullptr) d3d_->Release();
  }

  // Two materials: 0 samples texture reference 0, 1 reference 1.
  static ModelDescription TwoMaterials() {
    ModelDescription model = MakeQuadModel();
    const ModelMaterialDescription first = model.materials.front();
    model.materials.clear();
    model.textureCount = 2;
    for (std::int32_t reference : {0, 1}) {
      ModelMaterialDescription material = first;
      material.textureIndex = reference;
      material.drawState.flags = VfxDrawStateRecord::kAlphaTest;
      material.drawState.blendMode = 1;
      model.materials.push_back(material);
    }
    return model;
  }

  VekModelDescription Describe(const ModelDescription& model, std::vector<const BaseTexture*> textures) {
    VekModelDescription d;
    d.id = Vfx::Common::ResourceId::FromText("model");
    d.kind = 1;
    d.model = &model;
    d.textures = std::move(textures);
    d.fallback = placeholder_.get();
    d.device = device_;
    return d;
  }

  P::IDirect3D9* d3d_ = nullptr;
  P::IDirect3DDevice9* device_ = nullptr;
  std::unique_ptr<VekDummyTexture> placeholder_;
  std::unique_ptr<VekTexture> first_, second_;
};

TEST_F(VekModelTest, TexturesBindTheirResourcesOrTheFallbackAndCanBeReplaced) {
  const ModelDescription data = TwoMaterials();
  VekModel model;
  ASSERT_TRUE(model.Load(Describe(data, {first_.get(), nullptr})));
  VfxModelResource* resource = model.GetModelResource();
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->GetTexture(0), first_.get());
  EXPECT_EQ(resource->GetTexture(1), placeholder_.get());  // not found: the fallback
  EXPECT_EQ(model.GetModelKind(), 1u);
  EXPECT_TRUE(model.GetResourceId() == Vfx::Common::ResourceId::FromText("model"));
  EXPECT_GT(model.GetMemorySize(), sizeof(VekModel));
  EXPECT_TRUE(model.UsesTexture(first_.get()));
  EXPECT_FALSE(model.UsesTexture(placeholder_.get()));  // placeholders never count
  EXPECT_FALSE(model.UsesTexture(second_.get()));

  // Per material: a slot beyond the material's writes nothing, none puts the
  // default back.
  model.SetTexture(0, 1, second_.get());
  EXPECT_EQ(resource->GetMaterialTexture(0), first_.get());
  model.SetTexture(0, 0, second_.get());
  EXPECT_EQ(resource->GetMaterialTexture(0), second_.get());
  model.SetTexture(0, 0, nullptr);
  EXPECT_EQ(resource->GetMaterialTexture(0), first_.get());
  model.SetTextureAll(0, second_.get());
  EXPECT_EQ(resource->GetMaterialTexture(1), second_.get());
  model.ResetTextures();
  EXPECT_EQ(resource->GetMaterialTexture(1), placeholder_.get());

  // Replacement: none for a placeholder; the first texture gives way to the
  // second in the table and in the materials' current textures.
  EXPECT_EQ(model.CreateTextureReplacement(placeholder_.get()), nullptr);
  std::unique_ptr<ModelTextureReplacementInfo> info = model.CreateTextureReplacement(first_.get());
  ASSERT_NE(info, nullptr);
  model.ApplyTextureReplacement(info.get(), placeholder_.get());  // placeholders are not bound
  EXPECT_EQ(resource->GetTexture(0), first_.get());
  model.ApplyTextureReplacement(info.get(), second_.get());
  EXPECT_EQ(resource->GetTexture(0), second_.get());
  EXPECT_EQ(resource->GetMaterialTexture(0), second_.get());
  EXPECT_TRUE(model.UsesTexture(second_.get()));
  EXPECT_FALSE(model.UsesTexture(first_.get()));
}

TEST_F(VekModelTest, MaterialOperationsAsATable) {
  struct Case {
    const char* name;
    void (*apply)(VekModel&);
    std::uint8_t flags, blend, cull;
  };
  constexpr std::uint8_t kTest = VfxDrawStateRecord::kAlphaTest;
  const Case cases[] = {
      {"blend 0 changes nothing", [](VekModel& m) { m.SetBlendMode(0); }, kTest, 1, 0},
      {"blend 8 clears the alpha test", [](VekModel& m) { m.SetBlendMode(8); }, 0, 8, 0},
      {"blend 2 keeps it", [](VekModel& m) { m.SetBlendMode(2); }, kTest, 2, 0},
      {"cull", [](VekModel& m) { m.SetCullMode(2); }, kTest, 1, 2},
      {"flag bit 3", [](VekModel& m) { m.SetMaterialFlagBit3(true); }, kTest | 0x08, 1, 0},
      {"flag bit 7 on and off",
       [](VekModel& m) {
         m.SetMaterialFlagBit7(true);
         m.SetMaterialFlagBit7(false);
       },
       kTest, 1, 0},
      {"reset undoes",
       [](VekModel& m) {
         m.SetBlendMode(8);
         m.SetCullMode(1);
         m.ResetMaterials();
       },
       kTest, 1, 0},
  };
  const ModelDescription data = TwoMaterials();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VekModel model;
    ASSERT_TRUE(model.Load(Describe(data, {first_.get(), second_.get()})));
    c.apply(model);
    ASSERT_EQ(model.GetMaterialCount(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
      const VfxDrawStateRecord* state = model.GetMaterialDrawState(i);
      ASSERT_NE(state, nullptr);
      EXPECT_EQ(state->flags, c.flags);
      EXPECT_EQ(state->blendMode, c.blend);
      EXPECT_EQ(state->cullMode, c.cull);
    }
    EXPECT_EQ(model.GetMaterialDrawState(2), nullptr);
    EXPECT_EQ(model.GetVertexElementCount(1), 3u);
    EXPECT_EQ(model.GetVertexElementCount(2), 0u);
    EXPECT_FALSE(model.HasMaterialOverrides());
  }
}

// A model without materials writes no shader constant.
TEST_F(VekModelTest, AModelWithoutMaterialsWritesNoConstants) {
  ModelDescription data = MakeQuadModel();
  data.materials.clear();
  Draw::ShaderParameterRegistry& registry = Draw::ShaderParameterRegistry::Instance();
  Draw::ShaderManager shaders;  // registers the parameters
  VekModel model;
  ASSERT_TRUE(model.Load(Describe(data, {})));
  const std::uint32_t before = registry.GetWriteCount();
  const float colour[4] = {1, 0, 0, 1};
  model.SetControlColor(colour);
  model.SetTextureMatrices(Draw::IdentityMatrix());
  model.SetDepthOffsetMatrix(Draw::IdentityMatrix());
  EXPECT_EQ(registry.GetWriteCount(), before);
  ModelDescription textured = TwoMaterials();
  ASSERT_TRUE(model.Load(Describe(textured, {first_.get(), second_.get()})));
  model.SetControlColor(colour);
  EXPECT_EQ(registry.GetVector("controlColor")[0], 1.0f);
  EXPECT_EQ(registry.GetVector("controlColor")[1], 0.0f);
  registry.Clear();
}

// Texture coordinates = the position projected by a . b mapped to 0 .. 1,
// pushed along the normal through a times the scale: against the same
// computation in double precision from the description.
TEST_F(VekModelTest, ProjectedTexCoordsFollowTheProjection) {
  const ModelDescription data = MakeCubeModel();
  VekModel model;
  ASSERT_TRUE(model.Load(Describe(data, {first_.get()})));
  Math::Matrix a, b;
  a.SetRotation(Math::Vector{0.3f, -0.4f, 0.2f, 0.0f});
  b.SetPerspective(1.1f, 1.3f, 0.5f, 20.0f);
  b.m[3][2] += 0.7f;
  b.m[3][3] = 4.0f;  // keeps w away from 0
  const float scale = 0.25f;
  model.ProjectTexCoords(a, b, scale);
  P::IDirect3DVertexBuffer9* buffer = model.GetModelResource()->GetVertexBuffer();
  ASSERT_NE(buffer, nullptr);
  void* locked = nullptr;
  const auto bytes = static_cast<P::UINT>(data.vertices.size() * sizeof(ModelVertex));
  ASSERT_EQ(buffer->Lock(0, bytes, &locked, 0), P::S_OK);
  const auto* vertices = static_cast<const ModelVertex*>(locked);
  for (std::size_t i = 0; i < data.vertices.size(); ++i) {
    const ModelVertex& v = data.vertices[i];
    double ab[4][4] = {};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) ab[r][c] += double(a.m[r][k]) * double(b.m[k][c]);
    const double p[4] = {v.x, v.y, v.z, 1.0};
    double q[4] = {};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) q[c] += p[r] * ab[r][c];
    double n[2] = {};
    for (int c = 0; c < 2; ++c) n[c] = v.nx * a.m[0][c] + v.ny * a.m[1][c] + v.nz * a.m[2][c];
    EXPECT_NEAR(vertices[i].u, q[0] / q[3] * 0.5 + 0.5 + n[0] * scale, 1e-5) << i;
    EXPECT_NEAR(vertices[i].v, q[1] / q[3] * 0.5 + 0.5 + n[1] * scale, 1e-5) << i;
    EXPECT_EQ(vertices[i].x, v.x);
  }
  buffer->Unlock();
}

// Cloned vertex buffers are the caller's own copies: as loaded, and
// independent of the model and of each other; the element table names the
// position and the two elements the texture projection reads and writes.
TEST_F(VekModelTest, VertexBufferClonesAreIndependentCopies) {
  const ModelDescription data = MakeCubeModel();
  VekModel model;
  ASSERT_TRUE(model.Load(Describe(data, {first_.get()})));
  std::vector<std::unique_ptr<VfxVertexBuffer>> clones;
  ASSERT_EQ(model.CloneVertexBuffers(clones), 1u);
  ASSERT_EQ(model.CloneVertexBuffers(clones), 1u);
  ASSERT_EQ(clones.size(), 2u);
  ASSERT_EQ(clones[0]->GetVertices().size(), data.vertices.size());
  for (std::size_t i = 0; i < data.vertices.size(); ++i) {
    EXPECT_EQ(clones[0]->GetVertices()[i].x, data.vertices[i].x) << i;
    EXPECT_EQ(clones[0]->GetVertices()[i].v, data.vertices[i].v) << i;
  }
  clones[0]->GetVertices()[0].x = 1000.0f;
  EXPECT_EQ(clones[1]->GetVertices()[0].x, data.vertices[0].x);
  EXPECT_EQ(model.GetModelResource()->GetSourceVertices()[0].x, data.vertices[0].x);
  const auto& elements = VfxVertexBuffer::GetElements();
  EXPECT_EQ(elements[0].usage, VfxVertexBuffer::kPosition);
  EXPECT_EQ(elements[1].offset, offsetof(ModelVertex, nx));
  EXPECT_EQ(elements[2].components, 2);
  VekDummyModel placeholder;
  EXPECT_EQ(placeholder.CloneVertexBuffers(clones), 0u);
  EXPECT_EQ(clones.size(), 2u);
}

// A model with animation and instance sections owns a resource for each
// (as the section loaders index them); without the sections it has none,
// and a damaged section fails the whole load. Instance objects are the
// instance records, none beyond them.
TEST_F(VekModelTest, AnimationAndInstanceSectionsBecomeTheModelsResources) {
  namespace W = Corvane::Tools::EffectData;
  W::AnimationSection animation;
  animation.names = {"spin", "fade"};
  animation.records2 = {{7, {{{1, 2, 3, 4}, 9}}}, {8, {}}, {9, {}}};
  animation.records3 = {W::AnimationRecord3{}};
  const std::vector<std::uint8_t> animationBytes = W::WriteAnimationSection(animation, false);
  W::InstanceSection instances;
  instances.names = {{1, {"unit"}}};
  W::InstanceRecord8 record;
  record.values[0] = 2.5f;
  instances.records8 = {record, record};
  const std::vector<std::uint8_t> instanceBytes = W::WriteInstanceSection(instances, true);

  const ModelDescription data = MakeCubeModel();
  VekModel model;
  VekModelDescription description = Describe(data, {first_.get()});
  ASSERT_TRUE(model.Load(description));
  EXPECT_EQ(model.GetAnimation(), nullptr);
  EXPECT_EQ(model.GetInstanceResource(), nullptr);
  EXPECT_EQ(model.CreateInstanceObject(0), nullptr);

  description.animationSection = animationBytes.data();
  description.animationSize = animationBytes.size();
  description.instanceSection = instanceBytes.data();
  description.instanceSize = instanceBytes.size();
  ASSERT_TRUE(model.Load(description));
  const auto* loadedAnimation = static_cast<const VfxAnimationResource*>(model.GetAnimation());
  ASSERT_NE(loadedAnimation, nullptr);
  EXPECT_EQ(loadedAnimation->GetNameCount(), 2u);
  EXPECT_EQ(loadedAnimation->GetTrackCount(), 3u);
  EXPECT_EQ(loadedAnimation->GetChannelCount(), 1u);
  model.SetAnimationFrame(12.5f);
  EXPECT_EQ(loadedAnimation->GetFrame(), 12.5f);
  const auto* loadedInstances = static_cast<const VfxModelInstanceResource*>(model.GetInstanceResource());
  ASSERT_NE(loadedInstances, nullptr);
  EXPECT_EQ(loadedInstances->GetInstanceCount(), 2u);
  // The byte-reversed section reads in this machine's order.
  const auto* object = static_cast<const std::uint8_t*>(model.CreateInstanceObject(1));
  ASSERT_NE(object, nullptr);
  float first = 0.0f;
  std::memcpy(&first, object, sizeof first);
  EXPECT_EQ(first, 2.5f);
  EXPECT_EQ(model.CreateInstanceObject(2), nullptr);
  EXPECT_EQ(model.CreateInstanceObject(-1), nullptr);

  const struct {
    const char* name;
    bool animationDamaged;
  } damaged[] = {{"animation cut short", true}, {"instances cut short", false}};
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    VekModelDescription broken = description;
    if (c.animationDamaged)
      broken.animationSize = 20;
    else
      broken.instanceSize = instanceBytes.size() - 7;
    EXPECT_FALSE(model.Load(broken));
    EXPECT_EQ(model.GetModelResource(), nullptr);
    EXPECT_EQ(model.GetAnimation(), nullptr);
    EXPECT_EQ(model.GetInstanceResource(), nullptr);
  }
}

// The placeholder cube: six faces of four corners, each face's normal
// pointing out of the cube through its corners; bounds ±0.5, kind 3.
TEST_F(VekModelTest, ThePlaceholderIsAUnitCube) {
  VekDummyModel cube;
  EXPECT_EQ(cube.GetFlags() & BaseResource::kPlaceholder, BaseResource::kPlaceholder);
  EXPECT_EQ(cube.GetModelKind(), 3u);
  EXPECT_EQ(cube.GetMaterialCount(), 1u);
  Math::Vector minimum, maximum;
  cube.GetBounds(minimum, maximum);
  EXPECT_EQ(minimum.x, -0.5f);
  EXPECT_EQ(maximum.z, 0.5f);
  const auto& v = cube.GetVertices();
  for (std::size_t face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const VekDummyModel::Vertex& first = v[face * 4];
    const float normal[3] = {first.nx, first.ny, first.nz};
    EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1.0, 1e-6);
    for (std::size_t k = 0; k < 4; ++k) {
      const VekDummyModel::Vertex& c = v[face * 4 + k];
      // Every corner lies on the face plane: position . normal = 0.5.
      EXPECT_FLOAT_EQ(c.x * normal[0] + c.y * normal[1] + c.z * normal[2], 0.5f);
      EXPECT_EQ(c.pointSize, 1.0f);
    }
  }
  cube.SetBlendMode(2);  // the placeholder stays opaque
  EXPECT_EQ(cube.GetMaterialDrawState(0)->blendMode, 8);
  cube.SetDrawTarget(device_);
  cube.Draw();
}

// Sprites over a source show its model and go with it.
TEST_F(VekModelTest, SpriteSourcesDeleteTheirSprites) {
  VekDummyModel cube;
  Draw::SpriteContext context;
  auto source = std::make_unique<SpriteSource>(&cube);
  ASSERT_NE(source->GetModel(), nullptr);
  Draw::Sprite* first = Draw::Sprite::CreateSprite_Static(*source, context);
  Draw::Sprite* second = Draw::Sprite::CreateSprite_Static(*source, context);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(source->GetSprites().size(), 2u);
  delete first;
  EXPECT_EQ(source->GetSprites(), std::vector<Draw::Sprite*>{second});
  context.sprite = second;
  source.reset();  // deletes the second sprite, which leaves the context
  EXPECT_EQ(context.sprite, nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
