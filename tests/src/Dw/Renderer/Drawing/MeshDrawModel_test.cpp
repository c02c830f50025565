#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingResources.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/Instancing.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Drawing/TagInstancing.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/StandardShaderDrivers.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;
namespace D3D = Platform::D3D9;
namespace M = YORB::Ulka::Engine::Math;
namespace IC = R::InstanceCreator;
namespace SD = R::shaderDriver;

const SG::ResourceUid kSkin = SG::ResourceUid::FromText("skin");
const SG::ResourceUid kCloth = SG::ResourceUid::FromText("cloth");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");

// The model's two point lights, every value distinct; the key light comes
// first in the draw (lower priority value).
RendererData::Light KeyLight() {
  RendererData::Light key;
  key.name = "key";
  key.type = 3;  // point
  const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  std::memcpy(key.color, colour, sizeof(colour));
  key.intensity = 2.0f;
  key.decayRate = 0.75f;
  key.minimumDistance = 0.125f;
  key.priority = 0;
  return key;
}
RendererData::Light FillLight() {
  RendererData::Light fill;
  fill.name = "fill";
  fill.type = 3;
  const float colour[4] = {0.25f, 0.5f, 1.0f, 0.5f};
  std::memcpy(fill.color, colour, sizeof(colour));
  fill.intensity = 0.5f;
  fill.decayRate = 2.0f;
  fill.minimumDistance = 0.5f;
  fill.priority = 1;
  return fill;
}
// Where the skeleton puts the two light joints (children of "Root" at the origin).
constexpr float kKeyAt[3] = {2.0f, 1.0f, -3.0f};
constexpr float kFillAt[3] = {-1.0f, 4.0f, 0.5f};

// A skinned quad of two bones ("Root", "Arm") with float positions, and a
// second mesh with four mime keys.
RendererData::ModelFile SkinnedModel() {
  RendererData::Mesh body;
  body.name = "body";
  body.indices = {0, 1, 2, 2, 1, 3};
  body.vertexCount = 4;
  body.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(
      {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  body.envelopes = {Bytes{0, 2, 'R', 'o', 'o', 't', 0}, Bytes{0, 2, 'A', 'r', 'm', 0}};
  body.materialId = kSkin;
  body.materialType = kSdrb;
  body.minimum[0] = body.minimum[1] = -1;
  body.maximum[0] = body.maximum[1] = 1;
  RendererData::Mesh flag = body;
  flag.name = "flag";
  flag.materialId = kCloth;
  flag.envelopes.clear();
  flag.mimeKeys.clear();
  for (float lift : {0.0f, 1.0f, 2.0f, 3.0f}) {
    flag.mimeKeys.push_back(RendererData::FloatPositionsAndNormals(
        {0, 0, lift, 1, 0, lift, 0, 1, lift, 1, 1, lift}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
  }
  RendererData::Model model;
  model.name = "hero";
  model.meshes = {body, flag};
  model.minimum[0] = model.minimum[1] = -1;
  model.maximum[0] = model.maximum[1] = 1;
  RendererData::ModelFile file;
  file.version = 16;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = "hero0";
  instance.lightCount = 2;
  instance.lights[0] = 0;
  instance.lights[1] = 1;
  file.instances = {instance};
  file.lights = {KeyLight(), FillLight()};
  return file;
}

// A vertex program and two pixel programs: one for no light, one that
// needs two point lights per pixel (thermometer 0x30 of required0). The
// lit program takes its lights in the unified layout ("lightColors[i]" ...)
// or the split one ("PointLightColors[i]" ...), at the same registers, and
// samples a colour map at stage 0 and a normal map at stage 3.
constexpr std::uint16_t kLightColours = 1, kLightPositions = 5, kLightParams = 9, kLightCount = 13;
// Where a program that asks for it takes the draw's modulate colour.
constexpr std::uint16_t kModulate = 14;
constexpr D3D::DWORD kColourStage = 0, kNormalStage = 3;
RendererData::Sampler SamplerFor(const char* name, const char* texture) {
  RendererData::Sampler s;
  s.name = name;
  s.textureName = texture;
  s.withReferences = false;
  return s;
}
RendererData::MaterialFile TwoLightMaterial(bool unified, const char* colourMap, bool modulate = false) {
  namespace SC = Platform::ShaderCode;
  RendererData::MaterialFile file;
  file.renderState = R::Material::kDepthMask | R::Material::kDepthTest | R::Material::kBackFaceCulling;
  RendererData::Program vertex;
  vertex.name = "skin.vpo";
  vertex.identity.bytes[0] = 1;
  vertex.byteCode = RendererData::AssembleProgram(true, {"World"});
  vertex.caps = {0, 0, 0, 1};
  RendererData::Program unlit;
  unlit.name = "unlit.fpo";
  unlit.identity.bytes[0] = 2;
  unlit.byteCode = RendererData::AssembleProgram(false, {"Unlit"});
  unlit.caps = {0, 0, 0, 1};
  RendererData::Program twoPoints = unlit;
  twoPoints.name = "two_points.fpo";
  twoPoints.identity.bytes[0] = 3;
  std::vector<SC::Constant> constants = {SC::Float4Constant("latitudeParam", 0)};
  if (unified) {
    constants.push_back(SC::Float4Constant("lightColors", kLightColours, 4));
    constants.push_back(SC::Float4Constant("lightPositions", kLightPositions, 4));
    constants.push_back(SC::Float4Constant("lightParams", kLightParams, 4));
    constants.push_back(SC::Float4Constant("lightCount", kLightCount));
  } else {
    constants.push_back(SC::Float4Constant("PointLightColors", kLightColours, 4));
    constants.push_back(SC::Float4Constant("PointLightPositions", kLightPositions, 4));
    constants.push_back(SC::Float4Constant("PointLightParams", kLightParams, 4));
  }
  if (modulate) constants.push_back(SC::Float4Constant("modulateColor", kModulate));
  constants.push_back(RendererData::SamplerConstant("colourMap", kColourStage));
  constants.push_back(RendererData::SamplerConstant("normalMap", kNormalStage));
  twoPoints.byteCode = RendererData::AssembleProgramWith(false, constants);
  twoPoints.caps = {0x30, 0, 0, 2};
  file.programs = {vertex, unlit, twoPoints};
  file.samplers = {SamplerFor("colourMap", colourMap), SamplerFor("normalMap", "hero_n.dds")};
  return file;
}

Bytes SkeletonFile() {
  SceneGraphFiles::SkeletonFileWriter writer;
  SceneGraphFiles::SkeletonRecord root;
  root.name = "Root";
  writer.Add(root);
  SceneGraphFiles::SkeletonRecord arm;
  arm.name = "Arm";
  arm.parent = 0;
  arm.translation[1] = 2.0f;
  writer.Add(arm);
  for (std::uint32_t i = 0; i < 2; ++i) {
    SceneGraphFiles::SkeletonRecord light;
    light.name = i == 0 ? "key_light" : "fill_light";
    light.kind = "LightNode";
    light.secondValue = i;
    light.parent = 0;
    std::memcpy(light.translation, i == 0 ? kKeyAt : kFillAt, sizeof(kKeyAt));
    writer.Add(light);
  }
  return writer.Build();
}

using Vec4 = std::array<float, 4>;

// The pixel registers and the texture stages as the device held them at one draw.
struct Bound {
  std::vector<Vec4> pixel = std::vector<Vec4>(D3D::DeviceState::kFloatRegisters, Vec4{0, 0, 0, 0});
  std::map<D3D::DWORD, D3D::CallArgument> textures;  // stage -> the texture SetTexture gave it
  Vec4 Pixel(std::size_t reg) const { return pixel[reg]; }
  D3D::CallArgument Texture(D3D::DWORD stage) const {
    const auto it = textures.find(stage);
    return it != textures.end() ? it->second : D3D::CallArgument{};  // None: never set
  }
};

std::vector<Bound> BoundAtEachDraw(const D3D::CallRecords& log) {
  std::vector<Bound> out;
  Bound now;
  for (const D3D::CallRecord& call : log) {
    if (call.method == D3D::DeviceMethod::SetPixelShaderConstantF) {
      const std::vector<float>& values = call.Arg(1).Floats();
      for (std::size_t v = 0; v + 3 < values.size(); v += 4) {
        const std::size_t reg = static_cast<std::size_t>(call.Int(0)) + v / 4;
        if (reg < now.pixel.size()) now.pixel[reg] = {values[v], values[v + 1], values[v + 2], values[v + 3]};
      }
    } else if (call.method == D3D::DeviceMethod::SetTexture) {
      now.textures[static_cast<D3D::DWORD>(call.Int(0))] = call.Arg(1);
    } else if (call.method == D3D::DeviceMethod::DrawIndexedPrimitive) {
      out.push_back(now);
    }
  }
  return out;
}

// How the call records show a texture bound at a stage.
D3D::CallArgument TextureArgument(const R::TextureResourceNode& node) {
  return D3D::CallArguments().Object(node.GetRecord()->GetTexture()->GetBaseTexture()).Take().front();
}

class MeshDrawModelTest : public ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    R::Material::ResetCurrentMaterial();
    // Programs loaded from now on carry the standard drivers (lights among them).
    SD::InstallShaderDrivers();
  }
  void TearDown() override {
    root.Reset();
    skeleton.Reset();
    textures.clear();
    cloth.Reset();
    material.Reset();
    model.Reset();
    SD::UninstallShaderDrivers();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    R::Material::ResetCurrentMaterial();
    ResourceFixture::TearDown();
  }

  // The model, material and skeleton under one root, as a model object loads them.
  void LoadResources() {
    model = Make<R::ModelResourceNode>(R::kTypeModel, "hero.wrb", RendererData::WriteModel(SkinnedModel()));
    ASSERT_TRUE(model);
    material = Make<R::MaterialResourceNode>(
        kSdrb, "skin.shd",
        RendererData::WriteMaterial(skinFile ? *skinFile : TwoLightMaterial(true, "hero_d.dds")));
    ASSERT_TRUE(material);
    ASSERT_NE(material->GetMaterial(), nullptr);
    material->SetResourceId(kSkin);
    cloth = Make<R::MaterialResourceNode>(
        kSdrb, "cloth.shd", RendererData::WriteMaterial(TwoLightMaterial(false, "cloth_d.dds")));
    ASSERT_TRUE(cloth);
    ASSERT_NE(cloth->GetMaterial(), nullptr);
    cloth->SetResourceId(kCloth);
    std::uint8_t seed = 1;
    for (const char* name : {"HERO_D.dds", "cloth_d.dds", "hero_n.dds"}) {
      textures.push_back(
          Make<R::TextureResourceNode>(R::kTypeTextureDds, name, RendererData::MakeDds(4, 4, seed++)));
      ASSERT_TRUE(textures.back());
    }
    skeletonBytes = SkeletonFile();
    skeleton = new SG::SkeletonResourceNode("hero", kSkeletonType, skeletonBytes.data(),
                                            static_cast<std::uint32_t>(skeletonBytes.size()));
    root = new SG::ResourceNode("root");
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(model.Get()));
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(material.Get()));
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(cloth.Get()));
    for (const Held<R::TextureResourceNode>& t : textures)
      root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(t.Get()));
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(skeleton.Get()));
  }

  // Builds inside a pool block of exactly the estimated size.
  R::DrawableObject* BuildInPool(std::size_t* estimate, std::size_t* used) {
    SG::ResourceNode* roots[] = {root.Get()};
    *estimate = IC::EstimateInstanceBytes(roots, 1, nullptr);
    pool.assign(*estimate + 16, 0);
    auto* base = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(pool.data()) + 15) &
                                                 ~std::uintptr_t{15});
    *used = 0;
    R::FixedPool::Install(base, used, *estimate);
    R::DrawableObject* d = IC::CreateFromRoot(root.Get(), "hero_object", nullptr);
    R::FixedPool::Uninstall();
    return d;
  }

  // The skin material's file when a test gives its own.
  std::optional<RendererData::MaterialFile> skinFile;
  Held<R::ModelResourceNode> model;
  Held<R::MaterialResourceNode> material;
  Held<R::MaterialResourceNode> cloth;
  std::vector<Held<R::TextureResourceNode>> textures;  // colour maps of both materials, the normal map
  Held<SG::SkeletonResourceNode> skeleton;
  Held<SG::ResourceNode> root;
  Bytes skeletonBytes;
  std::vector<std::uint8_t> pool;
};

TEST_F(MeshDrawModelTest, ASkinnedModelBuiltInThePoolDrawsOneFrameWithTheRegisterMapAndTheTwoLightProgram) {
  LoadResources();
  std::size_t estimate = 0, used = 0;
  // Reference counted: the draw manager holds it while it is registered.
  Held<R::DrawableObject> drawable(BuildInPool(&estimate, &used));
  ASSERT_TRUE(drawable);
  EXPECT_LE(used, estimate);
  ASSERT_EQ(drawable->GetModelInstanceCount(), 1);
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  EXPECT_STREQ(instance->GetName(), "hero0");
  ASSERT_EQ(instance->GetDrawTagCount(), 2);
  EXPECT_EQ(instance->flags & (R::ModelInstanceNode::kTagsFromHeap | R::ModelInstanceNode::kInfosFromHeap), 0)
      << "the pool held every tag and skin record";
  EXPECT_EQ(drawable->GetLightCount(), 2u);
  EXPECT_EQ(instance->GetLightCount(), 2);
  ASSERT_EQ(drawable->GetDrawTags().size(), 2u);
  R::MeshDrawTag* body = instance->GetDrawTag(0);
  ASSERT_NE(body->materialInstance, nullptr) << "bound by material id";
  ASSERT_NE(instance->GetSkinRecord(0), nullptr);
  EXPECT_EQ(instance->GetSkinRecord(1), nullptr) << "the flag mesh has no bones";
  // Give the lights a type the program keys count, and the bones known matrices.
  for (std::uint32_t i = 0; i < drawable->GetLightCount(); ++i)
    drawable->GetLight(i)->SetType(R::LightType::POINT);
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* s = drawable->GetSkeleton();
  ASSERT_NE(s, nullptr);

  R::DrawManager dm;
  dm.AddLayer("", dm.CreateBucketSet(4, 4, 0, 0));
  drawable->SetLayerIndex(0);
  drawable->UpdateBounds();
  dm.AddDrawable(drawable.Get());
  M::Matrix view, projection;
  view.SetIdentity();
  view.m[3][2] = -5.0f;
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 50.0f);
  dm.SetView(view);
  dm.SetProjection(projection);
  dm.SetBucketMask(~0u);
  drawable->UpdateSkeletonJoints();
  for (int j = 0; j < 2; ++j) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) s->GetMatrixBlock(j)->skinning.m[r][c] = 10.0f * j + r + 0.25f * c;
    }
  }
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  device->ClearRecords();
  device->EnableCallLog(true);
  device->ClearCallLog();
  dm.Draw();

  const std::vector<D3D::DrawRecord> draws = device->GetDraws();
  ASSERT_EQ(draws.size(), 2u) << "one indexed draw per mesh";
  // The body draws with the skin material (unified light layout), the flag
  // with the cloth material (split layout); both pick their two-light program.
  const R::ShaderProgramList* programs = material->GetMaterial()->GetShaderSet();
  const R::ShaderProgramList* clothPrograms = cloth->GetMaterial()->GetShaderSet();
  ASSERT_EQ(programs->pixel.size(), 2u);
  ASSERT_EQ(clothPrograms->pixel.size(), 2u);
  const D3D::IDirect3DPixelShader9* twoPoints = programs->pixel[1].program->GetShader()->GetShader();
  const D3D::IDirect3DPixelShader9* clothTwoPoints =
      clothPrograms->pixel[1].program->GetShader()->GetShader();
  const D3D::IDirect3DVertexShader9* vertex = programs->vertex[0].program->GetShader()->GetShader();
  int bodyDraws = 0, flagDraws = 0;
  for (const D3D::DrawRecord& d : draws) {
    EXPECT_EQ(d.kind, D3D::DrawRecord::Kind::IndexedPrimitive);
    EXPECT_EQ(d.type, D3D::D3DPT_TRIANGLELIST);
    EXPECT_EQ(d.primitiveCount, 2u);
    bodyDraws += d.pixelShader == twoPoints ? 1 : 0;
    flagDraws += d.pixelShader == clothTwoPoints ? 1 : 0;
    EXPECT_NE(d.vertexShader, nullptr);
  }
  EXPECT_EQ(bodyDraws, 1) << "two point lights select the two-light program";
  EXPECT_EQ(flagDraws, 1);
  EXPECT_EQ(draws[0].vertexShader, vertex);
  const D3D::DeviceState st = device->GetState();
  // The last draw is the unskinned flag: c0-c3 its world (identity, no joint).
  EXPECT_EQ(st.vertexFloat[0][0], 1.0f);
  EXPECT_EQ(st.vertexFloat[3][3], 1.0f);
  // c165-c168: the projection.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(st.vertexFloat[165 + r][c], dm.GetContext().projection.m[r][c]);
  }
  // c16-c19: the transposed inverse view.
  EXPECT_FLOAT_EQ(st.vertexFloat[16 + 2][3], dm.GetContext().inverseViewTransposed.m[2][3]);
  // The body's palette from c21: bone 0 = joint "Root", bone 1 = joint "Arm".
  for (int bone = 0; bone < 2; ++bone) {
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(st.vertexFloat[21 + 3 * bone + r][c], 10.0f * bone + r + 0.25f * c);
    }
  }
  // Version 16, float positions: identity decompression in c169/c170.
  EXPECT_EQ(st.vertexFloat[169][0], 1.0f);
  EXPECT_EQ(st.vertexFloat[170][0], 0.0f);
  // Render states of the draw: clockwise culling, solid fill, depth test less-equal.
  // Direct3D values: D3DRS_FILLMODE 8, D3DRS_ZFUNC 23, D3DRS_CULLMODE 22; solid 3, less-equal 4, clockwise 2.
  EXPECT_EQ(st.RenderState(22), 2u);
  EXPECT_EQ(st.RenderState(8), 3u);
  EXPECT_EQ(st.RenderState(23), 4u);

  // What each draw saw: the pixel registers and the textures per stage, by
  // replaying the call log up to each draw.
  const std::vector<Bound> seen = BoundAtEachDraw(device->CallLog());
  ASSERT_EQ(seen.size(), 2u);
  // The light values, computed from what the files hold: colour x intensity,
  // the light joint's position, (-1, -1, decay, minimum distance).
  const Vec4 keyColour{2.0f, 1.0f, 0.5f, 2.0f}, fillColour{0.125f, 0.25f, 0.5f, 0.25f};
  const Vec4 keyAt{kKeyAt[0], kKeyAt[1], kKeyAt[2], 1.0f}, fillAt{kFillAt[0], kFillAt[1], kFillAt[2], 1.0f};
  const Vec4 keyParams{-1.0f, -1.0f, 0.75f, 0.125f}, fillParams{-1.0f, -1.0f, 2.0f, 0.5f};
  const Vec4 zero{0, 0, 0, 0};
  const D3D::CallArgument colourMap[2] = {TextureArgument(*textures[0]), TextureArgument(*textures[1])};
  const D3D::CallArgument normalMap = TextureArgument(*textures[2]);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const bool isBody = draws[i].pixelShader == twoPoints;
    SCOPED_TRACE(isBody ? "body (unified layout)" : "flag (split layout)");
    const Bound& b = seen[i];
    EXPECT_EQ(b.Pixel(kLightColours + 0), keyColour);
    EXPECT_EQ(b.Pixel(kLightColours + 1), fillColour);
    EXPECT_EQ(b.Pixel(kLightColours + 2), zero) << "unused slots are cleared";
    EXPECT_EQ(b.Pixel(kLightColours + 3), zero);
    EXPECT_EQ(b.Pixel(kLightPositions + 0), keyAt);
    EXPECT_EQ(b.Pixel(kLightPositions + 1), fillAt);
    EXPECT_EQ(b.Pixel(kLightParams + 0), keyParams);
    EXPECT_EQ(b.Pixel(kLightParams + 1), fillParams);
    if (isBody) {
      EXPECT_EQ(b.Pixel(kLightCount), (Vec4{2, 0, 0, 0}));
    }
    // Each material binds its own colour map at stage 0 and the shared normal map at stage 3.
    EXPECT_EQ(b.Texture(kColourStage), colourMap[isBody ? 0 : 1]);
    EXPECT_EQ(b.Texture(kNormalStage), normalMap);
  }
  device->EnableCallLog(false);
  dm.RemoveDrawable(drawable.Get());
}

// The three colour factors scale the red, green and blue the draw hands the
// pixel program (the modulate colour), on top of the tag's own colour, for
// the tags the mask reaches; the tag's stored colour is left as it was.
TEST_F(MeshDrawModelTest, ColourFactorsScaleTheModulateColourOfTheMeshesTheMaskReaches) {
  skinFile = TwoLightMaterial(true, "hero_d.dds", true);
  LoadResources();
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_TRUE(drawable);
  for (std::uint32_t i = 0; i < drawable->GetLightCount(); ++i)
    drawable->GetLight(i)->SetType(R::LightType::POINT);
  R::DrawManager dm;
  dm.AddLayer("", dm.CreateBucketSet(4, 4, 0, 0));
  drawable->SetLayerIndex(0);
  drawable->UpdateBounds();
  dm.AddDrawable(drawable.Get());
  M::Matrix view, projection;
  view.SetIdentity();
  view.m[3][2] = -5.0f;
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 50.0f);
  dm.SetView(view);
  dm.SetProjection(projection);
  dm.SetBucketMask(~0u);
  const D3D::IDirect3DPixelShader9* twoPoints =
      material->GetMaterial()->GetShaderSet()->pixel[1].program->GetShader()->GetShader();
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  device->EnableCallLog(true);
  device->ClearRecords();
  device->ClearCallLog();
  // The body's modulate colour at its draw in one more frame. The log runs
  // on over the frames: the device is not told a register value it holds.
  auto bodyModulate = [&]() -> std::optional<Vec4> {
    const std::size_t before = device->GetDraws().size();
    dm.Draw();
    const std::vector<D3D::DrawRecord> draws = device->GetDraws();
    const std::vector<Bound> seen = BoundAtEachDraw(device->CallLog());
    for (std::size_t i = draws.size(); i > before; --i)
      if (i <= seen.size() && draws[i - 1].pixelShader == twoPoints) return seen[i - 1].Pixel(kModulate);
    return std::nullopt;
  };
  R::MeshDrawTag* body = drawable->GetModelInstance(0)->GetDrawTag(0);
  struct Case {
    const char* name;
    std::int32_t index;
    std::uint32_t mask;
    float value;
    Vec4 expected;  // after this and every case before
  };
  const Case cases[] = {
      {"red at a half", 0, ~0u, 0.5f, {0.5f, 1.0f, 1.0f, 1.0f}},
      {"blue at a quarter", 2, ~0u, 0.25f, {0.5f, 1.0f, 0.25f, 1.0f}},
      {"a mask without the tags' group reaches nothing", 1, 0x2u, 0.0f, {0.5f, 1.0f, 0.25f, 1.0f}},
      {"a fourth factor does not exist", 3, ~0u, 0.0f, {0.5f, 1.0f, 0.25f, 1.0f}},
      {"green at two", 1, 0x1u, 2.0f, {0.5f, 2.0f, 0.25f, 1.0f}},
  };
  ASSERT_EQ(bodyModulate(), (Vec4{1, 1, 1, 1})) << "factors start at 1.0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawable->SetColorFactor(c.index, c.mask, c.value);
    EXPECT_EQ(bodyModulate(), c.expected);
  }
  const float tint[4] = {0.5f, 0.5f, 1.0f, 0.75f};
  drawable->SetColorByMask(~0u, tint);
  EXPECT_EQ(bodyModulate(), (Vec4{0.25f, 1.0f, 0.25f, 0.75f})) << "the tag's colour times the factors";
  EXPECT_EQ(body->color[0], 0.5f) << "the stored colour is not scaled";
  for (std::int32_t i = 0; i < 3; ++i) drawable->SetColorFactor(i, ~0u, 1.0f);
  EXPECT_EQ(bodyModulate(), (Vec4{0.5f, 0.5f, 1.0f, 0.75f}));
  device->EnableCallLog(false);
  dm.RemoveDrawable(drawable.Get());
}

TEST_F(MeshDrawModelTest, APoolTooSmallFallsBackToTheHeapInsteadOfDroppingTags) {
  LoadResources();
  std::vector<std::uint8_t> small(64 + 16);
  auto* base = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(small.data()) + 15) &
                                               ~std::uintptr_t{15});
  std::size_t used = 0;
  R::FixedPool::Install(base, &used, 64);
  std::unique_ptr<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  R::FixedPool::Uninstall();
  ASSERT_NE(drawable, nullptr);
  ASSERT_EQ(drawable->GetModelInstanceCount(), 1);
  EXPECT_EQ(drawable->GetModelInstance(0)->GetDrawTagCount(), 2);
  EXPECT_EQ(drawable->GetDrawTags().size(), 2u);
  EXPECT_NE(drawable->GetModelInstance(0)->flags & R::ModelInstanceNode::kTagsFromHeap, 0);
}

TEST_F(MeshDrawModelTest, SamplersNamingTheirTextureByIdBindThatTexture) {
  // A sampler with id A is matched against each texture reference's own id
  // and type; with id B also against the reference's context (the root it
  // was found under). The texture list once held the two the other way
  // round, so no sampler naming its texture by id found one.
  const SG::ResourceUid kRootId = SG::ResourceUid::FromText("root");
  constexpr std::uint32_t kRootType = SG::MakeTypeCode("bgr");
  const SG::ResourceUid kIds[3] = {SG::ResourceUid::FromText("tex_a"), SG::ResourceUid::FromText("tex_b"),
                                   SG::ResourceUid::FromText("tex_c")};
  struct Case {
    const char* name;
    int texture;    // which texture the colour map names by id (-1: an id no texture has)
    bool withRoot;  // id B names the root the textures were found under
    int expected;   // the texture bound (-1: none)
  };
  const Case cases[] = {
      {"id A alone", 1, false, 1},
      {"id A and the root as id B", 2, true, 2},
      {"an id no texture carries", -1, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RendererData::MaterialFile file = TwoLightMaterial(true, "hero_d.dds");
    RendererData::Sampler& colour = file.samplers[0];
    colour.withReferences = true;
    colour.idA = c.texture >= 0 ? kIds[c.texture] : SG::ResourceUid::FromText("tex_missing");
    colour.wordA = R::kTypeTextureDds;
    if (c.withRoot) {
      // The reference keeps the root's id and type code as its context.
      colour.idB = kRootId;
      colour.wordB = kRootType;
    }
    skinFile = file;
    LoadResources();
    root->SetResourceId(kRootId);
    root->SetType(kRootType);
    for (int t = 0; t < 3; ++t) textures[static_cast<std::size_t>(t)]->SetResourceId(kIds[t]);
    std::unique_ptr<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
    ASSERT_NE(drawable, nullptr);
    const R::MaterialInstanceNode* skin = nullptr;
    for (std::int32_t i = 0; i < drawable->GetMaterialInstanceCount(); ++i)
      if (drawable->GetMaterialInstance(i)->GetResourceNode() == material.Get())
        skin = drawable->GetMaterialInstance(i);
    ASSERT_NE(skin, nullptr);
    ASSERT_GE(skin->GetTextureCount(), 1u);
    const R::TextureRecord* expected =
        c.expected >= 0 ? textures[static_cast<std::size_t>(c.expected)]->GetRecord() : nullptr;
    EXPECT_EQ(skin->GetTextures()[0], expected);
    drawable.reset();
    root.Reset();
    textures.clear();
    skinFile.reset();
  }
}

TEST_F(MeshDrawModelTest, TheEstimateGrowsWithTheRecordsThisBuildMakes) {
  LoadResources();
  SG::ResourceNode* roots[] = {root.Get()};
  const std::size_t estimate = IC::EstimateInstanceBytes(roots, 1, nullptr);
  // One drawable, one instance, two tags and two skin records, two bones, two material instances.
  auto a16 = [](std::size_t x) { return (x + 15) / 16 * 16; };
  const std::size_t expected = a16(sizeof(R::DrawableObject)) + a16(sizeof(R::ModelInstanceNode)) +
                               a16(2 * sizeof(R::MeshDrawTag)) + a16(2 * sizeof(R::MeshInfo)) +
                               a16(2 * sizeof(void*)) + a16(2 * sizeof(std::int16_t)) +
                               a16(2 * sizeof(void*)) + a16(2 * sizeof(R::MaterialInstanceNode)) + 2048;
  EXPECT_EQ(estimate, expected);
  EXPECT_GT(sizeof(R::MeshDrawTag), 0u);
  // Two materials, 33 words per texture (three), no element ids, one skeleton, one model.
  EXPECT_EQ(IC::EstimateFinderBytes(roots, 1), (2u + 33u * 3u + 0u + 1u + 1u) * sizeof(void*) + 1084u);
}

// Mime: the percentage picks key k = p / 100 and blends towards k + 1.
TEST_F(MeshDrawModelTest, MimePercentagesSwitchTheKeyStreams) {
  LoadResources();
  std::unique_ptr<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_NE(drawable, nullptr);
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  R::MeshDrawTag* flag = instance->GetDrawTag(1);
  const R::Mesh* mesh = flag->mesh;
  ASSERT_EQ(mesh->instanceBuffers.size(), 4u);
  const std::size_t slot = static_cast<std::size_t>(mesh->instanceStream);
  struct Case {
    const char* name;
    float percent;
    std::size_t key, next;
    float weight;
  };
  const Case cases[] = {{"250: key 2 half way to 3", 250, 2, 3, 0.5f},
                        {"350: key 3 half way to 0", 350, 3, 0, 0.5f},
                        {"400: key 0", 400, 0, 1, 1.0f},
                        {"negative counts as 0", -150, 0, 1, 1.0f},
                        {"0: key 0", 0, 0, 1, 1.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(instance->SetFloat("mimePercent", k.percent));
    EXPECT_EQ(flag->streamBuffers[slot], mesh->instanceBuffers[k.key]);
    EXPECT_EQ(flag->streamBuffers[slot + 1], mesh->instanceBuffers[k.next]);
    EXPECT_FLOAT_EQ(instance->mimeWeight, k.weight);
  }
  EXPECT_FALSE(instance->SetFloat("mimePercentage", 100)) << "only the exact name";
  EXPECT_EQ(flag->streamBuffers[slot], mesh->instanceBuffers[0]);
}

TEST_F(MeshDrawModelTest, AFifthLightIsIgnoredAndAnEmptySlotHasAlphaOne) {
  R::ModelInstanceNode instance;
  std::vector<std::unique_ptr<R::LightNode>> lights;
  for (int i = 0; i < 5; ++i) {
    lights.push_back(std::make_unique<R::LightNode>());
    instance.AddLight(lights.back().get());
  }
  EXPECT_EQ(instance.GetLightCount(), 4);
  EXPECT_EQ(instance.GetAlphaOfSlot(7), 1.0f);
  EXPECT_FALSE(instance.SetFloat("tx", 1.0f));
}

// Float-position morphs: weight x delta is added to x, y, z of the listed
// vertices; entries whose vertex or delta lies outside are skipped.
Bytes ShapeRecord(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs,
                  const std::vector<std::array<float, 3>>& deltas, const char* name, float weight) {
  Bytes r(24, 0);
  auto putU32 = [&](std::size_t at, std::uint32_t v) {
    r[at] = static_cast<std::uint8_t>(v >> 24);
    r[at + 1] = static_cast<std::uint8_t>(v >> 16);
    r[at + 2] = static_cast<std::uint8_t>(v >> 8);
    r[at + 3] = static_cast<std::uint8_t>(v);
  };
  auto putF = [&](std::size_t at, float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    putU32(at, b);
  };
  putU32(0, static_cast<std::uint32_t>(pairs.size()));
  putU32(4, 24);
  const std::size_t deltaAt = 24 + 4 * pairs.size();
  putU32(12, static_cast<std::uint32_t>(deltaAt));
  const std::size_t nameAt = deltaAt + 12 * deltas.size();
  putU32(16, static_cast<std::uint32_t>(nameAt));
  putF(20, weight);
  r.resize(nameAt + std::strlen(name) + 1, 0);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    r[24 + 4 * i] = static_cast<std::uint8_t>(pairs[i].first >> 8);
    r[25 + 4 * i] = static_cast<std::uint8_t>(pairs[i].first);
    r[26 + 4 * i] = static_cast<std::uint8_t>(pairs[i].second >> 8);
    r[27 + 4 * i] = static_cast<std::uint8_t>(pairs[i].second);
  }
  for (std::size_t i = 0; i < deltas.size(); ++i) {
    for (int k = 0; k < 3; ++k)
      putF(deltaAt + 12 * i + 4 * static_cast<std::size_t>(k), deltas[i][static_cast<std::size_t>(k)]);
  }
  std::memcpy(r.data() + nameAt, name, std::strlen(name) + 1);
  return r;
}

float VertexFloat(const R::MeshDrawTag& tag, std::size_t vertex, int component) {
  const std::vector<std::uint8_t>& bytes = tag.streamBuffers[0]->GetShadow();
  float f = 0;
  std::memcpy(&f, bytes.data() + vertex * 24 + 4 * static_cast<std::size_t>(component), 4);
  return f;
}

TEST_F(MeshDrawModelTest, ShapeWeightsChangeTheMorphBufferAndOutOfRangeEntriesAreSkipped) {
  RendererData::ModelFile file = SkinnedModel();
  file.models[0].meshes[0].shapes = {
      ShapeRecord({{1, 0}, {500, 0}, {2, 9}}, {{{0.5f, 1.0f, 2.0f}}}, "smile", 0.25f)};
  file.models[0].meshes[1].shapes = {ShapeRecord({{0, 0}}, {{{1.0f, 0.0f, 0.0f}}}, "smile", 0.0f)};
  model = Make<R::ModelResourceNode>(R::kTypeModel, "hero.wrb", RendererData::WriteModel(file));
  ASSERT_TRUE(model);
  skeletonBytes = SkeletonFile();
  skeleton = new SG::SkeletonResourceNode("hero", kSkeletonType, skeletonBytes.data(),
                                          static_cast<std::uint32_t>(skeletonBytes.size()));
  root = new SG::ResourceNode("root");
  root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(model.Get()));
  root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(skeleton.Get()));
  std::unique_ptr<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_NE(drawable, nullptr);
  drawable->CreateShapeWeights();
  std::vector<std::string> names;
  drawable->GetShapeNames(names);
  EXPECT_EQ(names.size(), 2u) << "one entry per mesh that names the shape";
  EXPECT_FLOAT_EQ(drawable->GetShapeWeight("smile"), 0.0f) << "the most recent entry (second mesh) wins";
  R::MeshDrawTag* body = drawable->GetModelInstance(0)->GetDrawTag(0);
  drawable->SetShapeWeight("smile", 0.00001f);
  drawable->ApplyShapeWeights();
  EXPECT_EQ(body->morphBuffer, nullptr) << "weights at the floor are not applied";
  drawable->SetShapeWeight("smile", 2.0f);
  drawable->ApplyShapeWeights();
  ASSERT_NE(body->morphBuffer, nullptr);
  EXPECT_EQ(body->streamBuffers[0], body->morphBuffer);
  // Vertex 1 was (1, -1, 0): plus 2 x (0.5, 1, 2).
  EXPECT_FLOAT_EQ(VertexFloat(*body, 1, 0), 2.0f);
  EXPECT_FLOAT_EQ(VertexFloat(*body, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(*body, 1, 2), 4.0f);
  EXPECT_FLOAT_EQ(VertexFloat(*body, 2, 0), -1.0f) << "delta index 9 lies outside the delta table";
  // Applying again without a reset doubles the displacement.
  body->ApplyShapeByName("smile", 2.0f);
  EXPECT_FLOAT_EQ(VertexFloat(*body, 1, 0), 3.0f);
  body->ResetShapes();
  EXPECT_EQ(body->morphBuffer, nullptr);
  EXPECT_EQ(body->streamBuffers[0], body->mesh->streams.buffers[0]);
}

// A PRT buffer that counts its destruction.
int gDestroyed = 0;
class CountedPrt : public R::PRTMaterialBuffer {
 public:
  explicit CountedPrt(std::int32_t block) { blockIndex = block; }
  ~CountedPrt() override { ++gDestroyed; }
};

TEST_F(MeshDrawModelTest, TagInstancingOwnsItsPrtBuffersAndTakesTheInstanceIndex) {
  R::Mesh mesh;
  mesh.flag2 = true;
  mesh.prt = true;
  auto* d = new (R::kCategoryStreamInfo) R::StreamDescription;
  d->elements.push_back({2, 0, 12, 3, 1, 0, 0, nullptr, 0});
  mesh.streams.AddStream(d, nullptr, false);
  R::GeometryInstancing source(3);
  gDestroyed = 0;
  {
    R::MeshDrawTag tag(&mesh);
    ASSERT_TRUE(tag.CreateInstancing(&source));
    ASSERT_NE(tag.instancing, nullptr);
    EXPECT_TRUE(tag.instancing->IsReady());
    EXPECT_EQ(tag.instancing->GetInstanceDescription().instanceStreamIndex, 3u)
        << "largest stream 2, plus one";
    EXPECT_EQ(tag.instancing->GetPrtBuffer(0), nullptr);
    tag.SetPrtBuffer(7, new (R::kCategoryRenderer) CountedPrt(7), false, 2);
    EXPECT_FALSE(tag.instancing->IsReady()) << "the first PRT buffer ends hardware instancing";
    EXPECT_NE(tag.instancing->GetPrtBuffer(2), nullptr) << "stored at the instance index, not the block";
    EXPECT_EQ(tag.instancing->GetPrtBuffer(7), nullptr);
    tag.SetPrtBuffer(7, new (R::kCategoryRenderer) CountedPrt(7), false, 2);
    EXPECT_EQ(gDestroyed, 1) << "same block without force: the offered one is dropped";
    tag.SetPrtBuffer(7, new (R::kCategoryRenderer) CountedPrt(7), true, 2);
    EXPECT_EQ(gDestroyed, 2) << "with force the held one goes";
    tag.SetPrtBuffer(1, new (R::kCategoryRenderer) CountedPrt(1), false, 9);
    EXPECT_EQ(gDestroyed, 3) << "an instance index past the instances is refused, not written";
  }
  EXPECT_EQ(gDestroyed, 4) << "the buffer still held is freed with the record";
}

TEST_F(MeshDrawModelTest, InstancingDrawsOnceWhenReadyAndOncePerInstanceOtherwise) {
  LoadResources();
  std::unique_ptr<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_NE(drawable, nullptr);
  EXPECT_FALSE(drawable->EnableInstancing(0));
  EXPECT_FALSE(drawable->EnableInstancing(65536));
  ASSERT_TRUE(drawable->EnableInstancing(3));
  R::MeshDrawTag* body = drawable->GetModelInstance(0)->GetDrawTag(0);
  body->mesh->flag2 = true;
  body->CreateInstancing(drawable->GetGeometryInstancing());
  ASSERT_TRUE(body->instancing->IsReady());
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  context.drawEnabled = 1;
  context.wireframe = 0;
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  device->ClearRecords();
  body->DrawInstanced(context);
  EXPECT_EQ(device->GetDraws().size(), 1u) << "one hardware-instanced draw";
  body->mesh->flag2 = false;
  body->CreateInstancing(drawable->GetGeometryInstancing());
  ASSERT_FALSE(body->instancing->IsReady());
  device->ClearRecords();
  body->DrawInstanced(context);
  EXPECT_EQ(device->GetDraws().size(), 3u) << "one draw per instance";
  drawable->DisableInstancing();
  EXPECT_EQ(drawable->GetGeometryInstanceCount(), 0);
}

// Normals and tangents of a vertex copy: three biased bytes, (b - 128) / 124,
// read and written the same way.
TEST(VertexCopyNormals, WriterAndReadersShareOneEncoding) {
  struct Case {
    const char* name;
    float v;
    std::uint8_t byte;
  };
  const Case cases[] = {
      {"zero", 0.0f, 128}, {"one", 1.0f, 252}, {"minus one", -1.0f, 4}, {"half", 0.5f, 190}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(R::VertexCopy::EncodeComponent(k.v), k.byte);
    EXPECT_FLOAT_EQ(R::VertexCopy::DecodeComponent(k.byte), k.v);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

// Instance records: the light count byte is capped at the four indices the
// record holds, and an index not below the drawable's light count is ignored.
TEST_F(MeshDrawModelTest, InstanceLightIndicesStayInsideTheRecordAndTheLightList) {
  RendererData::ModelFile file = SkinnedModel();
  file.instances[0].lightCount = 9;
  file.instances[0].lights[0] = 1;
  file.instances[0].lights[1] = 2;  // equal to the light count: ignored
  file.instances[0].lights[2] = 0;
  file.instances[0].lights[3] = 1;
  RendererData::ModelInstance second;
  second.name = "outside";
  second.model = 5;  // no such container: constructed, not initialised
  file.instances.push_back(second);
  model = Make<R::ModelResourceNode>(R::kTypeModel, "hero.wrb", RendererData::WriteModel(file));
  ASSERT_TRUE(model);
  skeletonBytes = SkeletonFile();
  skeleton = new SG::SkeletonResourceNode("hero", kSkeletonType, skeletonBytes.data(),
                                          static_cast<std::uint32_t>(skeletonBytes.size()));
  root = new SG::ResourceNode("root");
  root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(model.Get()));
  root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(skeleton.Get()));
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_TRUE(drawable);
  ASSERT_EQ(drawable->GetModelInstanceCount(), 2);
  EXPECT_EQ(drawable->GetModelInstance(0)->GetLightCount(), 3);
  EXPECT_EQ(drawable->GetModelInstance(1)->GetDrawTagCount(), 0);
  EXPECT_STREQ(drawable->GetModelInstance(1)->GetName(), "outside");
  EXPECT_EQ(drawable->GetDrawTags().size(), 2u);
}

// A hidden group's triangle numbers are checked against the index buffer.
TEST_F(MeshDrawModelTest, HiddenGroupsWithTriangleNumbersPastTheBufferKeepTheOtherTriangles) {
  RendererData::ModelFile file = SkinnedModel();
  file.models[0].meshes[0].groups = {{"left", {0, 900}}, {"right", {1}}};
  model = Make<R::ModelResourceNode>(R::kTypeModel, "hero.wrb", RendererData::WriteModel(file));
  ASSERT_TRUE(model);
  R::Mesh* mesh = model->GetContainers()[0]->meshes[0];
  R::MeshDrawTag tag(mesh);
  EXPECT_TRUE(tag.SetGroupHidden("left", true));
  EXPECT_FALSE(tag.SetGroupHidden("middle", true));
  bool hidden = false;
  EXPECT_TRUE(tag.IsGroupHidden("left", &hidden));
  EXPECT_TRUE(hidden);
  tag.RebuildGroupIndexBuffer();
  ASSERT_NE(tag.indexBufferOverride, nullptr);
  EXPECT_EQ(tag.indexBufferOverride->GetSize(), 6u) << "triangle 1 stays, triangle 0 goes, 900 names nothing";
  EXPECT_TRUE(tag.SetGroupHidden("left", false));
  tag.RebuildGroupIndexBuffer();
  EXPECT_EQ(tag.indexBufferOverride, nullptr) << "every group shown again draws the mesh's own buffer";
}

TEST_F(MeshDrawModelTest, DepthPassOfATransparentObjectDrawsNothingAndFadeEases) {
  LoadResources();
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_TRUE(drawable);
  R::DrawManager dm;
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  drawable->SetAlpha(0.0f);
  device->ClearRecords();
  drawable->DrawDepth(dm.GetContext());
  EXPECT_TRUE(device->GetDraws().empty());
  drawable->SetFadeForTest(1.0f, 0.0f);
  drawable->UpdateFade();
  EXPECT_FLOAT_EQ(drawable->GetFade(), 0.9f);
  drawable->SetFadeForTest(0.0005f, 0.0f);
  drawable->UpdateFade();
  EXPECT_EQ(drawable->GetFade(), 0.0f) << "snaps within 0.001";
  EXPECT_EQ(drawable->GetShadowAnchorCount(), 0u);
  EXPECT_EQ(drawable->GetShadowAnchor(0), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

// The shadow maps' depth pass (per-instance bias on) draws only the instances
// whose draw mask lets them cast; the view's own depth pass draws them all.
TEST_F(MeshDrawModelTest, ShadowDepthPassSkipsInstancesThatDoNotCast) {
  LoadResources();
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
  ASSERT_TRUE(drawable);
  ASSERT_EQ(drawable->GetModelInstanceCount(), 1);
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  ASSERT_NE(instance->drawMask & R::ModelInstanceNode::kDrawInBiasPass, 0u) << "a written instance casts";
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  D3D::RecordingDevice* device = D3D::AsRecording(device_);
  struct Case {
    const char* name;
    std::uint32_t drawMask;
    std::uint8_t biasPass;
    bool draws;
  };
  const Case cases[] = {
      {"caster, shadow pass", 15u, 1, true},
      {"non-caster, shadow pass", 15u & ~R::ModelInstanceNode::kDrawInBiasPass, 1, false},
      {"caster, view depth pass", 15u, 0, true},
      {"non-caster, view depth pass", 15u & ~R::ModelInstanceNode::kDrawInBiasPass, 0, true},
  };
  for (const Case& c : cases) {
    instance->drawMask = c.drawMask;
    context.perInstanceDepthBias = c.biasPass;
    device->ClearRecords();
    drawable->DrawDepth(context);
    EXPECT_EQ(!device->GetDraws().empty(), c.draws) << c.name;
  }
  context.perInstanceDepthBias = 0;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
