#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Main/CharacterPreset.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutVisual.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"
#include "Application/Scene/Actor/ModelNodePhysicsModel.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"
#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/Graphics/RendererInstanceCreator.h"
#include "src/Fw/Graphics/WorldDrawManager.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"
#include "tests/support/ResourceTestFiles.h"
#include "tests/support/ServeFileThread.h"
#include "tools/Animation/CycleMotion.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/SampleData/SampleCharacters.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutMotion.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleSceneSheets.h"
#include "tools/SampleData/SampleSelfCheck.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Application::Main::CharacterPreset;
using Application::Scene::ActorResourceOwner;
using Application::Scene::TalmereResourceContext;
using Application::Scene::TalmereResourceSceneGraph;
using Res::ResourceNode;
using SampleData::CharacterFileSpec;
using Utf8 = Yorb::Misc::Utf8String;

// The appearance the benchmark element gives its character for a preset:
// the packed preset words, the extra-skeleton flag set, texture set 0.
Chara::Visual::AppearanceRecord PresetAppearance(std::uint32_t preset) {
  const Application::Main::PresetWords words = Application::Main::PackPreset(CharacterPreset::Get(preset));
  Chara::Visual::AppearanceRecord record;
  record.words[0] = words.word0;
  record.words[2] = words.word2;
  record.words[3] = words.word3;
  record.words[4] = words.word4;
  record.words[5] = words.word5;
  for (int g = 0; g < CharacterPreset::kGearCount; ++g)
    record.words[static_cast<std::size_t>(CharacterPreset::kFirstGearWord + g)] = words.gear[g];
  record.words[Chara::Visual::AppearanceRecord::kFlagsWord] = 1u << 1;
  return record;
}

// A host on which every file exists: it records every path the visual asks for.
class EveryFileHost : public CharaVisualTest::RecordingHost {
 public:
  bool ResolvePath(const std::string& base, const char*, std::string& out) override {
    out = base;
    return true;
  }
};

// The visual's own requests decide the paths: the tool's files are exactly
// the skeleton and the "0001" part models the visual asks for.
TEST(SampleCharacters, EachPresetsFilesAreThePathsTheCharacterVisualAsksFor) {
  for (std::uint32_t preset = 0; preset < CharacterPreset::kCount; ++preset) {
    SCOPED_TRACE(preset);
    EveryFileHost host;
    CharaVisualTest::RecordingOwner owner;
    Chara::Core::CharaVisual visual(&host, &owner);
    visual.SetAppearance(PresetAppearance(preset));
    std::set<std::string> asked;
    for (const CharaVisualTest::Request& r : host.requests) {
      const bool models = r.slot >= Chara::Core::CharaVisual::kSlotFirstModel &&
                          r.slot < Chara::Core::CharaVisual::kSlotFirstModel + SceneKit::kCharaPartCount;
      if (r.slot == Chara::Core::CharaVisual::kSlotSkeleton || models) asked.insert(r.path);
    }
    std::set<std::string> written;
    for (const CharacterFileSpec& spec : SampleData::CharacterFileSet(preset))
      written.insert("/" + spec.path);
    EXPECT_EQ(written, asked);
    EXPECT_EQ(written.size(), 9u);
    // The first action set's package is the one the sample data writes for
    // the preset's model.
    const std::int32_t model =
        static_cast<std::int32_t>(Application::Main::PackPreset(CharacterPreset::Get(preset)).word0);
    std::set<std::string> actions;
    for (const CharaVisualTest::Request& r : host.requests)
      if (r.slot == Chara::Core::CharaVisual::kSlotFirstB) actions.insert(r.path);
    EXPECT_EQ(actions, std::set<std::string>{"/" + SampleData::CharacterActionPath(model)});
  }
}

// The actor's side of the resource event: keeps the references it is given.
class ActorOwner : public ActorResourceOwner {
 public:
  explicit ActorOwner(TalmereResourceContext* context)
      : context_(context), root_(new Res::ResourceRoot(Res::ResourceUid::FromText("ResourceRoot"), 0)) {
    root_->AddRef();
  }
  ~ActorOwner() override {
    for (ResourceNode* node : references) node->Release();
    root_->Release();
  }
  ActorOwner(const ActorOwner&) = delete;
  ActorOwner& operator=(const ActorOwner&) = delete;
  TalmereResourceContext* GetResourceContext() const override { return context_; }
  ResourceNode* GetActorResourceRoot() const override { return root_; }
  void AddResourceReference(ResourceNode* node, bool) override {
    node->AddRef();
    references.push_back(node);
  }
  void ReleaseResourceReferences(ResourceNode* node) override {
    for (auto it = references.begin(); it != references.end();) {
      if (*it == node) {
        node->Release();
        it = references.erase(it);
      } else {
        ++it;
      }
    }
  }
  void AttachActorResource(ResourceNode*, std::int32_t) override {}
  void DetachActorResource(ResourceNode*) override {}
  bool AcceptActorResource(Component::Resource::Resource*, ResourceNode*, std::int32_t) override {
    return true;
  }
  void OnActorResourceNode(ResourceNode*, std::int32_t) override {}
  Component::Resource::Resource* RequestResourceByPath(const Utf8& path, std::int32_t user,
                                                       Component::Resource::ResourceEvent* event,
                                                       Component::Resource::FileEvent* fileEvent,
                                                       std::int32_t fileUser) override {
    return context_->RequestByPath(path, event, user, fileEvent, fileUser);
  }
  Component::Resource::Resource* RequestResourceById(std::uint32_t fileId, std::int32_t user,
                                                     Component::Resource::ResourceEvent* event,
                                                     Component::Resource::FileEvent* fileEvent,
                                                     std::int32_t fileUser) override {
    return context_->RequestById(fileId, event, user, fileEvent, fileUser);
  }
  std::vector<ResourceNode*> references;

 private:
  TalmereResourceContext* context_;
  Res::ResourceRoot* root_;
};

// The drawable the character's model object builds from the visual's part
// nodes (the renderer's own build, as the program's instance creator makes
// it): every part gives meshes to draw and the model has a real extent.
void ExpectDrawnModel(const std::vector<ResourceNode*>& parts) {
  namespace R = YORB::Ulka::Engine::Dw::Renderer;
  std::unique_ptr<R::DrawableObject> model(R::InstanceCreator::Create(
      parts.data(), static_cast<std::int32_t>(parts.size()), "character", nullptr));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetModelInstanceCount(), static_cast<std::int32_t>(parts.size()));
  EXPECT_GE(model->GetDrawTags().size(), parts.size());
  YORB::Ulka::Engine::Math::Vector low, high;
  ASSERT_TRUE(model->ComputeBounds(low, high));
  EXPECT_GT(high.y - low.y, 0.5f) << low.y << " " << high.y;
  EXPECT_GT(high.x - low.x, 0.0f);
  // Every mesh is skinned: the renderer read its bone list and bound each
  // bone to a joint of the merged skeleton, within the palette, and its
  // stream carries the blend weights.
  std::int32_t skinnedMeshes = 0;
  for (std::int32_t i = 0; i < model->GetModelInstanceCount(); ++i) {
    const R::ModelInstanceNode* instance = model->GetModelInstance(i);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->GetModel(), nullptr);
    for (std::int32_t m = 0; m < instance->GetMeshInfoCount(); ++m) {
      const R::MatrixCollector* skin = instance->HasSkinRecord(m);
      ASSERT_NE(skin, nullptr) << "instance " << i << " mesh " << m;
      EXPECT_TRUE(skin->FitsPalette());
      ASSERT_GT(skin->GetBoneCount(), 0);
      for (std::int32_t b = 0; b < skin->GetBoneCount(); ++b)
        EXPECT_GE(skin->GetBoneJoint(b), 0) << R::GetBoneName(*instance->GetModel()->meshes[m], b);
      const R::Mesh& mesh = *instance->GetModel()->meshes[static_cast<std::size_t>(m)];
      bool weights = false;
      for (const R::StreamDescription* d : mesh.streams.streamInfos)
        for (const R::StreamInfo& e : d->elements) weights = weights || e.usage == 1;
      EXPECT_TRUE(weights) << "instance " << i << " mesh " << m;
      ++skinnedMeshes;
    }
  }
  EXPECT_GE(skinnedMeshes, static_cast<std::int32_t>(parts.size()));
}

// The same parts built as the program builds them: on a character's model
// object, through the renderer's instance creator, drawn by the world's draw
// manager. The node must have something to draw and know its extent (the
// culling and the shadows use it).
void ExpectDrawnCharacter(const std::vector<ResourceNode*>& parts) {
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
  drawManager.AddLayer("CHARA", 0);
  YORB::Ulka::Engine::Fw::Framework::Draw::WorldDrawManager world(drawManager);
  SO::RendererInstanceCreator creator;
  Application::Scene::Actor::TalmereActorContainerSetup setup;
  setup.drawManager = &world;
  setup.modelCreator = &creator;
  Application::Scene::Actor::TalmereActorContainer container(setup);
  Chara::Core::RegisterCharaActorCreator(container.GetFactory());
  auto* chara = dynamic_cast<Chara::Core::CharaActor*>(container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kCharacter, 0x10000001, "pc"));
  ASSERT_NE(chara, nullptr);
  SO::ModelObject* object = chara->GetModelObject();
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(
      object->CreateModel(parts.data(), static_cast<std::int32_t>(parts.size()), false, 0xFFFFFFFFu, false));
  SO::IModelNode* node = object->GetModelNode();
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->IsEmpty());
  YORB::Ulka::Engine::Math::Vector low, high;
  ASSERT_TRUE(node->GetLocalBounds(low, high));
  EXPECT_GT(high.y - low.y, 0.5f) << low.y << " " << high.y;
  EXPECT_GT(high.x - low.x, 0.0f) << low.x << " " << high.x;
}

// The joint's rotation, as the motion's curve gives it at `seconds`: the
// largest component difference between the joint's quaternion and the
// formula's (worked in double precision), either sign.
double RotationError(const float* joint, const AnimationFiles::CycleMotion& motion,
                     const AnimationFiles::JointCycle& cycle, double seconds) {
  double q[4];
  AnimationFiles::CycleRotation(motion, cycle, seconds, q);
  double same = 0.0;
  double flipped = 0.0;
  for (int c = 0; c < 4; ++c) {
    same = std::max(same, std::fabs(static_cast<double>(joint[c]) - q[c]));
    flipped = std::max(flipped, std::fabs(static_cast<double>(joint[c]) + q[c]));
  }
  return std::min(same, flipped);
}

// The character made as the program makes it, its parts and its first
// action set from the sample files: its motion host starts the idle
// "cbnm_id0" of the lent action package on the model's motion controller,
// which plays it over the model's skeleton: the head turns as the idle's
// curve says, frame by frame, and stopping the motion gives it back.
void ExpectIdlePlaysOnTheSkeleton(const std::vector<ResourceNode*>& parts, ResourceNode* actions,
                                  std::int32_t model) {
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
  drawManager.AddLayer("CHARA", 0);
  YORB::Ulka::Engine::Fw::Framework::Draw::WorldDrawManager world(drawManager);
  SO::RendererInstanceCreator creator;
  Application::Scene::Actor::TalmereActorContainerSetup setup;
  setup.drawManager = &world;
  setup.modelCreator = &creator;
  Application::Scene::Actor::TalmereActorContainer container(setup);
  Chara::Core::RegisterCharaActorCreator(container.GetFactory());
  auto* chara = dynamic_cast<Chara::Core::CharaActor*>(container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kCharacter, 0x10000001, "pc"));
  ASSERT_NE(chara, nullptr);
  SO::ModelObject* object = chara->GetModelObject();
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(
      object->CreateModel(parts.data(), static_cast<std::int32_t>(parts.size()), false, 0xFFFFFFFFu, false));
  SO::MotionController* controller = object->GetMotionController();
  ASSERT_NE(controller, nullptr);
  SO::IModelNode* node = object->GetModelNode();
  ASSERT_NE(node, nullptr);
  YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* skeleton = node->GetJointSkeleton();
  ASSERT_NE(skeleton, nullptr);
  const int head = skeleton->FindJoint("Head");
  ASSERT_GE(head, 0);
  const float* rotation = &skeleton->GetJoint(head)->GetTransformBlock()->rotation.x;

  chara->AddResourceReference(actions, false);
  Chara::Motion::CharaMotionHost* host = chara->GetMotion().GetHost();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->HasMotion("cbnm_id0"));
  EXPECT_FALSE(host->HasMotion("wave"));
  EXPECT_EQ(host->StartMotion("wave"), nullptr);
  Chara::Motion::CharaMotionObject* idle = host->StartMotion("cbnm_id0");
  ASSERT_NE(idle, nullptr);
  idle->SetLoop(true);
  idle->SetPlayMode(Chara::Motion::CharaMotionObject::kPlay);
  EXPECT_EQ(controller->GetPlayingCount(), 1);

  const AnimationFiles::CycleMotion motion =
      SceneKit::CharacterMotion(SceneKit::CharaMotion::kIdle, SceneKit::BuildOfModel(model));
  const AnimationFiles::JointCycle* cycle = nullptr;
  for (const AnimationFiles::JointCycle& joint : motion.joints)
    if (joint.joint == "Head") cycle = &joint;
  ASSERT_NE(cycle, nullptr);
  EXPECT_FLOAT_EQ(idle->GetLength(), static_cast<float>(AnimationFiles::CycleFrames(motion)));

  const YORB::Ulka::Engine::Common::FrameTicks oneFrame(10000);
  controller->Update(oneFrame);  // a motion just started stands at frame 0
  constexpr double kTolerance = 2e-3;
  std::array<float, 4> first{};
  std::copy(rotation, rotation + 4, first.begin());
  EXPECT_LT(RotationError(rotation, motion, *cycle, 0.0), kTolerance);
  for (int frame = 1; frame <= 30; ++frame) {
    controller->Update(oneFrame);
    ASSERT_FLOAT_EQ(idle->GetFrame(), static_cast<float>(frame));
    EXPECT_LT(RotationError(rotation, motion, *cycle, frame / AnimationFiles::kMotionFramesPerSecond),
              kTolerance)
        << "frame " << frame;
  }
  double moved = 0.0;
  for (int c = 0; c < 4; ++c) moved = std::max(moved, std::fabs(static_cast<double>(rotation[c] - first[c])));
  EXPECT_GT(moved, 0.05) << "the head did not turn";

  host->StopMotion(idle);
  EXPECT_EQ(controller->GetPlayingCount(), 0);
  chara->ReleaseResourceReferences(actions);
}

// The parts built into the character's model as the program dresses it, on
// a container whose models get chain physics: the cape and hair files the
// parts carry give the model a physics controller with both chains, and
// stepping its instance moves the cape's tip joint off its rest position
// while the pinned root stays.
void ExpectSwingingCape(const std::vector<ResourceNode*>& parts) {
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  namespace PK = Corvane::Tools::PhysicsKit;
  // The chain world (with the program's views of model nodes) outlives the
  // character whose instance it registers.
  Application::Scene::Actor::ModelNodePhysicsSource views;
  YORB::Ulka::Engine::Dramo::Controller::WorldPhysics chains;
  chains.SetUp();
  chains.SetModelSource(&views);
  YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
  drawManager.AddLayer("CHARA", 0);
  YORB::Ulka::Engine::Fw::Framework::Draw::WorldDrawManager world(drawManager);
  SO::RendererInstanceCreator creator;
  Application::Scene::Actor::TalmereActorContainerSetup setup;
  setup.drawManager = &world;
  setup.modelCreator = &creator;
  Application::Scene::Actor::TalmereActorContainer container(setup);
  container.GetModelObjectContainer()->SetPhysicsServices(&chains);
  Chara::Core::RegisterCharaActorCreator(container.GetFactory());
  auto* chara = dynamic_cast<Chara::Core::CharaActor*>(container.CreateActorWithId(
      Application::Scene::Actor::TalmereActorFactory::kCharacter, 0x10000002, "pc"));
  ASSERT_NE(chara, nullptr);
  SO::ModelObject* object = chara->GetModelObject();
  ASSERT_NE(object, nullptr);
  std::size_t carrying = 0;
  for (ResourceNode* part : parts)
    carrying += SO::Controllers::PhysicsController::HasPhysicsData(part) ? 1 : 0;
  EXPECT_EQ(carrying, 1u) << "the part holding the skeleton carries the chains";
  ASSERT_TRUE(Chara::Core::CharaVisual::BuildPartModel(*object, parts));
  SO::Controllers::PhysicsController* physics = object->GetPhysicsController();
  ASSERT_NE(physics, nullptr);
  auto* instance = physics->GetPhysicsInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(chains.GetInstanceCount(), 1u);
  EXPECT_EQ(physics->GetEntryCount(), 2);
  EXPECT_GE(physics->FindEntry(PK::kCapeEntry), 0);
  EXPECT_GE(physics->FindEntry(PK::kHairEntry), 0);
  EXPECT_EQ(chara->GetPhysicsSwitches().GetPhysicsSource()->GetPhysicsInstance(), instance);

  const std::int32_t tip = object->FindJoint("CapeL3");
  const std::int32_t pin = object->FindJoint("CapeL0");
  ASSERT_GE(tip, 0);
  ASSERT_GE(pin, 0);
  YORB::Ulka::Engine::Math::Matrix tipRest, pinRest;
  object->GetJointWorldMatrix(tipRest, tip);
  object->GetJointWorldMatrix(pinRest, pin);
  for (int frame = 0; frame < 120; ++frame) {
    instance->SetStepCount(1.0f);
    instance->Step(SO::ModelObject::kPhysicsStepSeconds);
  }
  YORB::Ulka::Engine::Math::Matrix tipNow, pinNow;
  object->GetJointWorldMatrix(tipNow, tip);
  object->GetJointWorldMatrix(pinNow, pin);
  // Joint positions are the matrices' last row.
  const auto distance = [](const YORB::Ulka::Engine::Math::Matrix& a,
                           const YORB::Ulka::Engine::Math::Matrix& b) {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) sum += (double(a.m[3][c]) - b.m[3][c]) * (double(a.m[3][c]) - b.m[3][c]);
    return std::sqrt(sum);
  };
  const double tipMoved = distance(tipNow, tipRest);
  const double pinMoved = distance(pinNow, pinRest);
  EXPECT_GT(tipMoved, 0.01) << "the cape's tip left its rest position";
  EXPECT_LT(pinMoved, 1e-4) << "the pinned root stays with the body";
}

// The rows a dressing was given: per sheet, how many entries had one.
class RowCountingOwner : public CharaVisualTest::RecordingOwner {
 public:
  void DressModel(const Chara::Visual::CharaRowSet* const* sets, std::int32_t count) override {
    RecordingOwner::DressModel(sets, count);
    delivered.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t sheet = 0; sheet < count && sets != nullptr; ++sheet)
      if (sets[sheet] != nullptr)
        for (const Chara::Visual::CharaSheetRow* row : sets[sheet]->rows)
          if (row != nullptr) ++delivered[static_cast<std::size_t>(sheet)];
  }
  std::vector<std::size_t> delivered;
};

// Each preset's files under a data root, loaded by the character visual
// through the world's resource module and waiting on the written scene
// sheets through the data-sheet module, as the program's world has them:
// every file builds a node, none fails, every row the preset asks for
// arrives, the visual completes its phases and its model is made of the
// eight parts.
TEST(SampleCharacters, EachPresetAssemblesThroughTheCharacterVisual) {
  SampleData::Profile profile = SampleData::SmokeProfile();
  std::vector<SampleData::SampleFile> files;
  SampleData::AppendCharacterFiles(profile, &files);
  // 72 skeletons and parts, 8 action packages, 24 cut motions.
  ASSERT_EQ(files.size(), 104u);
  SampleData::AppendSceneSheetFiles(&files);
  // The render interface and the renderer's resource kinds, as the program
  // has them, so that the parts' models and skeletons build.
  const SampleData::SelfCheck renderer;
  ASSERT_TRUE(renderer.IsReady());
  // The motions load as animations, as the program's render start-up has them.
  YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
  ResourceTest::DataRoot data;
  for (const SampleData::SampleFile& file : files)
    data.WriteName("/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
  TalmereResourceSceneGraph graph;
  Component::Resource::FileThread thread(100, 1000);
  Component::Resource::ResourceModule module(&thread, 1000);
  TalmereResourceContext context(&graph, &module);
  Component::Excel::ExcelModule sheets(&module);
  std::int32_t language = 1;
  ASSERT_TRUE(sheets.LoadById(SampleData::kSceneSheetListFileId, Component::Excel::ExcelModule::kClientMode,
                              &language));
  ResourceTest::ServeUntilSettled(thread, module, 64, [&sheets] { sheets.Update(); });
  ASSERT_FALSE(sheets.IsLoading()) << "every listed sheet's enable file came in";
  Application::Scene::Actor::ExcelModuleSheetSource source(&sheets);
  for (std::uint32_t preset = 0; preset < CharacterPreset::kCount; ++preset) {
    SCOPED_TRACE(preset);
    ActorOwner actor(&context);
    RowCountingOwner owner;
    {
      Chara::Visual::CharaVisualEvent event(&actor, Chara::Core::CharaVisual::kSlotCount, &source,
                                            {{"var_equip", 11}, {"var_tex_path", 6}, {"var_wep", 1}});
      Chara::Core::CharaVisual visual(&event, &owner);
      visual.SetAppearance(PresetAppearance(preset));
      ResourceTest::ServeUntilSettled(thread, module, 64, [&sheets] { sheets.Update(); });
      ASSERT_TRUE(visual.IsLoaded());
      EXPECT_EQ(owner.readyScale.size(), 1u);
      // Every row the preset waits for came from the written sheets.
      std::vector<std::size_t> expected(3, 0);
      for (const SampleData::CharacterSheetRow& row : SampleData::CharacterSheetRows(preset))
        ++expected[row.sheet == "var_equip" ? 0 : 1];
      EXPECT_GE(expected[0], 9u) << "five parts, the pouch, face, hair and at least one colour";
      EXPECT_EQ(owner.delivered, expected);
      for (std::int32_t slot = 0; slot < Chara::Core::CharaVisual::kSlotCount; ++slot)
        EXPECT_FALSE(event.HasFailed(slot)) << "slot " << slot;
      EXPECT_NE(event.GetNode(Chara::Core::CharaVisual::kSlotSkeleton), nullptr);
      // The first action set's package holds the idle as a motion node.
      ResourceNode* actions = event.GetNode(Chara::Core::CharaVisual::kSlotFirstB);
      ASSERT_NE(actions, nullptr);
      ResourceNode* idle = actions->FindByType(YORB::Ulka::Engine::Dw::Animation::kTypeAnimation, true);
      ASSERT_NE(idle, nullptr);
      EXPECT_STREQ(idle->GetName(), "cbnm_id0");
      const auto parts = visual.GetModelPartNodes();
      EXPECT_EQ(parts.size(), static_cast<std::size_t>(SceneKit::kCharaPartCount));
      ExpectDrawnModel(parts);
      ExpectDrawnCharacter(parts);
      if (preset == 0)
        ExpectIdlePlaysOnTheSkeleton(
            parts, actions,
            static_cast<std::int32_t>(Application::Main::PackPreset(CharacterPreset::Get(preset)).word0));
      ExpectSwingingCape(parts);
      visual.Unload();
      EXPECT_TRUE(actor.references.empty());
    }
    ResourceTest::ServeUntilSettled(thread, module, 4);
  }
}

// The joint's rotation against the motion's formula at the frame the
// played motion stands at; the largest error over `frames` frames of the
// character's controller and the model's motion controller stepping
// together, and how far the joint turned.
struct FollowResult {
  double error = 0.0;
  double turned = 0.0;
};
FollowResult FollowMotion(Chara::Core::CharaActor& chara,
                          YORB::Ulka::Engine::Fw::SceneObject::MotionController& model,
                          Chara::Motion::CharaMotionObject& played, const float* rotation,
                          const AnimationFiles::CycleMotion& motion, const AnimationFiles::JointCycle& cycle,
                          int frames) {
  const YORB::Ulka::Engine::Common::FrameTicks oneFrame(10000);
  FollowResult result;
  std::array<float, 4> first{};
  std::copy(rotation, rotation + 4, first.begin());
  for (int frame = 0; frame < frames; ++frame) {
    chara.GetMotion().Update(1.0f);
    model.Update(oneFrame);
    const double seconds = played.GetFrame() / AnimationFiles::kMotionFramesPerSecond;
    result.error = std::max(result.error, RotationError(rotation, motion, cycle, seconds));
    for (int c = 0; c < 4; ++c)
      result.turned = std::max(result.turned, std::fabs(static_cast<double>(rotation[c] - first[c])));
  }
  return result;
}

// The written market and camp cuts' motion clips on the character as the
// program runs them. The character loads preset 0 from the sample files
// through its own visual, and the cut data set the cut manager sets it up
// with (the cut's name, the proxy's name "10000"): its list and the cut
// motion it names, found under the cut visual's node name by the motion
// host. Each clip's record becomes the program clip's play record, handed to
// the character's motion controller at the span's start: the moving motion
// (walk, run) plays alone and a limb follows its formula; then the cut
// motion (wave, kneel) fades in over it, the moving motion is given back,
// and the cut motion's joint follows its formula frame by frame.
TEST(SampleCharacters, TheCutsMotionClipsPlayTheirMotionsThroughTheCutDataSet) {
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  namespace AppClip = Application::Scene::Cut::Clip;
  std::vector<SampleData::SampleFile> files;
  SampleData::AppendCharacterFiles(SampleData::SmokeProfile(), &files);
  SampleData::AppendCutDataSetFiles(&files);
  const SampleData::SelfCheck renderer;
  ASSERT_TRUE(renderer.IsReady());
  YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
  ResourceTest::DataRoot data;
  for (const SampleData::SampleFile& file : files)
    data.WriteName("/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
  TalmereResourceSceneGraph graph;
  Component::Resource::FileThread thread(100, 1000);
  Component::Resource::ResourceModule module(&thread, 1000);
  TalmereResourceContext context(&graph, &module);
  const auto model = static_cast<std::int32_t>(Application::Main::PackPreset(CharacterPreset::Get(0)).word0);
  const SceneKit::CharaBuild build = SceneKit::BuildOfModel(model);
  const std::uint32_t sceneTicks = SampleData::SmokeProfile().sceneBlockTicks;

  struct Case {
    std::size_t cut;
    const char* movingJoint;
    const char* cutJoint;
  };
  for (const Case& c : {Case{1, "LeftUpLeg", "RightForeArm"}, Case{2, "RightUpLeg", "LeftLeg"}}) {
    SCOPED_TRACE(SampleData::kCutNames[c.cut]);
    {
      YORB::Ulka::Engine::Dw::Renderer::DrawManager drawManager;
      drawManager.AddLayer("CHARA", 0);
      YORB::Ulka::Engine::Fw::Framework::Draw::WorldDrawManager world(drawManager);
      SO::RendererInstanceCreator creator;
      Application::Scene::Actor::TalmereActorContainerSetup setup;
      setup.drawManager = &world;
      setup.modelCreator = &creator;
      Application::Scene::Actor::TalmereActorContainer container(setup);
      Chara::Core::RegisterCharaActorCreator(container.GetFactory());
      auto* chara = dynamic_cast<Chara::Core::CharaActor*>(container.CreateActorWithId(
          Application::Scene::Actor::TalmereActorFactory::kCharacter, 0x10000003, "10000"));
      ASSERT_NE(chara, nullptr);
      chara->SetResourceContext(&context);
      chara->GetVisual().SetAppearance(PresetAppearance(0));
      ResourceTest::ServeUntilSettled(thread, module, 64);
      ASSERT_TRUE(chara->GetVisual().IsLoaded());
      SO::ModelObject* object = chara->GetModelObject();
      ASSERT_NE(object, nullptr);
      SO::MotionController* controller = object->GetMotionController();
      ASSERT_NE(controller, nullptr);
      SO::IModelNode* node = object->GetModelNode();
      ASSERT_NE(node, nullptr);
      YORB::Ulka::Engine::Dw::SceneGraph::Skeleton* skeleton = node->GetJointSkeleton();
      ASSERT_NE(skeleton, nullptr);
      Chara::Motion::CharaMotionHost* host = chara->GetMotion().GetHost();
      ASSERT_NE(host, nullptr);
      const std::string cutMotion = SceneKit::CharaMotionNameOf(SampleData::CutActsOf(c.cut)[1].motion);
      EXPECT_FALSE(host->HasMotion(cutMotion.c_str())) << "not before the cut sets the character up";

      // The cut manager's set-up: the cut's name and the proxy's.
      EXPECT_EQ(chara->SetUpForCut(SampleData::kCutNames[c.cut], SampleData::kCutCharacterName), 1);
      ResourceTest::ServeUntilSettled(thread, module, 64);
      EXPECT_TRUE(chara->GetSwitch4()) << "the cut data set is ready";
      const Chara::Visual::CharaCutVisual* visual = chara->GetCutVisual().GetCutVisual();
      ASSERT_NE(visual, nullptr);
      EXPECT_EQ(visual->GetDataSet().motions, std::vector<std::string>{cutMotion});
      ASSERT_TRUE(host->HasMotion(cutMotion.c_str()));
      // Found inside the package the cut visual named after its path.
      ResourceNode* found = chara->FindModelMotionResource(cutMotion.c_str());
      ASSERT_NE(found, nullptr);
      ResourceNode* package = dynamic_cast<ResourceNode*>(found->GetParent());
      ASSERT_NE(package, nullptr);
      // (The graph keeps the last 15 characters of a longer name.)
      const std::string packageName = package->GetName();
      const std::string cutName = Chara::Visual::CharaCutVisual::MakeCutResourceName(
          "/" + SampleData::CutMotionPath(model, cutMotion));
      ASSERT_FALSE(packageName.empty());
      EXPECT_EQ(cutName.substr(cutName.size() - std::min(cutName.size(), packageName.size())), packageName);

      // The cut's motion clips, as the program's clip reads them.
      const CutDataFiles::CutFileWriter writer =
          SampleData::MapCutWriter(SampleData::kCutShots[c.cut], 1, sceneTicks);
      std::vector<CutDataFiles::Clip> clips;
      for (const CutDataFiles::Clip& clip : writer.blocks.at(1).clips)
        if (writer.clipClasses.at(clip.clipClass).name == SampleData::kCutMotionClip) clips.push_back(clip);
      ASSERT_EQ(clips.size(), 2u);
      const YORB::Ulka::Engine::Cut::Scheduler::ClipType type{SampleData::kCutMotionClip,
                                                              SampleData::kCutMotionClipVersion};
      AppClip::IMotionCharacter* motions = chara;
      const auto play = [&](const CutDataFiles::Clip& clip) {
        std::vector<std::uint8_t> bytes(16, 0);
        bytes.insert(bytes.end(), clip.record.begin(), clip.record.end());
        // The header: the clip's size and its start.
        const auto size = static_cast<std::uint16_t>(bytes.size());
        std::memcpy(bytes.data(), &size, sizeof size);
        std::memcpy(bytes.data() + 4, &clip.start, sizeof clip.start);
        const AppClip::TalmereMotionClip program(bytes.data(), &type);
        const std::string name =
            writer.resourceTable.at(static_cast<std::size_t>(program.GetMotionResource())).name;
        return std::pair{name, motions->PlayMotion(name.c_str(), program.BuildPlayRecord(0))};
      };
      const auto joint = [&](const char* name) {
        const int index = skeleton->FindJoint(name);
        EXPECT_GE(index, 0) << name;
        return index < 0 ? nullptr : &skeleton->GetJoint(index)->GetTransformBlock()->rotation.x;
      };
      const auto cycleOf = [](const AnimationFiles::CycleMotion& motion, const char* name) {
        for (const AnimationFiles::JointCycle& cycle : motion.joints)
          if (cycle.joint == name) return &cycle;
        return static_cast<const AnimationFiles::JointCycle*>(nullptr);
      };
      constexpr double kTolerance = 2e-3;
      const YORB::Ulka::Engine::Common::FrameTicks oneFrameTicks(10000);

      // Plays the frames until the clip's motion is the only layer left
      // (whatever the character played before fades out under it).
      const auto settleOn = [&](std::uint8_t handle) {
        for (int frame = 0; frame < 4 * SampleData::kCutMotionBlendFrames; ++frame) {
          Chara::Core::CharaMotionController& layers = chara->GetMotion();
          if (layers.GetPendingCount() == 0 && layers.GetReleaseCount() == 0 && layers.GetLayerCount() == 1 &&
              layers.GetLayerClip(0) == handle)
            return;
          layers.Update(1.0f);
          controller->Update(oneFrameTicks);
        }
      };

      // The moving span: its motion fades in over what the character
      // played before (its idle) and plays alone.
      const auto [movingName, movingHandle] = play(clips[0]);
      EXPECT_NE(movingHandle, 0);
      settleOn(movingHandle);
      ASSERT_EQ(chara->GetMotion().GetLayerCount(), 1u);
      EXPECT_EQ(chara->GetMotion().GetLayerClip(0), movingHandle);
      EXPECT_STREQ(chara->GetMotion().GetLayerName(0), movingName.c_str());
      EXPECT_EQ(controller->GetPlayingCount(), 1);
      Chara::Motion::CharaMotionObject* moving = chara->GetMotion().GetLayerMotion(0, 0);
      ASSERT_NE(moving, nullptr);
      const AnimationFiles::CycleMotion movingMotion =
          SceneKit::CharacterMotion(SampleData::CutActsOf(c.cut)[0].motion, build);
      const float* movingRotation = joint(c.movingJoint);
      const AnimationFiles::JointCycle* movingCycle = cycleOf(movingMotion, c.movingJoint);
      ASSERT_NE(movingRotation, nullptr);
      ASSERT_NE(movingCycle, nullptr);
      const FollowResult walked =
          FollowMotion(*chara, *controller, *moving, movingRotation, movingMotion, *movingCycle, 30);
      EXPECT_LT(walked.error, kTolerance) << movingName;
      EXPECT_GT(walked.turned, 0.05) << movingName << " did not swing the " << c.movingJoint;

      // The standing span's cut motion fades in over the blend, the moving
      // one is given back, and the cut motion plays alone.
      const auto [standingName, standingHandle] = play(clips[1]);
      EXPECT_EQ(standingName, cutMotion);
      EXPECT_NE(standingHandle, 0);
      settleOn(standingHandle);
      ASSERT_EQ(chara->GetMotion().GetLayerCount(), 1u);
      EXPECT_STREQ(chara->GetMotion().GetLayerName(0), cutMotion.c_str());
      EXPECT_EQ(chara->GetMotion().GetLayerClip(0), standingHandle);
      EXPECT_FLOAT_EQ(chara->GetMotion().GetLayerWeight(0), 1.0f);
      EXPECT_EQ(controller->GetPlayingCount(), 1) << "the moving motion was given back";
      Chara::Motion::CharaMotionObject* standing = chara->GetMotion().GetLayerMotion(0, 0);
      ASSERT_NE(standing, nullptr);
      const AnimationFiles::CycleMotion standingMotion =
          SceneKit::CharacterMotion(SampleData::CutActsOf(c.cut)[1].motion, build);
      const float* standingRotation = joint(c.cutJoint);
      const AnimationFiles::JointCycle* standingCycle = cycleOf(standingMotion, c.cutJoint);
      ASSERT_NE(standingRotation, nullptr);
      ASSERT_NE(standingCycle, nullptr);
      const FollowResult stood =
          FollowMotion(*chara, *controller, *standing, standingRotation, standingMotion, *standingCycle, 30);
      EXPECT_LT(stood.error, kTolerance) << cutMotion;

      // The next cut sets the character up while the cut motion still plays
      // (a cut's last motion holds on into the next cut): the data set goes
      // with its package, so the motion leaves the model first, and the
      // next cut's first motion takes over without touching the gone nodes.
      EXPECT_EQ(chara->SetUpForCut(SampleData::kCutNames[3], SampleData::kCutCharacterName), 1);
      ResourceTest::ServeUntilSettled(thread, module, 64);
      EXPECT_FALSE(host->HasMotion(cutMotion.c_str()));
      EXPECT_EQ(controller->GetPlayingCount(), 0) << "the cut motion left the model";
      const auto [nextName, nextHandle] = play(clips[0]);
      EXPECT_NE(nextHandle, 0);
      settleOn(nextHandle);
      EXPECT_EQ(chara->GetMotion().GetLayerCount(), 1u);
      EXPECT_STREQ(chara->GetMotion().GetLayerName(0), nextName.c_str());
      EXPECT_EQ(controller->GetPlayingCount(), 1);

      chara->GetMotion().Reset();
      EXPECT_EQ(controller->GetPlayingCount(), 0);
    }
    ResourceTest::ServeUntilSettled(thread, module, 4);
  }
}

// The parts of each preset build into one model with an instance per part,
// as the character's model object builds them: the merged model needs
// exactly one base skeleton among its parts. A face without its skeleton
// leaves the preset without a model, and the check says so.
TEST(SampleCharacters, EachPresetsPartsMakeOneModelWithABaseSkeleton) {
  std::vector<SampleData::SampleFile> files;
  SampleData::AppendCharacterFiles(SampleData::SmokeProfile(), &files);
  ResourceTest::DataRoot data;
  std::string top;
  for (const SampleData::SampleFile& file : files) {
    data.WriteName("/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
    if (file.path == "client/chara/pc/c009/equ/e001/top_mdl/0001")
      top.assign(file.bytes.begin(), file.bytes.end());
  }
  const SampleData::SelfCheck check;
  ASSERT_TRUE(check.IsReady());
  EXPECT_EQ(check.CheckCharacters(data.Path()), std::vector<std::string>{});
  ASSERT_FALSE(top.empty());
  data.WriteName("/client/chara/pc/c009/kao/f003/fac_mdl/0001", top);
  const std::vector<std::string> problems = check.CheckCharacters(data.Path());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("client/chara/pc/c009/skl/0001: preset 0: its 8 parts make no model", 0), 0u)
      << problems[0];
}

}  // namespace
