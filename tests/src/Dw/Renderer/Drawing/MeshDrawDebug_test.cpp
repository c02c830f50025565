#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/MeshDrawDebug.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "tests/src/Dw/Renderer/Materials/PlainMaterial.h"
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
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using DagNode = YORB::Ulka::Engine::Dw::SceneGraph::DagNode;
using IAttributeAccessor = YORB::Ulka::Engine::Dw::SceneGraph::IAttributeAccessor;

const SG::ResourceUid kPlain = SG::ResourceUid::FromText("plain");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");
// Vertex elements of the lit mesh: float position, then the normal and the
// tangent as four unsigned bytes each (biased by 128, 124 per unit).
constexpr std::uint32_t kTypeFloat = 1, kTypeUnsignedByte = 3;
constexpr std::uint16_t kUsagePosition = 0, kUsageNormalBytes = 2, kUsageTangentBytes = 13;
constexpr std::uint32_t kLitStride = 20;

struct Joint {
  const char* name;
  std::int32_t parent;
  float t[3];
};
// Translations only, so every joint's world position is the sum along its chain.
const Joint kJoints[] = {
    {"Root", -1, {1, 0, 0}}, {"Arm", 0, {0, 2, 0}}, {"Hand", 1, {0, 0, 3}}, {"sk", 0, {-1, 0, 0}}};
constexpr std::int32_t kArm = 1;

M::Vector ChainPosition(std::int32_t j, const float base[3]) {
  M::Vector p{base[0], base[1], base[2], 1};
  for (; j >= 0; j = kJoints[j].parent) {
    p.x += kJoints[j].t[0];
    p.y += kJoints[j].t[1];
    p.z += kJoints[j].t[2];
  }
  return p;
}

struct LitVertex {
  float position[3];
  std::uint8_t normal[4];
  std::uint8_t tangent[4];
};
static_assert(sizeof(LitVertex) == kLitStride);

// Normal (0, 0, 1) everywhere; tangent (1, 0, 0) with the sign byte +1 on
// vertices 0 and 1 and -1 on vertex 2.
const LitVertex kLitVertices[] = {
    {{0, 0, 0}, {128, 128, 252, 0}, {252, 128, 128, 252}},
    {{1, 0, 0}, {128, 128, 252, 0}, {252, 128, 128, 252}},
    {{0, 1, 0}, {128, 128, 252, 0}, {252, 128, 128, 4}},
};

RendererData::ModelFile LitModel() {
  RendererData::Stream stream;
  stream.declarations = {{0, kTypeFloat, 3, kUsagePosition, 0},
                         {12, kTypeUnsignedByte, 4, kUsageNormalBytes, 0},
                         {16, kTypeUnsignedByte, 4, kUsageTangentBytes, 0}};
  stream.stride = kLitStride;
  stream.vertexCount = 3;
  stream.data.resize(sizeof(kLitVertices));
  std::memcpy(stream.data.data(), kLitVertices, sizeof(kLitVertices));
  RendererData::Mesh lit;
  lit.name = "lit";
  lit.indices = {0, 1, 2};
  lit.vertexCount = 3;
  lit.vertexStreams = {stream};
  lit.materialId = kPlain;
  lit.materialType = kSdrb;
  lit.maximum[0] = lit.maximum[1] = 1;
  RendererData::Mesh second = lit;
  second.name = "second";
  second.headValue = 1;
  second.minimum[2] = -2;
  RendererData::Model model;
  model.name = "hero";
  model.meshes = {lit, second};
  model.minimum[2] = -2;
  model.maximum[0] = model.maximum[1] = 1;
  RendererData::ModelFile file;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = "hero0";
  instance.joint = kArm;
  file.instances = {instance};
  RendererData::Light key;
  key.name = "key";
  key.type = 3;
  file.lights = {key};
  return file;
}

Bytes SkeletonFile() {
  SceneGraphFiles::SkeletonFileWriter writer;
  for (const Joint& j : kJoints) {
    SceneGraphFiles::SkeletonRecord r;
    r.name = j.name;
    r.parent = j.parent;
    std::memcpy(r.translation, j.t, sizeof(j.t));
    writer.Add(r);
  }
  SceneGraphFiles::SkeletonRecord light;
  light.name = "key_light";
  light.kind = "LightNode";
  light.parent = 0;
  writer.Add(light);
  return writer.Build();
}

// One drawn debug line: its two end points and packed colour.
struct Line {
  M::Vector from, to;
  std::uint32_t colour;
};

class MeshDrawDebugTest : public ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    model = Make<R::ModelResourceNode>(R::kTypeModel, "hero.wrb", RendererData::WriteModel(LitModel()));
    ASSERT_TRUE(model);
    material =
        Make<R::MaterialResourceNode>(kSdrb, "plain.shd", RendererData::WriteMaterial(PlainMaterial()));
    ASSERT_TRUE(material);
    material->SetResourceId(kPlain);
    skeletonBytes = SkeletonFile();
    skeleton = new SG::SkeletonResourceNode("hero", kSkeletonType, skeletonBytes.data(),
                                            static_cast<std::uint32_t>(skeletonBytes.size()));
    root = new SG::ResourceNode("root");
    root->AddChild(Held<DagNode>(model.Get()));
    root->AddChild(Held<DagNode>(material.Get()));
    root->AddChild(Held<DagNode>(skeleton.Get()));
    drawable.reset(IC::CreateFromRoot(root.Get(), "hero_object", nullptr));
    ASSERT_NE(drawable, nullptr);
    ASSERT_EQ(drawable->GetModelInstanceCount(), 1);
    M::Matrix world;
    world.SetIdentity();
    for (int k = 0; k < 3; ++k) world.m[3][k] = kObject[k];
    drawable->SetMatrix(world);
    drawable->UpdateSkeletonJoints();
    device = D3D::AsRecording(device_);
    device->ClearRecords();
  }
  void TearDown() override {
    drawable.reset();
    root.Reset();
    skeleton.Reset();
    material.Reset();
    model.Reset();
    ResourceFixture::TearDown();
  }

  std::vector<Line> Lines() const {
    std::vector<Line> out;
    for (const D3D::DrawRecord& d : device->GetDraws()) {
      if (d.type != D3D::D3DPT_LINELIST || d.vertexData.size() != 2 * sizeof(RI::DebugVertex)) continue;
      RI::DebugVertex v[2];
      std::memcpy(v, d.vertexData.data(), sizeof(v));
      out.push_back(
          {M::Vector{v[0].x, v[0].y, v[0].z, 1}, M::Vector{v[1].x, v[1].y, v[1].z, 1}, v[0].colour});
    }
    return out;
  }

  static bool Near(const M::Vector& a, const M::Vector& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
  }
  // A colour packed for the device: red in the low byte, alpha in the high byte.
  static bool SameColour(std::uint32_t packed, const float rgba[4]) {
    for (int c = 0; c < 4; ++c) {
      const int want = static_cast<int>(std::lround(rgba[c] * 255.0f));
      const int got = static_cast<int>((packed >> (8 * c)) & 0xFF);
      if (std::abs(want - got) > 1) return false;
    }
    return true;
  }
  static std::string Describe(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines)
      out += "(" + std::to_string(l.from.x) + " " + std::to_string(l.from.y) + " " +
             std::to_string(l.from.z) + ")->(" + std::to_string(l.to.x) + " " + std::to_string(l.to.y) + " " +
             std::to_string(l.to.z) + ") ";
    return out;
  }
  static int Count(const std::vector<Line>& lines, const M::Vector& from, const M::Vector& to,
                   const float rgba[4]) {
    int n = 0;
    for (const Line& l : lines)
      n += Near(l.from, from) && Near(l.to, to) && SameColour(l.colour, rgba) ? 1 : 0;
    return n;
  }

  static constexpr float kObject[3] = {5, 0, -2};
  Held<R::ModelResourceNode> model;
  Held<R::MaterialResourceNode> material;
  Held<SG::SkeletonResourceNode> skeleton;
  Held<SG::ResourceNode> root;
  Bytes skeletonBytes;
  std::unique_ptr<R::DrawableObject> drawable;
  D3D::RecordingDevice* device = nullptr;
};

TEST_F(MeshDrawDebugTest, DrawSkeletonDrawsOneLinePerJointAndParentAtTheirWorldPositions) {
  drawable->DrawSkeleton();
  const std::vector<Line> lines = Lines();
  const float colour[4] = {64 / 255.0f, 32 / 255.0f, 16 / 255.0f, 1};
  // Arm-Root, Hand-Arm, sk-Root and the light joint to Root; Root has no parent.
  ASSERT_EQ(lines.size(), 4u);
  SCOPED_TRACE(Describe(lines));
  for (std::int32_t j = 1; j < 4; ++j) {
    SCOPED_TRACE(kJoints[j].name);
    EXPECT_EQ(Count(lines, ChainPosition(j, kObject), ChainPosition(kJoints[j].parent, kObject), colour), 1);
  }
  EXPECT_EQ(Count(lines, ChainPosition(0, kObject), ChainPosition(0, kObject), colour), 1)
      << "the light joint sits on Root";
}

// The depth-shadow pass finds its joints by the object's name: "c201" has
// two (the toes), "m186" one ("sk"), anything else none; a joint the
// skeleton lacks gives no matrix.
TEST_F(MeshDrawDebugTest, DepthShadowJointsByNameAtTheirWorldPlaces) {
  struct Case {
    const char* name;
    std::int32_t count;
    std::int32_t placed;  // joints with a matrix
  };
  const Case cases[] = {{"hero_object", 0, 0}, {"m186_lamp", 1, 1}, {"c201_walker", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<R::DrawableObject> object(IC::CreateFromRoot(root.Get(), c.name, nullptr));
    ASSERT_NE(object, nullptr);
    M::Matrix world;
    world.SetIdentity();
    for (int k = 0; k < 3; ++k) world.m[3][k] = kObject[k];
    object->SetMatrix(world);
    object->UpdateSkeletonJoints();
    EXPECT_EQ(object->GetDepthShadowJointCount(), c.count);
    std::int32_t placed = 0;
    for (std::int32_t i = -1; i <= c.count; ++i) {
      M::Matrix joint;
      if (!object->GetDepthShadowJoint(i, &joint)) continue;
      ++placed;
      const M::Vector expected = ChainPosition(3, kObject);  // "sk"
      EXPECT_TRUE(Near(M::Vector{joint.m[3][0], joint.m[3][1], joint.m[3][2], 1}, expected));
    }
    EXPECT_EQ(placed, c.placed);
  }
}

TEST_F(MeshDrawDebugTest, DrawSkeletonWithoutSkeletonDrawsNothing) {
  R::DrawableObject empty;
  empty.DrawSkeleton();
  EXPECT_TRUE(device->GetDraws().empty());
}

TEST_F(MeshDrawDebugTest, TheNormalDisplayNeedsTheDebugSettings) {
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  instance->SetShowNormals(true);
  EXPECT_FALSE(instance->IsShowingNormals());
  EXPECT_EQ(instance->GetVertexCopyCount(), 0);
  instance->DrawNormals();
  EXPECT_TRUE(device->GetDraws().empty());
}

TEST_F(MeshDrawDebugTest, DrawNormalsDrawsNormalTangentAndSignedBinormalAtEveryCopiedVertex) {
  R::MeshDrawDebugSettings settings;
  settings.length = 0.5f;
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  instance->SetShowNormals(true);
  ASSERT_TRUE(instance->IsShowingNormals());
  ASSERT_EQ(instance->GetVertexCopyCount(), 2);
  device->ClearRecords();
  instance->DrawNormals();
  const std::vector<Line> lines = Lines();
  ASSERT_EQ(lines.size(), 2u * 3u * 3u) << "two meshes, three vertices, three lines each";
  // The instance sits on the Arm joint: positions move by its world position.
  const M::Vector arm = ChainPosition(kArm, kObject);
  SCOPED_TRACE(Describe(lines));
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    const M::Vector p{arm.x + kLitVertices[v].position[0], arm.y + kLitVertices[v].position[1],
                      arm.z + kLitVertices[v].position[2], 1};
    const float sign = kLitVertices[v].tangent[3] > 128 ? 1.0f : -1.0f;
    const M::Vector normalEnd{p.x, p.y, p.z + 0.5f, 1};
    const M::Vector tangentEnd{p.x + 0.5f, p.y, p.z, 1};
    // tangent x normal = (1, 0, 0) x (0, 0, 1) = (0, -1, 0), times the sign.
    const M::Vector binormalEnd{p.x, p.y - 0.5f * sign, p.z, 1};
    EXPECT_EQ(Count(lines, p, normalEnd, settings.colours[R::MeshDrawDebugSettings::kNormalColour]), 2);
    EXPECT_EQ(Count(lines, p, tangentEnd, settings.colours[R::MeshDrawDebugSettings::kTangentColour]), 2);
    EXPECT_EQ(Count(lines, p, binormalEnd, settings.colours[R::MeshDrawDebugSettings::kBinormalColour]), 2);
  }
  // Collecting the instance draws them too while the display is on.
  device->ClearRecords();
  R::DrawTagCollector collector;
  instance->Collect(collector);
  EXPECT_EQ(Lines().size(), lines.size());
  instance->ReleaseVertexCopies();
  device->ClearRecords();
  instance->DrawNormals();
  EXPECT_TRUE(Lines().empty()) << "no copies, nothing to show";
}

TEST_F(MeshDrawDebugTest, DrawTagBoundsDrawsEveryTagsBoxInWhiteWithTheBuiltInPrograms) {
  RI::DefaultShader* programs = RI::DefaultShader::Create();
  ASSERT_NE(programs, nullptr);
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  ASSERT_EQ(instance->GetDrawTagCount(), 2);
  // One reference box drawn directly tells how many draws a box outline takes.
  const float white[4] = {1, 1, 1, 1};
  RI::GRC::DrawBox(RI::DebugBox{M::Vector{0, 0, 0, 1}, M::Vector{1, 1, 1, 1}}, white, 0);
  const std::size_t perBox = device->GetDraws().size();
  ASSERT_GT(perBox, 0u);
  device->ClearRecords();
  instance->DrawTagBounds();
  const std::vector<D3D::DrawRecord> draws = device->GetDraws();
  ASSERT_EQ(draws.size(), 2 * perBox);
  const D3D::IDirect3DVertexShader9* builtIn = programs->GetVertexProgram(2)->GetBlock().shader->GetShader();
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const R::MeshDrawTag* tag = instance->GetDrawTag(t);
    float mn[3] = {1e9f, 1e9f, 1e9f}, mx[3] = {-1e9f, -1e9f, -1e9f};
    for (std::size_t d = t * perBox; d < (t + 1) * perBox; ++d) {
      EXPECT_EQ(draws[d].vertexShader, builtIn);
      const std::size_t n = draws[d].vertexData.size() / sizeof(RI::DebugVertex);
      for (std::size_t i = 0; i < n; ++i) {
        RI::DebugVertex v;
        std::memcpy(&v, draws[d].vertexData.data() + i * sizeof(v), sizeof(v));
        EXPECT_TRUE(SameColour(v.colour, white));
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
          mn[k] = std::min(mn[k], p[k]);
          mx[k] = std::max(mx[k], p[k]);
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(mn[k], tag->boundsMin[k]);
      EXPECT_FLOAT_EQ(mx[k], tag->boundsMax[k]);
    }
  }
  delete programs;
}

TEST_F(MeshDrawDebugTest, TheDepthPassGivesTheWaveDriversAWindAlways) {
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  context.windParameter = nullptr;
  drawable->DrawDepth(context);
  ASSERT_NE(context.windParameter, nullptr) << "a calm default without an environment";
  const R::WindParameter* calm = context.windParameter;
  R::DrawEnv env(false);
  drawable->SetDrawEnv(&env);
  drawable->DrawDepth(context);
  EXPECT_EQ(context.windParameter, env.GetWindParameter());
  drawable->SetDrawEnv(nullptr);
  context.windParameter = nullptr;
  drawable->DrawDepth(context);
  EXPECT_EQ(context.windParameter, calm) << "one default, made once";
}

// PRT data per instance and mesh: entries the table lacks leave the tag alone.
TEST_F(MeshDrawDebugTest, SetPrtBuffersHandsEachTagTheEntryOfItsInstanceAndMesh) {
  R::ModelInstanceNode* instance = drawable->GetModelInstance(0);
  for (int t = 0; t < instance->GetDrawTagCount(); ++t) instance->GetDrawTag(t)->mesh->prt = true;
  auto entry = [](std::vector<std::uint8_t> bytes, std::uint32_t words) {
    R::PrtEntry e;
    e.wordCount = words;
    e.bytes = std::move(bytes);
    return e;
  };
  struct Case {
    const char* name;
    R::DrawableObject::PrtTable table;
    std::int32_t handed;
    bool mesh0, mesh1;
  };
  const std::vector<Case> cases = {
      {"an empty table", {}, 0, false, false},
      {"an instance without entries", {R::PrtList{}}, 0, false, false},
      {"one entry: the first mesh only", {R::PrtList{{entry({255, 0, 51, 255}, 1)}}}, 1, true, false},
      {"data shorter than its size makes no buffer",
       {R::PrtList{{entry({1, 2}, 1), entry({0, 255, 0, 255}, 1)}}},
       1,
       false,
       true},
      {"both meshes, and a list for an instance that does not exist",
       {R::PrtList{{entry({255, 0, 51, 255}, 1), entry({0, 255, 0, 255}, 1)}},
        R::PrtList{{entry({1, 1, 1, 1}, 1)}}},
       2,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int t = 0; t < instance->GetDrawTagCount(); ++t) {
      R::MeshDrawTag* tag = instance->GetDrawTag(t);
      delete tag->prtBuffer;
      tag->prtBuffer = nullptr;
    }
    EXPECT_EQ(drawable->SetPrtBuffers(4, R::PRTDataBuffer::kKindMaterial, c.table, true), c.handed);
    R::MeshDrawTag* tags[2] = {nullptr, nullptr};
    for (int t = 0; t < 2; ++t) tags[instance->GetDrawTag(t)->meshIndex] = instance->GetDrawTag(t);
    EXPECT_EQ(tags[0]->prtBuffer != nullptr, c.mesh0);
    EXPECT_EQ(tags[1]->prtBuffer != nullptr, c.mesh1);
    if (c.mesh0) {
      const auto* colour = dynamic_cast<const R::PRTMaterialBuffer*>(tags[0]->prtBuffer);
      ASSERT_NE(colour, nullptr);
      EXPECT_FLOAT_EQ(colour->color[0], 1.0f);
      EXPECT_FLOAT_EQ(colour->color[2], 0.2f);
      EXPECT_EQ(colour->blockIndex, 4);
    }
  }
}

TEST_F(MeshDrawDebugTest, CollectAnimationTargetsListsJointsMaterialsLightsThenInstances) {
  std::vector<IAttributeAccessor*> targets;
  drawable->CollectAnimationTargets(targets);
  const YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* s = drawable->GetSkeleton();
  ASSERT_NE(s, nullptr);
  const std::size_t joints = s->GetJointCount();
  ASSERT_EQ(joints, 5u);
  ASSERT_EQ(drawable->GetMaterialInstanceCount(), 1);
  ASSERT_EQ(drawable->GetLightCount(), 1u);
  ASSERT_EQ(targets.size(), joints + 1 + 1 + 1);
  for (std::size_t j = 0; j < joints; ++j) EXPECT_EQ(targets[j], s->GetJoint(static_cast<int>(j)));
  EXPECT_STREQ(targets[1]->GetName(), "Arm");
  EXPECT_EQ(targets[joints], drawable->GetMaterialInstance(0));
  EXPECT_EQ(targets[joints + 2], drawable->GetModelInstance(0));
  // The model instance takes "mimePercent" by name through the list.
  EXPECT_TRUE(targets[joints + 2]->SetFloat("mimePercent", 0.0f));
  R::DrawableObject empty;
  std::vector<IAttributeAccessor*> none;
  empty.CollectAnimationTargets(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
