#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "tests/src/Dw/Renderer/Materials/MaterialTestSupport.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace SC = Platform::ShaderCode;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

namespace D3D = Platform::D3D9;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using M = R::Material;

// Direct3D values the device sees.
constexpr D3D::DWORD kCullNone = 1, kCullCW = 2;
constexpr D3D::DWORD kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
constexpr D3D::DWORD kOpAdd = 1, kOpRevSubtract = 3;
constexpr D3D::DWORD kCmpGreater = 5;
constexpr auto kBlendOp = static_cast<D3D::D3DRENDERSTATETYPE>(171);
constexpr auto kPointSize = static_cast<D3D::D3DRENDERSTATETYPE>(154);
constexpr D3D::DWORD kA2M1 = 'A' | ('2' << 8) | ('M' << 16) | (static_cast<D3D::DWORD>('1') << 24);
constexpr D3D::DWORD kA2M0 = 'A' | ('2' << 8) | ('M' << 16) | (static_cast<D3D::DWORD>('0') << 24);
constexpr auto kAdaptiveTessY = static_cast<D3D::D3DRENDERSTATETYPE>(181);
constexpr D3D::DWORD kAtoc = 'A' | ('T' << 8) | ('O' << 16) | (static_cast<D3D::DWORD>('C') << 24);

RendererData::MaterialFile Plain(std::uint16_t word, float threshold = 0.5f) {
  RendererData::MaterialFile file;
  file.renderState = word;
  file.alphaTestThreshold = threshold;
  file.programs = {MaterialFixture::ProgramWith("m.vpo", {SC::Float4Constant("vtint", 30)}),
                   MaterialFixture::ProgramWith("m.fpo", {SC::Float4Constant("tint", 0)})};
  return file;
}

class MaterialTest : public MaterialFixture {
 protected:
  D3D::IDirect3DBaseTexture9* Bound(int stage) {
    return Log()->GetState().Texture(static_cast<D3D::DWORD>(stage));
  }
  static D3D::IDirect3DBaseTexture9* DeviceTexture(const R::TextureResourceNode* node) {
    return node->GetRecord()->GetTexture()->GetBaseTexture();
  }
  Held<R::TextureResourceNode> Texture(const char* name, std::uint8_t seed) {
    return Held<R::TextureResourceNode>(
        Make<R::TextureResourceNode>(R::kTypeTextureDds, name, RendererData::MakeDds(4, 4, seed)));
  }
};

TEST_F(MaterialTest, RenderStatesFollowTheWord) {
  // The vendor switch decides which render state carries alpha to coverage.
  const bool vendor = Dw::RenderInterface::GRC::IsAlphaToCoverageSupported();
  const D3D::D3DRENDERSTATETYPE coverageState = vendor ? kAdaptiveTessY : kPointSize;
  struct Case {
    const char* name;
    std::uint16_t word;
    float colourAlpha;
    D3D::DWORD cull, alphaTest, alphaRef, blend, op, src, dst, zwrite, zenable, coverage;
    bool fog, vertexLightsOnly;
  };
  const Case cases[] = {
      {"opaque, culled, depth", M::kBackFaceCulling | M::kDepthMask | M::kDepthTest, 1.0f, kCullCW, 0, 0, 0,
       kOpAdd, kBlendSrcAlpha, kBlendInvSrcAlpha, 1, 1, kA2M0, true, false},
      {"translucent", M::kBlend, 1.0f, kCullNone, 0, 0, 1, kOpAdd, kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0,
       kA2M0, true, false},
      {"alpha test 0.5", M::kAlphaTest, 1.0f, kCullNone, 1, 127, 0, kOpAdd, kBlendSrcAlpha, kBlendInvSrcAlpha,
       0, 0, kA2M0, true, false},
      {"alpha test on a fading object", M::kAlphaTest, 0.5f, kCullNone, 1, 63, 1, kOpAdd, kBlendSrcAlpha,
       kBlendInvSrcAlpha, 0, 0, kA2M0, true, false},
      {"additive wins over subtractive", M::kBlend | M::kAdditive | M::kSubtractive, 1.0f, kCullNone, 0, 0, 1,
       kOpAdd, kBlendSrcAlpha, kBlendOne, 0, 0, kA2M0, true, false},
      {"subtractive", M::kBlend | M::kSubtractive, 1.0f, kCullNone, 0, 0, 1, kOpRevSubtract, kBlendSrcAlpha,
       kBlendOne, 0, 0, kA2M0, true, false},
      {"transparency AA turns blending off", M::kBlend | M::kTransparencyAA, 1.0f, kCullNone, 1, 127, 0,
       kOpAdd, kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0, kA2M1, true, false},
      {"fog off, vertex lights only", M::kFogOff | M::kVertexLightsOnly, 1.0f, kCullNone, 0, 0, 0, kOpAdd,
       kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0, kA2M0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<R::MaterialResourceNode> node = Load(Plain(c.word));
    ASSERT_TRUE(node && node->GetMaterial());
    R::Material& material = *node->GetMaterial();
    Select(material);
    context_->colourA.w = c.colourAlpha;
    material.Apply(*context_, nullptr);
    EXPECT_EQ(State(D3D::D3DRS_CULLMODE), c.cull);
    EXPECT_EQ(State(D3D::D3DRS_ALPHATESTENABLE), c.alphaTest);
    if (c.alphaTest != 0) {
      EXPECT_EQ(State(D3D::D3DRS_ALPHAFUNC), kCmpGreater);
      EXPECT_EQ(State(D3D::D3DRS_ALPHAREF), c.alphaRef);
    }
    EXPECT_EQ(State(D3D::D3DRS_ALPHABLENDENABLE), c.blend);
    const bool coverageOn = c.coverage == kA2M1;
    EXPECT_EQ(State(coverageState), vendor ? (coverageOn ? kAtoc : 0u) : c.coverage);
    if (c.coverage != kA2M1) {
      EXPECT_EQ(State(kBlendOp), c.op);
      EXPECT_EQ(State(D3D::D3DRS_SRCBLEND), c.src);
      EXPECT_EQ(State(D3D::D3DRS_DESTBLEND), c.dst);
    }
    EXPECT_EQ(State(D3D::D3DRS_ZWRITEENABLE), c.zwrite);
    EXPECT_EQ(State(D3D::D3DRS_ZENABLE), c.zenable);
    EXPECT_EQ(context_->fogReceive != 0, c.fog);
    EXPECT_EQ(context_->vertexLightsOnly != 0, c.vertexLightsOnly);
    // The programs of the draw are bound afterwards.
    EXPECT_EQ(Log()->GetState().pixelShader,
              material.GetShaderSet()->pixel[0].program->GetShader()->GetShader());
    EXPECT_EQ(Log()->GetState().vertexShader,
              material.GetShaderSet()->vertex[0].program->GetShader()->GetShader());
  }
}

TEST_F(MaterialTest, TheMemoSkipsRenderStatesUntilItIsReset) {
  Held<R::MaterialResourceNode> node = Load(Plain(M::kBackFaceCulling | M::kDepthTest));
  R::Material& material = *node->GetMaterial();
  Select(material);
  material.Apply(*context_, nullptr);
  EXPECT_EQ(State(D3D::D3DRS_CULLMODE), kCullCW);
  // Someone changes the cull mode behind the renderer's back.
  Dw::RenderInterface::GRC::SetCullMode(0);
  material.Apply(*context_, nullptr);
  EXPECT_EQ(State(D3D::D3DRS_CULLMODE), kCullNone) << "the same material twice sends its states once";
  R::Material::ResetCurrentMaterial();
  EXPECT_TRUE(R::GetCurrentDrawState().shadowStateDirty);
  EXPECT_TRUE(R::GetCurrentDrawState().texturesChanged);
  material.Apply(*context_, nullptr);
  EXPECT_EQ(State(D3D::D3DRS_CULLMODE), kCullCW);
  EXPECT_EQ(R::GetCurrentDrawState().currentMaterial, &material);
}

RendererData::Sampler SamplerFor(const std::string& name, const std::string& texture,
                                 std::uint8_t flags = 0) {
  RendererData::Sampler s;
  s.name = name;
  s.textureName = texture;
  s.flags = flags;
  s.withReferences = false;
  return s;
}

TEST_F(MaterialTest, TexturesBindAtTheirSamplersStages) {
  RendererData::MaterialFile file = Plain(0);
  file.programs[1] = ProgramWith(
      "m.fpo", {SC::Float4Constant("tint", 0), RendererData::SamplerConstant("diffuseMap", 0),
                RendererData::SamplerConstant("normalMap", 3), RendererData::SamplerConstant("goneMap", 5)});
  RendererData::Sampler normal = SamplerFor("normalMap", "wall_n.txb", 0x20);
  normal.settings[0] = 1;  // linear
  normal.alias = "Global01Texture";
  file.samplers = {SamplerFor("diffuseMap", "Brick.dds"), normal, SamplerFor("detailMap", "brick"),
                   SamplerFor("goneMap", "nothing")};
  Held<R::MaterialResourceNode> node = Load(file);
  ASSERT_TRUE(node && node->GetMaterial());
  Held<R::TextureResourceNode> brick = Texture("BRICK.dds", 1);
  Held<R::TextureResourceNode> substitute = Texture("c001f000f_Y.dds", 2);
  ASSERT_TRUE(brick && substitute);
  const R::TextureList list = {{{}, 0, {}, 0, substitute.Get()}, {{}, 0, {}, 0, brick.Get()}};

  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), list);
  ASSERT_EQ(instance.GetTextureCount(), 4u);
  EXPECT_EQ(instance.GetTextures()[0], brick->GetRecord()) << "names match up to the dot, without case";
  EXPECT_EQ(instance.GetTextures()[1], substitute->GetRecord()) << "the alias names a substitute";
  EXPECT_EQ(instance.GetTextures()[2], brick->GetRecord());
  EXPECT_EQ(instance.GetTextures()[3], nullptr);

  R::Material& material = *node->GetMaterial();
  Select(material);
  ClearCalls();
  instance.Apply(*context_);
  EXPECT_EQ(material.GetSamplerStage(0), 0);
  EXPECT_EQ(material.GetSamplerStage(1), 3);
  EXPECT_EQ(material.GetSamplerStage(2), M::kNoStage) << "the program has no detailMap";
  EXPECT_EQ(material.GetSampler(2)[1], 0);
  EXPECT_EQ(material.GetSamplerStage(3), 5);
  EXPECT_EQ(Bound(0), DeviceTexture(brick.Get()));
  EXPECT_EQ(Bound(3), DeviceTexture(substitute.Get()));
  EXPECT_EQ(Bound(5), Dw::RenderInterface::GRC::GetDefaultWhiteTexture()->GetBaseTexture())
      << "a sampler without texture binds the default texture";
  int textureCalls = 0;
  for (const LoggedCall& c : Calls(Method::SetTexture)) {
    EXPECT_NE(c.first, 1) << "nothing but the three resolved stages";
    EXPECT_NE(c.first, 2);
    ++textureCalls;
  }
  EXPECT_EQ(textureCalls, 3);
  // The state block's hash was stored at set-up.
  EXPECT_EQ(R::LoadLittleEndian32(material.GetSampler(1) + 24), M::HashSamplerName("normalMap"));
}

TEST_F(MaterialTest, TexturesMatchByIdsWithAFallbackForAMissingFirstId) {
  RendererData::MaterialFile file = Plain(0);
  RendererData::Sampler both = SamplerFor("a", "x");
  both.withReferences = true;
  both.idA = SG::ResourceUid::FromText("pack");
  both.wordA = 7;
  both.idB = SG::ResourceUid::FromText("tex");
  both.wordB = 9;
  RendererData::Sampler onlyA = both;
  onlyA.name = "b";
  onlyA.idB = SG::ResourceUid{};
  RendererData::Sampler fallback = both;
  fallback.name = "c";
  fallback.idB = SG::ResourceUid::FromText("other");
  file.samplers = {both, onlyA, fallback};
  Held<R::MaterialResourceNode> node = Load(file);
  Held<R::TextureResourceNode> first = Texture("one.dds", 1);
  Held<R::TextureResourceNode> second = Texture("two.dds", 2);
  Held<R::TextureResourceNode> nullFirst = Texture("three.dds", 3);
  const SG::ResourceUid pack = SG::ResourceUid::FromText("pack");
  const R::TextureList list = {{SG::ResourceUid::FromText("zzz"), 9, pack, 7, first.Get()},
                               {SG::ResourceUid::FromText("tex"), 9, pack, 7, second.Get()},
                               {SG::ResourceUid{}, 0, pack, 7, nullFirst.Get()}};
  std::vector<R::TextureRecord*> textures(3, nullptr);
  node->GetMaterial()->SetUp(list, textures.data());
  EXPECT_EQ(textures[0], second->GetRecord()) << "both ids and words match";
  EXPECT_EQ(textures[1], first->GetRecord()) << "without id B the first entry with id A matches";
  EXPECT_EQ(textures[2], nullFirst->GetRecord()) << "no entry has id B: the one with a null first id";
}

TEST_F(MaterialTest, SortingExchangesTexturesOfSamplersWithTheSameTextureName) {
  RendererData::MaterialFile file = Plain(0);
  file.samplers = {SamplerFor("a", "same"), SamplerFor("b", "other"), SamplerFor("c", "same")};
  Held<R::MaterialResourceNode> node = Load(file);
  R::TextureRecord* a = reinterpret_cast<R::TextureRecord*>(0x10);
  R::TextureRecord* b = reinterpret_cast<R::TextureRecord*>(0x20);
  R::TextureRecord* c = reinterpret_cast<R::TextureRecord*>(0x30);
  std::vector<R::TextureRecord*> textures = {a, b, c};
  node->GetMaterial()->SortSamplers(textures.data());
  EXPECT_EQ(textures, (std::vector<R::TextureRecord*>{c, b, a}));
}

TEST_F(MaterialTest, TheDepthAlphaSamplerFeedsDepthPasses) {
  RendererData::MaterialFile file = Plain(M::kAlphaTest | M::kBackFaceCulling);
  file.programs[1] = ProgramWith("m.fpo", {RendererData::SamplerConstant("alphaMap", 2)});
  RendererData::Sampler alpha = SamplerFor("alphaMap", "leaf", 0x40);
  alpha.depthChannel = 3;
  alpha.depthValue = 77;
  file.samplers = {SamplerFor("colourMap", "leaf"), alpha};
  Held<R::MaterialResourceNode> node = Load(file);
  Held<R::TextureResourceNode> leaf = Texture("leaf.dds", 4);
  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {{{}, 0, {}, 0, leaf.Get()}});
  R::Material& material = *node->GetMaterial();
  EXPECT_EQ(material.GetDepthAlphaIndex(), 1);
  Select(material);
  instance.ApplyDepth(*context_);
  EXPECT_EQ(context_->depthAlpha, 1);
  EXPECT_EQ(context_->depthAlphaChannel, 3);
  EXPECT_EQ(context_->depthAlphaValue, 77);
  EXPECT_EQ(Bound(0), DeviceTexture(leaf.Get()));
  EXPECT_EQ(State(D3D::D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(State(D3D::D3DRS_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(State(D3D::D3DRS_CULLMODE), kCullCW);
  EXPECT_EQ(context_->fogReceive, 0);

  Held<R::MaterialResourceNode> plain = Load(Plain(M::kBlend));
  R::MaterialInstanceNode other;
  other.Init(plain.Get(), {});
  Select(*plain->GetMaterial());
  other.ApplyDepth(*context_);
  EXPECT_EQ(context_->depthAlpha, 0);
  EXPECT_EQ(Bound(0), Dw::RenderInterface::GRC::GetDefaultWhiteTexture()->GetBaseTexture());
  EXPECT_EQ(State(D3D::D3DRS_ALPHATESTENABLE), 0u);
}

TEST_F(MaterialTest, CubeMapSamplersTakeTheEnvironmentsCubeMaps) {
  RendererData::MaterialFile file = Plain(0);
  file.programs[1] = ProgramWith(
      "m.fpo", {RendererData::SamplerConstant("envA", 1), RendererData::SamplerConstant("envB", 2),
                RendererData::SamplerConstant("envC", 4)});
  RendererData::Sampler a = SamplerFor("envA", "cube", 0x80);
  a.cubeSlot = 3;
  RendererData::Sampler b = SamplerFor("envB", "cube", 0x80);
  b.cubeSlot = 4;
  RendererData::Sampler c = SamplerFor("envC", "cube", 0x80);
  c.cubeSlot = 40;
  file.samplers = {a, b, c};
  Held<R::MaterialResourceNode> node = Load(file);
  Held<R::TextureResourceNode> cube = Texture("sky.dds", 5);
  R::DrawEnv environment(false);
  environment.SetCubeMap(3, cube.Get());
  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  Select(*node->GetMaterial());

  instance.Apply(*context_);
  EXPECT_FALSE(Touched(Method::SetTexture, 1)) << "without a draw environment cube-map samplers stay unbound";

  R::Material::ResetCurrentMaterial();
  context_->drawEnv = &environment;
  ClearCalls();
  instance.Apply(*context_);
  EXPECT_EQ(Bound(1), DeviceTexture(cube.Get()));
  EXPECT_EQ(Bound(2), defaults_->GetDefaultTexture(4)->GetBaseTexture())
      << "an empty slot binds the stand-in";
  EXPECT_FALSE(Touched(Method::SetTexture, 4)) << "a slot above 31 is skipped";
  EXPECT_EQ(context_->cubeMapSlot, 4);
  context_->drawEnv = nullptr;
}

TEST_F(MaterialTest, HandleCachesUploadOnlyTheConstantsTheirProgramsHave) {
  RendererData::MaterialFile file = Plain(0);
  file.programs = {ProgramWith("m.vpo", {SC::Float4Constant("vtint", 30)}, 1),
                   ProgramWith("n.vpo", {SC::Float4Constant("vtint", 40)}, 2),
                   ProgramWith("m.fpo", {SC::Float4Constant("tint", 0), SC::Float4Constant("glow", 3)}, 3)};
  file.parameters = {Parameter("vtint", 0, 1, 2, 3, 4), Parameter("tint", 1, 5, 6, 7, 8),
                     Parameter("missing", 1, 9, 9, 9, 9), Parameter("glow", 1, 10, 11, 12, 13),
                     Parameter("note", 2, 14)};
  Held<R::MaterialResourceNode> node = Load(file);
  ASSERT_TRUE(node && node->GetMaterial());
  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  ASSERT_EQ(instance.GetVertexCaches().size(), 2u);
  ASSERT_EQ(instance.GetPixelCaches().size(), 1u);
  const std::vector<std::int32_t>& pixelHandles = instance.GetPixelCaches()[0]->GetHandles();
  ASSERT_EQ(pixelHandles.size(), 5u);
  EXPECT_EQ(pixelHandles[0], -1) << "a vertex parameter";
  EXPECT_GT(pixelHandles[1], 0);
  EXPECT_EQ(pixelHandles[2], 0) << "absent from the program";
  EXPECT_GT(pixelHandles[3], 0);
  EXPECT_EQ(pixelHandles[4], -1) << "kind 2 is no constant";

  R::Material& material = *node->GetMaterial();
  Select(material, 1, 0);
  ClearCalls();
  instance.Apply(*context_);
  EXPECT_EQ(LastAt(Method::SetVertexShaderConstantF, 40), (std::vector<float>{1, 2, 3, 4}))
      << "the selected program's cache";
  EXPECT_FALSE(Touched(Method::SetVertexShaderConstantF, 30));
  EXPECT_EQ(LastAt(Method::SetPixelShaderConstantF, 0), (std::vector<float>{5, 6, 7, 8}));
  EXPECT_EQ(LastAt(Method::SetPixelShaderConstantF, 3), (std::vector<float>{10, 11, 12, 13}));
  EXPECT_EQ(Calls(Method::SetPixelShaderConstantF).size(), 2u) << "handle 0 is never uploaded";

  // A draw whose vertex program matches no cache uploads no vertex constants.
  Held<R::MaterialResourceNode> otherNode = Load(Plain(0));
  Select(material, 0, 0);
  context_->selectedVertexShader = otherNode->GetMaterial()->GetShaderSet()->vertex[0].program;
  ClearCalls();
  instance.Apply(*context_);
  EXPECT_TRUE(Calls(Method::SetVertexShaderConstantF).empty());
}

TEST_F(MaterialTest, VerticalFogComesFromTheEnvironmentOnlyWithItsRange) {
  struct Case {
    const char* name;
    bool withRange;
    bool fogOn;
    bool copied;
  };
  const Case cases[] = {{"range and fog", true, true, true},
                        {"fog off for the drawable", true, false, false},
                        {"no range parameter", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RendererData::MaterialFile file = Plain(0);
    file.programs[1] =
        ProgramWith("m.fpo", {SC::Float4Constant("vfogRange", 1), SC::Float4Constant("vfogTopColor", 2)});
    file.parameters = {Parameter("vfogTopColor", 1, 0.5f)};
    if (c.withRange) file.parameters.push_back(Parameter("vfogRange", 1, 0.25f));
    Held<R::MaterialResourceNode> node = Load(file);
    R::MaterialInstanceNode instance;
    instance.Init(node.Get(), {});
    R::DrawEnv environment(false);
    environment.SetVerticalFogRange(YORB::Ulka::Engine::Math::Vector{1, 2, 3, 4});
    environment.SetVerticalFogTopColor(YORB::Ulka::Engine::Math::Vector{5, 6, 7, 8});
    context_->drawEnv = &environment;
    context_->verticalFog = c.fogOn ? 1 : 0;
    Select(*node->GetMaterial());
    ClearCalls();
    instance.Apply(*context_);
    const D3D::DeviceState device = Log()->GetState();
    const float* reg = device.pixelFloat[2];
    EXPECT_EQ(std::vector<float>(reg, reg + 4),
              c.copied ? (std::vector<float>{5, 6, 7, 8}) : (std::vector<float>{0.5f, 0, 0, 0}));
    context_->drawEnv = nullptr;
  }
}

TEST_F(MaterialTest, FloatAttributesPickTheirComponentByTheLastLetter) {
  RendererData::MaterialFile file = Plain(0);
  file.parameters = {Parameter("tint", 1, 1, 2, 3, 4), Parameter("tintR", 1, 5, 6, 7, 8),
                     Parameter("note", 2, 9)};
  Held<R::MaterialResourceNode> node = Load(file);
  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  struct Case {
    const char* name;
    bool accepted;
    int parameter;
    int component;
  };
  const Case cases[] = {{"tintG", true, 0, 1},   {"tint", true, 0, 0},    {"tintW", true, 0, 3},
                        {"tintg", false, -1, 0}, {"tintRR", true, 1, 0},  {"tintR", true, 0, 0},
                        {"note", false, -1, 0},  {"noteX", false, -1, 0}, {"", false, -1, 0}};
  float value = 100.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(instance.SetFloatAttribute(c.name, value), c.accepted);
    if (c.accepted) {
      bool found = false;
      for (const R::ParameterOverride& o : instance.GetOverrides()) {
        if (o.index == c.parameter) {
          EXPECT_EQ(o.values[c.component], value);
          found = true;
        }
      }
      EXPECT_TRUE(found);
    }
    value += 1.0f;
  }
  EXPECT_FALSE(instance.SetFloatAttribute(std::string(64, 't').c_str(), 1.0f))
      << "64 characters are too many";
  ASSERT_EQ(instance.GetOverrides().size(), 2u);
  // The override starts from the material's values; the material is untouched.
  EXPECT_EQ(instance.GetOverrides()[1].values[1], 6.0f);
  float first = 0;
  EXPECT_TRUE(instance.GetFloatAttribute("tint", &first));
  EXPECT_EQ(first, 1.0f);
  EXPECT_FALSE(instance.GetFloatAttribute("tintG", &first));
  float* address = nullptr;
  EXPECT_TRUE(instance.GetVectorAddress("note", &address));
  EXPECT_NE(address, nullptr) << "address look-ups answer any kind";
}

TEST_F(MaterialTest, OverridesUploadAfterTheMaterialAndClearTheMemo) {
  RendererData::MaterialFile file = Plain(0);
  file.programs = {ProgramWith("m.vpo", {SC::Float4Constant("wave", 12)}),
                   ProgramWith("m.fpo", {SC::Float4Constant("tint", 4)})};
  file.parameters = {Parameter("tint", 1, 1, 1, 1, 1), Parameter("wave", 0, 2, 2, 2, 2)};
  Held<R::MaterialResourceNode> node = Load(file);
  R::MaterialInstanceNode plain;
  plain.Init(node.Get(), {});
  Select(*node->GetMaterial());
  plain.Apply(*context_);
  EXPECT_EQ(R::GetCurrentDrawState().currentMaterial, node->GetMaterial()) << "no overrides: the memo stays";

  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  ASSERT_TRUE(instance.SetFloatAttribute("tintB", 0.25f));
  ASSERT_TRUE(instance.SetFloatAttribute("waveX", 3.0f));
  ClearCalls();
  instance.Apply(*context_);
  const std::vector<LoggedCall> pixel = Calls(Method::SetPixelShaderConstantF);
  ASSERT_FALSE(pixel.empty());
  EXPECT_EQ(pixel.back().first, 4);
  EXPECT_EQ(pixel.back().values, (std::vector<float>{1, 1, 0.25f, 1}));
  EXPECT_EQ(LastAt(Method::SetVertexShaderConstantF, 12), (std::vector<float>{3, 2, 2, 2}));
  EXPECT_EQ(R::GetCurrentDrawState().currentMaterial, nullptr);
  EXPECT_EQ(node->GetMaterial()->GetParameterValue(0)[2], 1.0f) << "the shared material keeps its value";
  // The instance's overrides are what the drivers read.
  EXPECT_EQ(context_->currentOverrides, &instance.GetOverrides());
}

TEST_F(MaterialTest, RenderStateParametersSetBitsByNameFragments) {
  struct Case {
    const char* name;
    float value;
    std::uint16_t before, after;
  };
  const Case cases[] = {{"xisEnabledBlendy", 1.0f, 0, M::kBlend},
                        {"isEnabledBlend", -0.0f, M::kBlend, 0},
                        {"isEnabledAlphaTest", 2.0f, 0, M::kAlphaTest},
                        {"isEnabledTransparencyAA", 1.0f, 0, M::kTransparencyAA},
                        {"isEnabledBackFaceCulling", 1.0f, 0, M::kBackFaceCulling},
                        {"isEnabledDepthMask", 0.0f, M::kDepthMask | M::kBlend, M::kBlend},
                        {"isEnabledZSort", 1.0f, 0, M::kZSort},
                        {"isEnabledDepthTest", 1.0f, 0, M::kDepthTest},
                        {"somethingElse", 1.0f, M::kBlend, M::kBlend}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<R::MaterialResourceNode> node = Load(Plain(c.before));
    node->GetMaterial()->SetRenderStateParameter(c.name, c.value);
    EXPECT_EQ(node->GetMaterial()->GetRenderState(), c.after);
  }
  Held<R::MaterialResourceNode> node = Load(Plain(0, 0.5f));
  node->GetMaterial()->SetRenderStateParameter("alphaTestThreshold", 0.75f);
  EXPECT_EQ(node->GetMaterial()->GetAlphaTestThreshold(), 0.75f);
}

TEST_F(MaterialTest, ParametersAreFoundByExactNameAndKind) {
  RendererData::MaterialFile file = Plain(0);
  file.parameters = {Parameter("tint", 1, 1, 2, 3, 4), Parameter("note", 2, 5), Parameter("wave", 0, 6)};
  Held<R::MaterialResourceNode> node = Load(file);
  R::Material& material = *node->GetMaterial();
  EXPECT_EQ(material.FindParameterIndex("note"), 1);
  EXPECT_EQ(material.FindParameterIndex("tin"), -1);
  EXPECT_EQ(material.GetParameter("note"), nullptr) << "kind 2 is invisible";
  EXPECT_EQ(material.GetParameterByIndex(1), nullptr);
  ASSERT_NE(material.GetParameter("wave"), nullptr);
  EXPECT_EQ(material.GetParameter("wave")[0], M::kVertexConstant);
  const float values[2] = {9, 8};
  material.SetParameterValues("tint", values, 2);
  EXPECT_EQ(material.GetParameterValue(0)[0], 9.0f);
  EXPECT_EQ(material.GetParameterValue(0)[1], 8.0f);
  EXPECT_EQ(material.GetParameterValue(0)[2], 3.0f);
  material.SetParameterValues("note", values, 1);
  EXPECT_EQ(material.GetParameterValue(1)[0], 5.0f);
  EXPECT_STREQ(material.GetParameterName(2), "wave");
}

TEST_F(MaterialTest, IdsWrapAndSkipTheZeroCounter) {
  std::uint32_t& counter = R::MaterialIdCounter();
  const std::uint32_t saved = counter;
  counter = 0xFFFFFFFFu;
  Held<R::MaterialResourceNode> a = Load(Plain(0));
  Held<R::MaterialResourceNode> b = Load(Plain(0));
  EXPECT_EQ(a->GetMaterial()->GetId(), 0);
  EXPECT_EQ(b->GetMaterial()->GetId(), 2);
  counter = 0x1FFFF;
  Held<R::MaterialResourceNode> c = Load(Plain(0));
  EXPECT_EQ(c->GetMaterial()->GetId(), 0) << "ids repeat after 65536 materials";
  counter = saved;
}

TEST_F(MaterialTest, AMaterialWithoutSamplersLeavesTheTextureStagesAlone) {
  Held<R::MaterialResourceNode> node = Load(Plain(M::kDepthTest));
  R::MaterialInstanceNode instance;
  instance.Init(node.Get(), {});
  Select(*node->GetMaterial());
  ClearCalls();
  instance.Apply(*context_);
  EXPECT_TRUE(Calls(Method::SetTexture).empty());
  EXPECT_EQ(instance.GetTextureCount(), 0u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
