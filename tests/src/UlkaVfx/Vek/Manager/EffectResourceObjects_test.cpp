// Effects loaded from written effect files draw with the textures and models
// their records name: the unit drawables find the texture and model nodes of
// the effect's references through the resource reference the factory was
// given, the nodes make their objects through the object maker the program
// installs, and the billboard and model controls bind and draw them. Checked
// on the recording device against the objects the nodes hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingResources.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Vek/Effect/EffectDrawSettings.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceNodeFactories.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectData/SampleParticleEffects.h"
#include "tools/EffectKit/EffectKit.h"
#include "tools/EffectModelData/StandardModelFiles.h"
#include "tools/Image/ImageFiles.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace VV = Engine::Vfx::Vek;
namespace UV = Engine::UlkaVfx::Vek;
namespace UR = UV::Resource;
namespace ExR = VV::ExResource;
namespace RI = Engine::Dw::RenderInterface;
namespace Res = Engine::Dw::SceneGraph::Resource;
namespace Controls = Engine::Vfx::VekControl::Controls;
namespace Tool = Corvane::Tools::EffectData;
namespace Std = Corvane::Tools::EffectModelData;
namespace P = ::Platform::D3D9;
using Engine::Math::Vector;

constexpr std::int64_t kObjectsFrameTicks = 5000;
constexpr std::int64_t kStageEmpty = -1;

// A node goes to the reference that made it, as the program's factories do.
template <class Node>
struct ReferenceHoldingFactory : UV::Factory::EffectNodeFactory<Node> {
  using UV::Factory::EffectNodeFactory<Node>::EffectNodeFactory;
  void OnNodeCreated(Node* node) override {
    this->GetReference()->AddResource(node, this->GetReference()->GetResourceCount());
  }
};

VV::Data::ResourceReferenceRecord ReferenceTo(const std::string& id, std::uint32_t tag) {
  VV::Data::ResourceReferenceRecord r{};
  std::memcpy(r.id, id.data(), std::min(id.size(), sizeof r.id));
  r.tag = tag;
  return r;
}

template <class T>
void Append(std::vector<std::uint8_t>& to, const T& value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  to.insert(to.end(), bytes, bytes + sizeof value);
}

// One drawing unit under the root with one model control.
Tool::EffectDescription ModelEffect(std::int32_t model, std::int32_t texture) {
  Tool::EffectDescription d;
  Tool::UnitDescription root;
  root.length = 1000000;
  root.children = {{0, 1}};
  Tool::UnitDescription unit;
  unit.flags = 0x3;  // enabled, drawable
  unit.length = 1000000;
  unit.controls = {0};
  d.units = {root, unit};
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
  Tool::ControlDescription control;
  control.classPath = Controls::kModelPath;
  Append(control.parameters, Controls::ModelBlock{static_cast<std::uint32_t>(Controls::ModelShape::Cube),
                                                  static_cast<std::uint32_t>(Controls::ModelBlend::Alpha)});
  Append(control.parameters, Controls::ModelLookBlock{0, texture});
  Append(control.parameters, Controls::ModelSourceBlock{model, 0});
  d.controls = {control};
  return d;
}

class EffectResourceObjectsTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    programs.reset(RI::DefaultShader::Create());
    manager = std::make_unique<VV::Manager>(nullptr);
    context = manager->CreateDefaultContext();
    context->SetControlModuleTable(Controls::EngineControlModuleTable());
    VV::Effect::Install(*context);
    exManager = std::make_unique<ExR::ExResourceManager>(*context, [this] { return ++now; });
    exManager->SetImmediate(true);
    reference = std::make_unique<UR::UlkaResourceReference>(*exManager);
    // As the program does: the objects are made on the render layer's device.
    maker = std::make_unique<UR::DeviceEffectObjectMaker>(RI::GRC::GetDevice());
    reference->SetObjectMaker(maker.get());
    draws.AddLayer("", draws.CreateBucketSet(4, 4, 0, 0));
    factory = std::make_unique<UV::UnitDrawableFactory>(&draws, nullptr);
    factory->SetResourceReference(reference.get());
    context->SetUnitDrawableFactory(factory.get());

    ImageFiles::DdsDescription dds = ImageFiles::DdsBgra32(2, 2, 1);
    dds.payload.assign(16, 0x7F);
    texture = Make<UR::TextureResourceSgnode>(Tool::WriteTextureFile({"tex", ImageFiles::WriteDds(dds), 1}));
    sectionQuad = Make<UR::ModelResourceSgnode>(
        Std::WriteStandardModelFile(Std::StandardModel::Quad, "quad", "", false, true));
    // The quad's material samples texture reference 0: with the reference the
    // image is whole, without it the description refuses it.
    const std::vector<std::uint8_t> image =
        Tool::WriteModelImage(Std::MeshFromDescription(Engine::UlkaVfx::Model::MakeQuadModel(), "quad"));
    imageQuad = Make<UR::ModelResourceSgnode>(Tool::WriteModelFile({"image", image}, {{"tex", "vtex"}}));
    refusedImage = Make<UR::ModelResourceSgnode>(Tool::WriteModelFile({"refused", image}));
  }
  void TearDown() override {
    // Nodes (and their objects) first, then the effects, then what they
    // kept; the maker outlives the objects.
    reference.reset();
    manager.reset();
    exManager.reset();
    maker.reset();
    factory.reset();
    programs.reset();
    RenderInterfaceFixture::TearDown();
  }

  template <class Node>
  Node* Make(const std::vector<std::uint8_t>& bytes) {
    ReferenceHoldingFactory<Node> make(reference.get());
    Res::ResourceNode* node = nullptr;
    EXPECT_TRUE(make.Create(&node, 0, "n", bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
    return static_cast<Node*>(node);
  }

  // An effect loaded from its written file through an effect node, played
  // for a few frames.
  VV::Effect* Load(const std::string& id, Tool::EffectDescription description, int frames) {
    description.textures = {ReferenceTo("tex", ExR::kTagTexture)};
    description.models = {ReferenceTo("quad", ExR::kTagModel), ReferenceTo("image", ExR::kTagModel),
                          ReferenceTo("refused", ExR::kTagModel), ReferenceTo("missing", ExR::kTagModel)};
    auto* node = Make<UR::EffectResourceSgnode>(
        Tool::WriteEffectFile({id, Tool::WriteInstanceRecord(description), {}, 0}));
    EXPECT_TRUE(node != nullptr && node->IsBuilt());
    if (node == nullptr || !node->IsBuilt()) return nullptr;
    VV::Effect* effect = static_cast<ExR::ExEffectResource*>(node->GetExResource())->CreateEffect();
    EXPECT_NE(effect, nullptr);
    if (effect == nullptr) return nullptr;
    effect->Play();
    for (int i = 0; i < frames; ++i) {
      std::int64_t ticks = kObjectsFrameTicks;
      manager->UpdateRoot(ticks);
      manager->UpdateGraph();
      manager->UpdateLate();
      manager->ConstructDraw();
      manager->Settle();
    }
    return effect;
  }

  struct Drawn {
    std::vector<std::int64_t> triangles;  // per draw
    std::vector<std::int64_t> stage0;     // textures bound on stage 0 (creation index, -1 none)
  };
  // Draws the effect's drawing unit as a pass would, on the recording device.
  Drawn DrawUnit(VV::Effect& effect) {
    Drawn out;
    UV::UnitDrawable* drawable = nullptr;
    for (VV::Unit::UnitNode* unit : effect.DrawOrder()) {
      auto* d = static_cast<UV::UnitDrawable*>(unit->drawable);
      if (d != nullptr && d->GetSource().GetControlDrawCount() > 0) drawable = d;
    }
    EXPECT_NE(drawable, nullptr);
    if (drawable == nullptr) return out;
    return DrawTag(*drawable);
  }

  // Draws one unit drawable's tag as a pass would, on the recording device.
  Drawn DrawTag(UV::UnitDrawable& drawable) {
    Drawn out;
    Engine::UlkaVfx::Draw::VfxDrawState& drawState = Engine::UlkaVfx::Draw::VfxDrawState::Instance();
    drawState.Reset();
    Engine::UlkaVfx::Draw::UnitDrawContext pass;
    pass.view.SetLookAt(Vector{0.0f, 0.5f, 5.0f, 1.0f}, Vector{0.0f, 0.5f, 0.0f, 1.0f},
                        Vector{0.0f, 1.0f, 0.0f, 0.0f});
    pass.projection.SetPerspective(0.8f, 1.0f, 0.1f, 100.0f);
    pass.farDistance = 100.0f;
    drawState.camera.view = pass.view;
    drawState.camera.projection = pass.projection;
    P::RecordingDevice* device = P::AsRecording(RI::GRC::GetDevice());
    device->ClearCallLog();
    device->EnableCallLog(true);
    drawable.GetObject().GetTag().DrawUnitTag(pass);
    device->EnableCallLog(false);
    for (const P::CallRecord& r : device->CallLog()) {
      if (r.method == P::DeviceMethod::DrawPrimitiveUP) out.triangles.push_back(r.Int(1));
      if (r.method == P::DeviceMethod::SetTexture && r.Int(0) == 0)
        out.stage0.push_back(r.Arg(1).IsNull() ? kStageEmpty : r.Arg(1).Int());
    }
    return out;
  }

  // The creation index of the texture node's object on the device.
  std::int64_t TextureIndex() const {
    const std::shared_ptr<const Engine::UlkaVfx::Model::BaseTexture> object = texture->GetTextureObject();
    EXPECT_NE(object, nullptr);
    if (object == nullptr || object->GetVfxTexture() == nullptr) return 0;
    return P::AsRecording(object->GetVfxTexture()->GetTexture())->CreationIndex();
  }

  std::unique_ptr<RI::DefaultShader> programs;
  std::int64_t now = 0;
  std::unique_ptr<VV::Manager> manager;
  VV::Context* context = nullptr;
  std::unique_ptr<ExR::ExResourceManager> exManager;
  std::unique_ptr<UR::DeviceEffectObjectMaker> maker;
  std::unique_ptr<UR::UlkaResourceReference> reference;
  Engine::Dw::Renderer::DrawManager draws;
  std::unique_ptr<UV::UnitDrawableFactory> factory;
  UR::TextureResourceSgnode* texture = nullptr;
  UR::ModelResourceSgnode* sectionQuad = nullptr;
  UR::ModelResourceSgnode* imageQuad = nullptr;
  UR::ModelResourceSgnode* refusedImage = nullptr;
};

// A model control naming a model reference draws the model its node holds
// (a quad: 2 triangles, where the named shape, a cube, has 12), with the
// texture its texture index names bound on stage 0; a model from an in-place
// image draws the same; an image the description refuses draws the
// placeholder cube (untextured); a reference no node answers and an index
// past the references draw the shape; without a reference nothing is found.
TEST_F(EffectResourceObjectsTest, ModelControlsDrawTheNodesModelsWithTheNodesTextures) {
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(sectionQuad != nullptr && sectionQuad->IsBuilt());
  ASSERT_TRUE(imageQuad != nullptr && imageQuad->IsBuilt());
  EXPECT_FALSE(imageQuad->IsPlaceholder());
  ASSERT_TRUE(refusedImage != nullptr && refusedImage->IsBuilt());
  struct Case {
    const char* name;
    std::int32_t model, texture;
    bool withReference;
    std::int64_t triangles;
    bool textured;
  };
  const Case cases[] = {
      {"section quad, textured", 0, 0, true, 2, true},
      {"in-place image quad, textured", 1, 0, true, 2, true},
      {"section quad, no texture", 0, -1, true, 2, false},
      {"refused in-place image: the placeholder cube", 2, 0, true, 12, false},
      {"reference no node answers", 3, 0, true, 12, true},
      {"model past the references", 4, 0, true, 12, true},
      {"texture past the references", 0, 1, true, 2, false},
      {"factory without a reference", 0, 0, false, 12, false},
  };
  const std::int64_t bound = TextureIndex();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    factory->SetResourceReference(c.withReference ? reference.get() : nullptr);
    VV::Effect* effect = Load("m" + std::to_string(n++), ModelEffect(c.model, c.texture), 2);
    ASSERT_NE(effect, nullptr);
    const Drawn drawn = DrawUnit(*effect);
    ASSERT_EQ(drawn.triangles.size(), 1u);
    EXPECT_EQ(drawn.triangles[0], c.triangles);
    const bool textured = !drawn.stage0.empty() && drawn.stage0.front() == bound;
    EXPECT_EQ(textured, c.textured);
  }
}

// A billboard naming texture 0 of its effect binds the texture node's object
// for its quads; naming a texture past the references it draws untextured.
TEST_F(EffectResourceObjectsTest, BillboardsDrawWithTheTextureNodesObject) {
  const std::int64_t bound = TextureIndex();
  for (const std::int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    Tool::EffectDescription sparks =
        Tool::SampleSparksEffect(200 * static_cast<std::int32_t>(kObjectsFrameTicks));
    bool found = false;
    for (Tool::ControlDescription& control : sparks.controls)
      if (control.classPath == std::string(Controls::kBillboardPath)) {
        control.parameters.resize(16);
        Append(control.parameters, index);
        found = true;
      }
    ASSERT_TRUE(found);
    VV::Effect* effect = Load("b" + std::to_string(index), sparks, 8);
    ASSERT_NE(effect, nullptr);
    const Drawn drawn = DrawUnit(*effect);
    ASSERT_EQ(drawn.triangles.size(), 1u);
    EXPECT_GT(drawn.triangles[0], 0);
    const bool textured = !drawn.stage0.empty() && drawn.stage0.front() == bound;
    EXPECT_EQ(textured, index == 0);
  }
}

// The unit source answers its effect's draw settings (environment, light
// set, colour, option: what the effect's engine face was given), and where
// they name a texture or model source that one is used instead of the
// nodes' objects. The source used to answer none of them.
TEST_F(EffectResourceObjectsTest, UnitSourcesAnswerTheirEffectsDrawSettings) {
  VV::Effect* effect = Load("settings", ModelEffect(0, 0), 2);
  ASSERT_NE(effect, nullptr);
  UV::UnitDrawable* drawable = nullptr;
  for (VV::Unit::UnitNode* unit : effect->DrawOrder())
    if (auto* d = static_cast<UV::UnitDrawable*>(unit->drawable)) drawable = d;
  ASSERT_NE(drawable, nullptr);
  auto* environment = reinterpret_cast<Engine::Dw::Renderer::DrawEnv*>(std::uintptr_t{0x1000});
  auto* lights = reinterpret_cast<Engine::Dw::Renderer::LightSet*>(std::uintptr_t{0x2000});
  UV::EffectDrawSettings& settings = UV::EffectDrawSettings::Instance();
  settings.Apply(*effect, [&](Engine::UlkaVfx::Draw::EffectDrawSurroundings& s) {
    s.option = 7;
    s.drawEnvironment = environment;
    s.lightSet = lights;
    s.colour = Vector{0.5f, 0.25f, 1.0f, 0.75f};
  });
  Engine::UlkaVfx::Draw::EffectDrawSurroundings got = drawable->GetSource().GetDrawSurroundings();
  EXPECT_EQ(got.option, 7u);
  EXPECT_EQ(got.drawEnvironment, environment);
  EXPECT_EQ(got.lightSet, lights);
  EXPECT_EQ(got.colour.y, 0.25f);
  EXPECT_EQ(got.colour.w, 0.75f);
  // The record names textures and models: the nodes' objects answer them.
  ASSERT_NE(got.textures, nullptr);
  ASSERT_NE(got.models, nullptr);
  EXPECT_NE(got.textures->FindTexture(0), nullptr);
  EXPECT_EQ(got.textures->FindTexture(1), nullptr);
  EXPECT_EQ(got.models->FindModel(0), sectionQuad->GetModelObject());
  EXPECT_EQ(got.models->FindModel(1), imageQuad->GetModelObject());

  struct NoTextures final : Engine::UlkaVfx::Draw::IEffectTextureSource {
    RI::BaseTexture* FindTexture(std::uint32_t) const override { return nullptr; }
  } ownTextures;
  settings.Apply(*effect,
                 [&](Engine::UlkaVfx::Draw::EffectDrawSurroundings& s) { s.textures = &ownTextures; });
  got = drawable->GetSource().GetDrawSurroundings();
  EXPECT_EQ(got.textures, &ownTextures);
  EXPECT_NE(got.models, nullptr);
  settings.Forget(effect);
}

}  // namespace

namespace {

namespace Kit = Corvane::Tools::EffectKit;

// The scenes' effects as the program draws them: the kit's files made into
// nodes through the node factories, each effect played as the cut's clip
// plays it and every drawing unit drawn as a pass draws it. Every particle
// unit hands its one particle to its billboard: one camera-facing quad (two
// triangles) a unit, blended as the effect asks, with the effect's own
// particle texture bound on stage 0.
TEST_F(EffectResourceObjectsTest, TheScenesEffectsDrawTexturedBillboards) {
  Kit::KitOptions options;
  options.textureSize = 16;
  options.emitSeconds = 2;
  const std::vector<Kit::KitFile> files = Kit::WriteEffectKit(options, nullptr);
  std::map<std::uint32_t, UR::TextureResourceSgnode*> textures;
  std::map<std::uint32_t, UR::EffectResourceSgnode*> effects;
  for (const Kit::KitFile& file : files) {
    switch (Kit::FindRow(file.fileId)->kind) {
      case Kit::KitKind::kTexture:
        textures[file.fileId] = Make<UR::TextureResourceSgnode>(file.bytes);
        break;
      case Kit::KitKind::kModel:
        Make<UR::ModelResourceSgnode>(file.bytes);
        break;
      case Kit::KitKind::kEffect:
        effects[file.fileId] = Make<UR::EffectResourceSgnode>(file.bytes);
        break;
      case Kit::KitKind::kLeafTable:
        break;
    }
  }
  constexpr int kFrames = 40;
  for (const auto& [fileId, node] : effects) {
    SCOPED_TRACE(Kit::FindRow(fileId)->id);
    ASSERT_TRUE(node != nullptr && node->IsBuilt());
    UR::TextureResourceSgnode* own = textures.at(Kit::TextureFileOf(fileId));
    ASSERT_NE(own, nullptr);
    const std::shared_ptr<const Engine::UlkaVfx::Model::BaseTexture> object = own->GetTextureObject();
    ASSERT_TRUE(object != nullptr && object->GetVfxTexture() != nullptr);
    const std::int64_t bound = P::AsRecording(object->GetVfxTexture()->GetTexture())->CreationIndex();
    VV::Effect* effect = static_cast<ExR::ExEffectResource*>(node->GetExResource())->CreateEffect();
    ASSERT_NE(effect, nullptr);
    effect->Play();
    for (int i = 0; i < kFrames; ++i) {
      std::int64_t ticks = kObjectsFrameTicks;
      manager->UpdateRoot(ticks);
      manager->UpdateGraph();
      manager->UpdateLate();
      manager->ConstructDraw();
      manager->Settle();
    }
    std::size_t drawingUnits = 0, quads = 0, textured = 0;
    for (VV::Unit::UnitNode* unit : effect->DrawOrder()) {
      auto* drawable = static_cast<UV::UnitDrawable*>(unit->drawable);
      if (drawable == nullptr || drawable->GetSource().GetControlDrawCount() == 0) continue;
      ++drawingUnits;
      const Drawn drawn = DrawTag(*drawable);
      for (const std::int64_t triangles : drawn.triangles) {
        EXPECT_EQ(triangles, 2) << "one quad a particle unit";
        ++quads;
      }
      if (!drawn.triangles.empty() && !drawn.stage0.empty() && drawn.stage0.front() == bound) ++textured;
    }
    // After 40 frames of emission several particles are alive, and all but
    // those born in the last steps have drawn their quad.
    EXPECT_GE(drawingUnits, 3u);
    EXPECT_GE(quads + 2, drawingUnits);
    EXPECT_GE(quads, 2u);
    EXPECT_EQ(textured, quads) << "every quad with the effect's own texture";
    effect->Kill(true);
    std::int64_t ticks = kObjectsFrameTicks;
    manager->UpdateRoot(ticks);
    manager->Settle();
  }
}

}  // namespace
