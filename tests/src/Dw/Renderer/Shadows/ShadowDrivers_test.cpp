// The shadow programs as renderer programs: a real model drawn into the
// shadow maps commits the depth program through its material, which runs the
// program's driver; and the programs, fed the registers their drivers leave on
// the device, compute the depths the shadow maps need.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/D3D9/GlShaderTranslator.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/ShaderCode/ShaderInterpreter.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/ShaderConstantTable.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"
#include "src/Dw/Renderer/Shadows/ShadowShaderDrivers.h"
#include "src/Dw/Renderer/Shadows/ShadowShaders.h"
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
namespace SC = Platform::ShaderCode;

const SG::ResourceUid kGround = SG::ResourceUid::FromText("ground");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");
constexpr int kSlopeScaleDepthBias = 175;
constexpr int kDepthBias = 195;
constexpr std::uint32_t kTexCoordUsage = 5;
constexpr std::uint32_t kColorUsage = 10;

// A floor 40 wide from z = 5 to z = -40, one metre below the camera: both
// shadow splits of the test view see part of it.
RendererData::ModelFile FloorModel() {
  RendererData::Mesh floor;
  floor.name = "floor";
  floor.indices = {0, 1, 2, 2, 1, 3};
  floor.vertexCount = 4;
  floor.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(
      {-20, -1, 5, 20, -1, 5, -20, -1, -40, 20, -1, -40}, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
  floor.materialId = kGround;
  floor.materialType = kSdrb;
  floor.minimum[0] = -20;
  floor.minimum[1] = -1;
  floor.minimum[2] = -40;
  floor.maximum[0] = 20;
  floor.maximum[1] = -1;
  floor.maximum[2] = 5;
  RendererData::Model model;
  model.name = "ground";
  model.meshes = {floor};
  std::copy(floor.minimum, floor.minimum + 4, model.minimum);
  std::copy(floor.maximum, floor.maximum + 4, model.maximum);
  RendererData::ModelFile file;
  file.version = 16;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = "ground0";
  file.instances = {instance};
  return file;
}

RendererData::MaterialFile PlainMaterial() {
  RendererData::MaterialFile file;
  file.renderState = R::Material::kDepthMask | R::Material::kDepthTest | R::Material::kBackFaceCulling;
  RendererData::Program vertex;
  vertex.name = "ground.vpo";
  vertex.identity.bytes[0] = 11;
  vertex.byteCode = RendererData::AssembleProgram(true, {"World"});
  vertex.caps = {0, 0, 0, 1};
  RendererData::Program pixel;
  pixel.name = "ground.fpo";
  pixel.identity.bytes[0] = 12;
  pixel.byteCode = RendererData::AssembleProgram(false, {"Colour"});
  pixel.caps = {0, 0, 0, 1};
  file.programs = {vertex, pixel};
  return file;
}

// One joint that the floor's instance follows.
Bytes SkeletonFile() {
  SceneGraphFiles::SkeletonFileWriter writer;
  SceneGraphFiles::SkeletonRecord root;
  root.name = "Root";
  writer.Add(root);
  return writer.Build();
}

std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// One device call that a shadow driver causes: the program, a bias state or
// a pixel constant, with its numbers.
struct Event {
  std::string key;
  std::vector<double> values;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  out << e.key << " (";
  for (double v : e.values) out << ' ' << v;
  return out << " )";
}

bool Same(const Event& a, const Event& b) {
  if (a.key != b.key || a.values.size() != b.values.size()) return false;
  for (std::size_t i = 0; i < a.values.size(); ++i)
    if (std::fabs(a.values[i] - b.values[i]) > 1e-6 * std::max(1.0, std::fabs(b.values[i]))) return false;
  return true;
}

// The call as a driver event, or an empty key for calls no driver makes.
Event ToEvent(const D3D::CallRecord& call) {
  switch (call.method) {
    case D3D::DeviceMethod::SetPixelShader:
      if (call.Arg(0).IsNull()) return {"program", {}};
      return {"program", {static_cast<double>(call.Int(0))}};
    case D3D::DeviceMethod::SetRenderState:
      if (call.Int(0) == kSlopeScaleDepthBias || call.Int(0) == kDepthBias)
        return {"state " + std::to_string(call.Int(0)), {static_cast<double>(call.Int(1))}};
      return {};
    case D3D::DeviceMethod::SetPixelShaderConstantF: {
      // One register: its four values.
      const std::vector<float>& v = call.Arg(1).Floats();
      if (v.size() == 4) return {"c" + std::to_string(call.Int(0)), {v[0], v[1], v[2], v[3]}};
      return {};
    }
    default:
      return {};
  }
}

// The driver events of the log, cut at each indexed draw.
std::vector<std::vector<Event>> EventsPerDraw(const D3D::CallRecords& log) {
  std::vector<std::vector<Event>> out(1);
  for (const D3D::CallRecord& call : log) {
    if (call.method == D3D::DeviceMethod::DrawIndexedPrimitive) {
      out.emplace_back();
      continue;
    }
    Event e = ToEvent(call);
    if (!e.key.empty()) out.back().push_back(std::move(e));
  }
  return out;
}

Event Row(const Dw::RenderInterface::ShaderConstantTable& table, const char* name, const float* v) {
  const int handle = table.Find(name);
  EXPECT_NE(handle, 0) << name;
  return {"c" + std::to_string(table.GetRegister(handle)), {v[0], v[1], v[2], v[3]}};
}

void Rows(std::vector<Event>& out, const Dw::RenderInterface::ShaderConstantTable& table, const char* name,
          const M::Matrix& m) {
  for (int r = 0; r < 4; ++r) {
    const std::string element = std::string(name) + "[" + std::to_string(r) + "]";
    out.push_back(Row(table, element.c_str(), m.m[r]));
  }
}

double CreationIndex(const R::PixelShader* program) {
  return static_cast<double>(D3D::AsRecording(program->GetShader()->GetShader())->CreationIndex());
}

// Drops what the render-state cache drops: a value equal to the one the
// register or state already holds.
std::vector<Event> AfterCache(const std::vector<Event>& expected, std::map<std::string, Event>& held) {
  std::vector<Event> out;
  for (const Event& e : expected) {
    auto it = held.find(e.key);
    if (it != held.end() && Same(it->second, e)) continue;
    held[e.key] = e;
    out.push_back(e);
  }
  return out;
}

void ExpectSequence(const std::vector<Event>& actual, const std::vector<Event>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_TRUE(Same(actual[i], expected[i]))
        << what << " call " << i << ": " << actual[i] << " expected " << expected[i];
}

class ShadowDriversTest : public ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    R::Material::ResetCurrentMaterial();
  }
  void TearDown() override {
    root.Reset();
    skeleton.Reset();
    material.Reset();
    model.Reset();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    ResourceFixture::TearDown();
  }

  void LoadResources() {
    model = Make<R::ModelResourceNode>(R::kTypeModel, "ground.wrb", RendererData::WriteModel(FloorModel()));
    ASSERT_TRUE(model);
    material =
        Make<R::MaterialResourceNode>(kSdrb, "ground.shd", RendererData::WriteMaterial(PlainMaterial()));
    ASSERT_TRUE(material);
    ASSERT_NE(material->GetMaterial(), nullptr);
    material->SetResourceId(kGround);
    root = new SG::ResourceNode("root");
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(model.Get()));
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(material.Get()));
    skeletonBytes = SkeletonFile();
    skeleton = new SG::SkeletonResourceNode("ground", kSkeletonType, skeletonBytes.data(),
                                            static_cast<std::uint32_t>(skeletonBytes.size()));
    root->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(skeleton.Get()));
  }

  // Camera at the origin looking down -z, right-handed projection with depth -1..1.
  static void PrepareView(R::DrawManager& dm) {
    M::Matrix view, projection;
    view.SetIdentity();
    const float n = 0.5f, f = 300.0f, c = 1.0f / std::tan(0.5f);
    projection.SetRows(M::Vector{c / 1.5f, 0, 0, 0}, M::Vector{0, c, 0, 0},
                       M::Vector{0, 0, (n + f) / (n - f), -1}, M::Vector{0, 0, 2 * n * f / (n - f), 0});
    dm.SetView(view);
    dm.SetProjection(projection);
    dm.SetOverlay(0);
  }

  // Values no driver uploads in the pixel registers and bias states, so that
  // the first split's uploads all reach the device.
  static void Scramble() {
    Dw::RenderInterface::RenderStateCache* cache = Dw::RenderInterface::RenderStateCache::GetInstance();
    const float junk[4] = {-7, -7, -7, -7};
    for (std::uint32_t r = 0; r < 32; ++r) cache->SetPixelShaderConstantF(r, junk, 1);
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(kSlopeScaleDepthBias), 5);
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(kDepthBias), 5);
  }

  D3D::CallRecords RunShadowFrame(R::DrawManager& dm, R::DrawableObject* drawable) {
    drawable->SetLayerIndex(1);
    drawable->UpdateSkeletonJoints();
    drawable->UpdateBounds();
    M::Matrix identity;
    identity.SetIdentity();
    drawable->SetMatrix(identity);
    drawable->UpdateWorldCentre();
    dm.AddDrawable(drawable);
    dm.GetLayer(1)->depthPass = 1;
    dm.UpdateModelClip();
    PrepareView(dm);
    Scramble();
    D3D::RecordingDevice* device = D3D::AsRecording(device_);
    device->EnableCallLog(true);
    device->ClearCallLog();
    dm.DrawShadows();
    D3D::CallRecords log = device->CallLog();
    dm.RemoveDrawable(drawable);
    return log;
  }

  Held<R::ModelResourceNode> model;
  Held<R::MaterialResourceNode> material;
  Held<SG::SkeletonResourceNode> skeleton;
  Held<SG::ResourceNode> root;
  Bytes skeletonBytes;
};

// A receiver of a projection shadow is drawn with the projection program
// (the one with vertex alpha when the context asks for it) instead of its
// material's own; an override program still wins.
TEST_F(ShadowDriversTest, ProjectionReceiversDrawWithTheProjectionProgram) {
  LoadResources();
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "ground_object", nullptr));
  ASSERT_TRUE(drawable);
  ASSERT_FALSE(drawable->GetDrawTags().empty());
  R::DrawManager dm;
  PrepareView(dm);
  drawable->UpdateSkeletonJoints();
  R::PixelShader* plain = R::GetTextureProjectionShader(0);
  R::PixelShader* withAlpha = R::GetTextureProjectionShader(1);
  R::PixelShader* flat = R::GetFlatColorShader();
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(withAlpha, nullptr);
  ASSERT_NE(flat, nullptr);
  struct Case {
    const char* name;
    std::uint8_t projection;
    std::uint8_t vertexAlpha;
    R::PixelShader* override;
    R::PixelShader* expected;  // null: the material's own program
  };
  const Case cases[] = {
      {"no projection", 0, 0, nullptr, nullptr},
      {"projection", 1, 0, nullptr, plain},
      {"projection with vertex alpha", 1, 1, nullptr, withAlpha},
      {"override wins", 1, 1, flat, flat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R::DrawContext& context = dm.GetContext();
    context.projectionFlag = c.projection;
    context.vertexAlphaFlag = c.vertexAlpha;
    context.pixelProgramOverride = c.override;
    drawable->GetDrawTags().front()->Draw(context);
    const auto* bound = Dw::RenderInterface::GRC::GetImmediateState().shaders.pixelShader;
    ASSERT_NE(bound, nullptr);
    if (c.expected != nullptr) {
      EXPECT_EQ(bound, c.expected->GetShader());
    } else {
      EXPECT_NE(bound, plain->GetShader());
      EXPECT_NE(bound, withAlpha->GetShader());
    }
  }
  R::DrawContext& context = dm.GetContext();
  context.projectionFlag = 0;
  context.vertexAlphaFlag = 0;
  context.pixelProgramOverride = nullptr;
}

// With two uniform splits each split's draw of the floor commits the shadow
// depth program and runs its driver first: the bias states, then "shadowBufferZBias",
// the light view, the split's projection, "mask" and "uvIndex", each
// reaching the device unless it already holds the value.
TEST_F(ShadowDriversTest, AUniformShadowFrameCommitsTheDepthProgramAndUploadsItsDriversConstantsInOrder) {
  LoadResources();
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "ground_object", nullptr));
  ASSERT_TRUE(drawable);
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  context.shadowMode = static_cast<std::uint32_t>(R::ShadowTechnique::Uniform) |
                       (static_cast<std::uint32_t>(R::ShadowSplitMode::Split) << 8);
  context.splitCount = 2;
  context.depthBias = 0.004f;
  context.slopeScaleBias = 1.5f;
  context.perObjectReceive = 1;
  R::RenderTextureDescription first{128, 128, 4, 0, 1, 0, 0, 0}, second{64, 64, 4, 0, 1, 0, 0, 0};
  auto firstMap = R::CreateRenderTexture(first), secondMap = R::CreateRenderTexture(second);
  context.splits[0].texture = firstMap.get();
  context.splits[1].texture = secondMap.get();

  const D3D::CallRecords log = RunShadowFrame(dm, drawable.Get());

  const std::vector<std::vector<Event>> segments = EventsPerDraw(log);
  ASSERT_EQ(segments.size(), 3u) << "one draw of the floor per split";
  R::PixelShader* program = R::GetDepthBufferShader();
  ASSERT_NE(program, nullptr);
  const Dw::RenderInterface::ShaderConstantTable& table = program->GetShader()->GetConstantTable();
  // The calculator's matrices of the frame, from a calculator of the test's own.
  R::ShadowMapCalculator reference;
  R::DrawContext copy;
  copy.shadowMode = context.shadowMode;
  copy.splitCount = 2;
  copy.view = dm.GetContext().view;
  copy.projection = dm.GetContext().projection;
  copy.casterMin = context.casterMin;
  copy.casterMax = context.casterMax;
  reference.Setup(copy);
  M::Matrix lightView;
  reference.GetLightView(lightView, copy);

  // What the device held before each segment: the scrambled values (which
  // no driver sends), then everything the frame sent so far.
  std::map<std::string, Event> held;
  const float splitScales[2] = {1.0f, 1.2f};
  for (int split = 0; split < 2; ++split) {
    SCOPED_TRACE("split " + std::to_string(split));
    M::Matrix splitMatrix;
    reference.GetSplitMatrix(splitMatrix, split);
    const float b = splitScales[split] * 0.004f;
    std::vector<Event> expected = {
        {"program", {CreationIndex(program)}},
        {"state 175", {static_cast<double>(Bits(1.5f))}},
        {"state 195", {static_cast<double>(Bits(b * 100000.0f / 16777215.0f))}},
    };
    const float zBias[4] = {b * 100.0f, 0, 0, 0};
    expected.push_back(Row(table, "shadowBufferZBias", zBias));
    Rows(expected, table, "worldViewMatrix", lightView);
    Rows(expected, table, "viewProjectionMatrix", splitMatrix);
    const float zero[4] = {0, 0, 0, 0};
    expected.push_back(Row(table, "mask", zero));
    expected.push_back(Row(table, "uvIndex", zero));
    ExpectSequence(segments[split], AfterCache(expected, held), "driver calls before the draw");
    for (const Event& e : segments[split]) held[e.key] = e;
  }
  // The split matrices published for the receivers are the ones drawn with.
  M::Matrix shadow0;
  reference.GetShadowMatrix(shadow0, 0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(context.splits[0].shadowMatrix.m[r][c], shadow0.m[r][c]);
}

// The scene-trapezoid map: its program, one matrix, and the bias in the
// shader only (the device's bias states stay as they were until the pass
// zeroes them at its end).
TEST_F(ShadowDriversTest, ASceneTrapezoidShadowFrameUploadsOneMatrixAndTheShaderBiasOnly) {
  LoadResources();
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "ground_object", nullptr));
  ASSERT_TRUE(drawable);
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();  // technique 2, one map by default
  context.perObjectReceive = 1;
  R::RenderTextureDescription description{128, 128, 4, 0, 1, 0, 0, 0};
  auto map = R::CreateRenderTexture(description);
  context.splits[0].texture = map.get();

  const D3D::CallRecords log = RunShadowFrame(dm, drawable.Get());

  const std::vector<std::vector<Event>> segments = EventsPerDraw(log);
  ASSERT_EQ(segments.size(), 2u) << "one draw of the floor";
  R::PixelShader* program = R::GetDepthBufferTrapezoidShader();
  ASSERT_NE(program, nullptr);
  const Dw::RenderInterface::ShaderConstantTable& table = program->GetShader()->GetConstantTable();
  std::vector<Event> expected = {{"program", {CreationIndex(program)}}};
  Rows(expected, table, "worldViewProjectionMatrix", context.splits[0].shadowMatrix);
  const float zero[4] = {0, 0, 0, 0};
  expected.push_back(Row(table, "mask", zero));
  expected.push_back(Row(table, "uvIndex", zero));
  const float zBias[4] = {0.005f * 100000.0f / 16777215.0f, 0, 0, 0};
  expected.push_back(Row(table, "shadowBufferZBias", zBias));
  std::map<std::string, Event> held;
  ExpectSequence(segments[0], AfterCache(expected, held), "driver calls before the draw");
  // After the draw only the pass's closing zeroes of the bias states follow.
  ASSERT_EQ(segments[1].size(), 2u);
  EXPECT_TRUE(Same(segments[1][0], Event{"state 175", {0}})) << segments[1][0];
  EXPECT_TRUE(Same(segments[1][1], Event{"state 195", {0}})) << segments[1][1];
}

// ---- The programs under the interpreter ----

// The input register a pixel program declares for a usage, or -1.
int InputRegister(const std::vector<std::uint32_t>& code, std::uint32_t usage, std::uint32_t usageIndex) {
  std::size_t pc = 1;
  while (pc < code.size()) {
    const std::uint32_t token = code[pc];
    if ((token & 0xFFFF) == 0xFFFF) break;
    if ((token & 0xFFFF) == 0xFFFE) {
      pc += 1 + ((token >> 16) & 0x7FFF);
      continue;
    }
    const std::uint32_t length = (token >> 24) & 0xF;
    if ((token & 0xFFFF) == 31 && length == 2 && pc + 2 < code.size()) {
      const std::uint32_t use = code[pc + 1], reg = code[pc + 2];
      const std::uint32_t type = ((reg >> 28) & 7u) | ((reg >> 8) & 0x18u);
      if (type == 1 && (use & 0x1F) == usage && ((use >> 16) & 0xF) == usageIndex)
        return static_cast<int>(reg & 0x7FF);
    }
    pc += 1 + length;
  }
  return -1;
}

const std::vector<std::uint32_t>& CodeOf(const R::PixelShader* program) {
  return D3D::AsRecording(program->GetShader()->GetShader())->Tokens();
}

// p (w = 1) times the matrix, row-vector convention, in double.
std::array<double, 4> Times(const double p[3], const M::Matrix& m) {
  std::array<double, 4> out{};
  for (int j = 0; j < 4; ++j) out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
  return out;
}

class ShadowProgramsTest : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    R::GetCurrentDrawState() = R::CurrentDrawState{};
  }

  // Runs the program's drivers on the context and the program on one pixel
  // with the constant registers the drivers left on the device.
  SC::ShaderRegisters Run(R::PixelShader* program, R::DrawContext& context,
                          const std::vector<std::pair<int, SC::Float4>>& inputs,
                          const SC::SampleFunction& sample) {
    program->RunMaterialDrivers(context);
    SC::ShaderRegisters registers;
    const D3D::DeviceState state = D3D::AsRecording(device_)->GetState();
    for (int r = 0; r < D3D::DeviceState::kFloatRegisters; ++r)
      for (int c = 0; c < 4; ++c) registers.constants[r][c] = state.pixelFloat[r][c];
    for (const auto& [reg, value] : inputs) {
      EXPECT_GE(reg, 0);
      if (reg >= 0) registers.input[reg] = value;
    }
    std::string error;
    EXPECT_TRUE(SC::RunShader(CodeOf(program), registers, sample, &error)) << error;
    return registers;
  }

  static M::Matrix LightView() {
    M::Matrix v;
    v.SetLookAt(M::Vector{0, 10, 0, 1}, M::Vector{0, 0, 0, 1}, M::Vector{0, 0, 1, 0});
    return v;
  }
};

// A texel that tells which uv pair was sampled: (u, v, 0.25, u + v).
SC::Float4 CoordinateTexel(std::uint32_t, const SC::Float4& t, bool) {
  return {t[0], t[1], 0.25f, t[0] + t[1]};
}

TEST_F(ShadowProgramsTest, ShadowDepthIsTheBiasedLightDepthClampedToTheMap) {
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  R::PixelShader* program = R::GetDepthBufferShader();
  ASSERT_NE(program, nullptr);
  const std::vector<std::uint32_t>& code = CodeOf(program);
  const int position = InputRegister(code, kTexCoordUsage, 1), uvs = InputRegister(code, kTexCoordUsage, 4);
  context.view = LightView();
  context.projection.SetOrthoDepthZeroToOne(-5, 5, -5, 5, 1, 21);
  context.splitBiasScale = 1.0f;
  context.depthBias = 0.002f;
  const double zb = 0.002f * 100.0f;
  struct Case {
    const char* name;
    double p[3];
    std::uint8_t alphaMask;
    std::int32_t channel, uvIndex;
    double expectedAlpha;
  };
  // uv pairs (0.25, 0.5) and (0.75, 0.125).
  const Case cases[] = {
      {"on the ground, no mask", {1, 0, 2}, 0, 0, 0, 0.0},
      {"half way up, alpha of the first pair", {0, 5, 0}, 1, 3, 0, 0.75},
      {"low, red of the second pair", {-2, -6, 1}, 1, 0, 1, 0.75},
      {"above the light's near plane: 0", {0, 9.5, 0}, 0, 0, 0, 0.0},
      {"below its far plane: 1", {0, -15, 0}, 1, 2, 1, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context.depthAlpha = c.alphaMask;
    context.depthAlphaChannel = c.channel;
    context.depthAlphaValue = c.uvIndex;
    const SC::Float4 p{static_cast<float>(c.p[0]), static_cast<float>(c.p[1]), static_cast<float>(c.p[2]), 1};
    const SC::ShaderRegisters out =
        Run(program, context, {{position, p}, {uvs, {0.25f, 0.5f, 0.75f, 0.125f}}}, CoordinateTexel);
    std::array<double, 4> v = Times(c.p, context.view);
    v[2] -= zb;
    std::array<double, 4> q{};
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) q[j] += v[i] * context.projection.m[i][j];
    const double depth = std::clamp(q[2] / q[3], 0.0, 1.0);
    EXPECT_NEAR(out.depth[0], depth, 1e-5);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.colorOut[0][i], depth, 1e-5) << "channel " << i;
    EXPECT_NEAR(out.colorOut[0][3], c.expectedAlpha, 1e-6);
  }
}

TEST_F(ShadowProgramsTest, SceneTrapezoidDepthIsTheMatrixDepthPlusTheBias) {
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  R::PixelShader* program = R::GetDepthBufferTrapezoidShader();
  ASSERT_NE(program, nullptr);
  const int position = InputRegister(CodeOf(program), kTexCoordUsage, 1);
  // A world-to-map matrix whose third column is (0.01, -0.02, 0.03, 0.4).
  context.projection.SetRows(M::Vector{1, 0, 0.01f, 0}, M::Vector{0, 1, -0.02f, 0}, M::Vector{0, 0, 0.03f, 1},
                             M::Vector{0, 0, 0.4f, 1});
  context.splitBiasScale = 2.0f;
  context.depthBias = 0.005f;
  context.depthAlpha = 0;
  const double bias = 2.0f * 0.005f * 100000.0f / 16777215.0f;
  struct Case {
    const char* name;
    double p[3];
  };
  const Case cases[] = {{"origin", {0, 0, 0}},
                        {"off centre", {3, -2, 5}},
                        {"clamped to 0", {0, 30, 0}},
                        {"clamped to 1", {0, 0, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SC::Float4 p{static_cast<float>(c.p[0]), static_cast<float>(c.p[1]), static_cast<float>(c.p[2]), 1};
    const SC::ShaderRegisters out = Run(program, context, {{position, p}}, CoordinateTexel);
    const double depth = std::clamp(Times(c.p, context.projection)[2] + bias, 0.0, 1.0);
    EXPECT_NEAR(out.depth[0], depth, 1e-6);
    EXPECT_NEAR(out.colorOut[0][0], depth, 1e-6);
    EXPECT_EQ(out.colorOut[0][3], 0.0f) << "no mask: alpha 0";
  }
}

// Variance depth: d = (max(light-space distance, 0) + bias) / range, written
// as (d, d^2) for the variance map (no screen derivatives on one pixel).
TEST_F(ShadowProgramsTest, VarianceDepthWritesTheNormalisedDepthAndItsSquare) {
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  R::PixelShader* program = R::GetVarianceDepthShader();
  ASSERT_NE(program, nullptr);
  const int position = InputRegister(CodeOf(program), kTexCoordUsage, 1);
  context.storedLightView = LightView();
  context.varianceDepthRange = M::Vector{20, 0, 0, 0};
  context.depthBias = 0.005f;
  struct Case {
    const char* name;
    double p[3];
    double distance;  // in front of the light
  };
  const Case cases[] = {{"on the ground", {0, 0, 0}, 10},
                        {"off centre and lower", {4, -3, -2}, 13},
                        {"behind the light: bias only", {0, 12, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SC::Float4 p{static_cast<float>(c.p[0]), static_cast<float>(c.p[1]), static_cast<float>(c.p[2]), 1};
    const SC::ShaderRegisters out = Run(program, context, {{position, p}}, CoordinateTexel);
    const double d = (c.distance + 0.005) / 20.0;
    EXPECT_NEAR(out.colorOut[0][0], d, 1e-6);
    EXPECT_NEAR(out.colorOut[0][1], d * d, 1e-6);
    EXPECT_EQ(out.colorOut[0][2], 0.0f);
    EXPECT_EQ(out.colorOut[0][3], 0.0f);
    EXPECT_NEAR(out.depth[0], d, 1e-6);
  }
}

// Receivers sample the projected map where the projector's matrix puts them,
// half a texel in; pixels behind the projector or facing away are discarded.
TEST_F(ShadowProgramsTest, TextureProjectionSamplesTheProjectedTexelAndDiscardsWhatTheProjectorCannotSee) {
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  R::RenderTextureDescription description{256, 128, 4, 0, 1, 0, 0, 0};
  auto texture = R::CreateRenderTexture(description);
  context.projectionTexture = texture->GetColorTexture(0);
  context.projectionFlag = 1;
  // A projector straight above looking down: x stays x, world z becomes -y, w = 10 - y.
  context.extraMatrix.SetRows(M::Vector{1, 0, 0, 0}, M::Vector{0, 0, 0, -1}, M::Vector{0, -1, 0, 0},
                              M::Vector{0, 0, 0, 10});
  context.projectionDirection = M::Vector{0, 1, 0, 0};
  struct Case {
    const char* name;
    int variant;
    double p[3];
    SC::Float4 normal;
    float vertexAlpha;
    bool discarded;
  };
  const Case cases[] = {
      {"floor point under the projector", 0, {2, 0, -3}, {0, 1, 0, 0}, 1, false},
      {"vertex alpha halves the sample", 1, {-4, 5, 1}, {0, 1, 0, 0}, 0.5f, false},
      {"behind the projector", 0, {0, 12, 0}, {0, 1, 0, 0}, 1, true},
      {"turned away", 0, {1, 0, 1}, {0, -1, 0, 0}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R::PixelShader* program = R::GetTextureProjectionShader(c.variant);
    ASSERT_NE(program, nullptr);
    const std::vector<std::uint32_t>& code = CodeOf(program);
    std::vector<std::pair<int, SC::Float4>> inputs = {
        {InputRegister(code, kTexCoordUsage, 1),
         {static_cast<float>(c.p[0]), static_cast<float>(c.p[1]), static_cast<float>(c.p[2]), 1}},
        {InputRegister(code, kTexCoordUsage, 3), c.normal}};
    if (c.variant == 1) inputs.push_back({InputRegister(code, kColorUsage, 1), {1, 1, 1, c.vertexAlpha}});
    const SC::ShaderRegisters out =
        Run(program, context, inputs, [](std::uint32_t, const SC::Float4& t, bool) -> SC::Float4 {
          return {t[0], t[1], 0.5f, 0.8f};
        });
    EXPECT_EQ(out.discarded, c.discarded);
    if (c.discarded) continue;
    // Independent: (x, y, w) through the projector, then x' = 0.5 x + (0.5 + 0.5 / 256) w and
    // y' = -0.5 y + (0.5 + 0.5 / 128) w, divided by w.
    const std::array<double, 4> q = Times(c.p, context.extraMatrix);
    EXPECT_NEAR(out.colorOut[0][0], (0.5 * q[0] + (0.5 + 0.5 / 256) * q[3]) / q[3], 1e-6);
    EXPECT_NEAR(out.colorOut[0][1], (-0.5 * q[1] + (0.5 + 0.5 / 128) * q[3]) / q[3], 1e-6);
    EXPECT_NEAR(out.colorOut[0][3], 0.8 * c.vertexAlpha, 1e-6);
  }
}

// The flat colour of the caster pass is the context's colour, unchanged.
TEST_F(ShadowProgramsTest, FlatColourOutputsTheContextColour) {
  R::DrawManager dm;
  R::DrawContext& context = dm.GetContext();
  R::PixelShader* program = R::GetFlatColorShader();
  ASSERT_NE(program, nullptr);
  context.color = M::Vector{0.25f, 0.5f, 0.125f, 0.75f};
  const SC::ShaderRegisters out = Run(program, context, {}, CoordinateTexel);
  const float expected[4] = {0.25f, 0.5f, 0.125f, 0.75f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out.colorOut[0][i], expected[i]);
}

// Each program the draw manager makes loads on a device that checks its byte
// code as Direct3D does; MojoShader (the drawing device's translator) stands
// in for that check. The depth-draw program with depth output once declared
// its depth input after the prologue's instructions and did not load.
TEST_F(ShadowProgramsTest, EveryProgramOfTheDrawManagerIsValidByteCode) {
  R::DrawManager dm;
  const std::pair<const char*, R::PixelShader*> programs[] = {
      {"depth buffer", R::GetDepthBufferShader()},
      {"depth buffer trapezoid", R::GetDepthBufferTrapezoidShader()},
      {"variance depth", R::GetVarianceDepthShader()},
      {"depth draw", R::GetDepthDrawShader()},
      {"depth draw with depth", R::GetDepthDrawDepthShader()},
      {"flat colour", R::GetFlatColorShader()},
      {"texture projection 0", R::GetTextureProjectionShader(0)},
      {"texture projection 1", R::GetTextureProjectionShader(1)},
  };
  for (const auto& [name, program] : programs) {
    SCOPED_TRACE(name);
    ASSERT_NE(program, nullptr);
    const std::vector<std::uint32_t>& code = CodeOf(program);
    const D3D::TranslatedShader translated = D3D::TranslateShader(code.data(), code.size());
    EXPECT_TRUE(translated.ok) << translated.error;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
