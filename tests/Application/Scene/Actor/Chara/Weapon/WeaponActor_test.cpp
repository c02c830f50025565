#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"

#include <gtest/gtest.h>

#include <map>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Model/TalmereModelObject.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "tests/Application/Scene/Model/SceneModelDoubles.h"
#include "tests/support/FrameUnitSteps.h"
#include "tests/support/ResourceTestFiles.h"
#include "tests/support/ServeFileThread.h"
#include "tools/CharaData/CharaDataFiles.h"
#include "tools/ResourceWrap/ResourceWrapFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;
namespace ModelTest = Application::Scene::Model::ModelTest;

namespace {

using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::Chara::Weapon::IWeaponMotions;
using Application::Scene::Actor::Chara::Weapon::RegisterWeaponActorCreator;
using Application::Scene::Actor::Chara::Weapon::WeaponActor;
using Application::Scene::Actor::Chara::Weapon::WeaponActorServices;
using Application::Scene::Actor::Chara::Weapon::WeaponSoundController;

class MotionsDouble : public IWeaponMotions {
 public:
  std::map<Handle, float> weights;
  std::vector<Handle> released;
  Handle next = 1;
  Handle Start(const char* name) override { return std::string(name) == "missing" ? 0 : next++; }
  void Release(Handle motion) override { released.push_back(motion); }
  void SetWeight(Handle motion, float weight) override { weights[motion] = weight; }
};

// The weapon's "cibw" record as its resources would hold it.
struct WeaponRecord {
  WeaponRecord()
      : handle(std::make_unique<SceneGraphTest::FakeHandle>(
            CharaDataFiles::WriteCibw({{1200, -1, 0, 1800, 500}, 9, 4}))),
        node(std::make_unique<YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode>(
            "w001", Application::Scene::Actor::Chara::Cib::kTypeCibw, handle.get(),
            static_cast<std::uint32_t>(handle->Size()))) {}
  std::unique_ptr<SceneGraphTest::FakeHandle> handle;
  std::unique_ptr<YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode> node;
};
WeaponRecord* heldRecord = nullptr;

struct WeaponFixture {
  MotionsDouble motions;
  TalmereActorContainer container;
  WeaponActor* weapon = nullptr;
  WeaponFixture() {
    WeaponActorServices services;
    services.motions = &motions;
    services.findWeaponRecord = [](const WeaponActor&) -> Application::Scene::Actor::Chara::Cib::RecordNode* {
      return heldRecord != nullptr ? heldRecord->node.get() : nullptr;
    };
    RegisterWeaponActorCreator(container.GetFactory(), services);
    weapon = dynamic_cast<WeaponActor*>(
        container.CreateActorWithId(TalmereActorFactory::kWeapon, 0x20000001u, "w"));
  }
};

TEST(WeaponActor, ANewMotionBlendsInOverItsLengthAndTheOldOneStaysAtFullWeight) {
  WeaponFixture f;
  ASSERT_NE(f.weapon, nullptr);
  f.weapon->PlayMotion("idle", 1, 0);
  EXPECT_FLOAT_EQ(f.motions.weights[1], 1.0f) << "blend 0: at once";
  f.weapon->PlayMotion("swing", 2, 10);
  EXPECT_EQ(f.weapon->GetMotionTag(), 2u);
  EXPECT_FLOAT_EQ(f.motions.weights[1], 1.0f);
  EXPECT_FLOAT_EQ(f.motions.weights[2], 0.0f);
  for (int frame = 1; frame <= 10; ++frame) {
    f.weapon->Update(TestSupport::FrameUnitStep(1.0f));
    if (frame < 10) EXPECT_NEAR(f.motions.weights[2], frame / 10.0, 1e-6) << frame;
  }
  EXPECT_EQ(f.motions.weights[2], 1.0f) << "exactly 1 at the tenth";
  f.weapon->PlayMotion("missing", 3, 5);
  EXPECT_EQ(f.weapon->GetMotionTag(), 2u) << "no motion change";
  f.weapon->PlayMotion("thrust", 4, 5);
  EXPECT_EQ(f.motions.released, (std::vector<IWeaponMotions::Handle>{1}));
}

TEST(WeaponActor, SoundsComeFromTheTableAndAnIndexPastItPlaysNothing) {
  WeaponFixture f;
  EXPECT_FALSE(f.weapon->PlayWeaponSound(0)) << "no table";
  f.weapon->GetSounds().SetTable({0x1234, 0x5678});
  std::uint32_t id = 0;
  struct Case {
    std::uint32_t index;
    bool found;
    std::uint32_t id;
  };
  for (const Case& c :
       {Case{0, true, 0x1234}, Case{1, true, 0x5678}, Case{2, false, 0}, Case{0xFFFFFFFFu, false, 0}}) {
    id = 0;
    EXPECT_EQ(f.weapon->GetSounds().GetSoundId(c.index, id), c.found) << c.index;
    EXPECT_EQ(id, c.id) << c.index;
  }
  EXPECT_TRUE(f.weapon->PlayWeaponSound(2)) << "past the table: nothing plays, still true";
  f.weapon->Show(false);
  EXPECT_FALSE(f.weapon->PlayWeaponSound(0)) << "inactive";
}

TEST(WeaponActor, TheWeaponRecordAnswersDistancesAndOptionsUntilTheModelIsReleased) {
  WeaponFixture f;
  WeaponRecord record;
  EXPECT_EQ(f.weapon->GetDistance1(), 0.0f) << "no record yet";
  EXPECT_EQ(f.weapon->GetOption14(), 0);
  heldRecord = &record;
  f.weapon->OnModelRebuilt();
  heldRecord = nullptr;
  EXPECT_EQ(f.weapon->GetDistance1(), 1.2f);
  EXPECT_EQ(f.weapon->GetDistance4(), 1.8f);
  EXPECT_EQ(f.weapon->GetOption14(), 9);
  EXPECT_EQ(f.weapon->GetOption15(), 4);
  f.weapon->ReleaseModel();
  EXPECT_EQ(f.weapon->GetDistance4(), 0.0f);
  EXPECT_EQ(f.weapon->GetOption15(), 0);
}

TEST(WeaponActor, AttachToAndDetachHoldAndReleaseTheConstraint) {
  WeaponFixture f;
  f.weapon->SetConstraintFollow(false);
  f.weapon->SetAttachScale({2.0f, 3.0f, 4.0f, 0.0f});
  f.weapon->AttachTo(nullptr, "R_hand", {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_TRUE(f.weapon->GetConstraint().IsAttached());
  EXPECT_STREQ(f.weapon->GetConstraint().GetJointName(), "R_hand");
  f.weapon->Detach();
  EXPECT_FALSE(f.weapon->GetConstraint().IsAttached());
}

TEST(WeaponActor, TheModelVariantIsTheLowNibbleOfTheModelsFlagWord) {
  WeaponFixture f;
  auto* model = dynamic_cast<Application::Scene::Model::TalmereModelObject*>(f.weapon->GetModelObject());
  ASSERT_NE(model, nullptr) << "the application's model object";
  struct Case {
    const char* name;
    std::uint32_t before;
    std::uint32_t variant;
    std::uint32_t after;
  };
  const Case cases[] = {
      {"into an empty word", 0x0, 5, 0x5},
      {"the other bits stay", 0xABC0, 7, 0xABC7},
      {"replaces the old variant", 0x12F, 2, 0x122},
      {"only the low 4 bits are taken", 0x100, 0x13, 0x103},
  };
  for (const Case& c : cases) {
    model->SetFlagWord(c.before);
    f.weapon->SetModelVariant(c.variant);
    EXPECT_EQ(model->GetFlagWord(), c.after) << c.name;
    EXPECT_EQ(model->GetModelVariant(), c.after & 0xF) << c.name;
  }
}

TEST(WeaponActor, ReadyOnlyAfterTheModelWasRebuilt) {
  WeaponFixture f;
  EXPECT_FALSE(f.weapon->IsPrepared());
  f.weapon->OnModelRebuilt();
  EXPECT_TRUE(f.weapon->IsPrepared());
  f.weapon->SetAppearance(0, 0);
  EXPECT_FALSE(f.weapon->IsPrepared()) << "id 0 only releases";
}

// A resource file of one entry of that type.
std::string ResourceFile(const char* name, const char* type, const std::vector<std::uint8_t>& bytes) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add(name, SceneGraphFiles::TypeCode(type), SceneGraphFiles::IdFromText(name),
             ResourceWrapFiles::Bytes(bytes.begin(), bytes.end()));
  const ResourceWrapFiles::Bytes wrapped = ResourceWrapFiles::WrapPwib(writer.Build(), {});
  return std::string(wrapped.begin(), wrapped.end());
}

// The program's weapons are made without services: the actor loads its
// files through its own visual event, becomes ready when the model is
// rebuilt and binds the "cibw" record it loaded.
TEST(WeaponActor, AWeaponMadeWithoutAHostLoadsItsFilesThroughItsOwnVisualEvent) {
  namespace Chara = Application::Scene::Actor::Chara;
  ResourceTest::DataRoot data;
  const std::vector<std::uint8_t> marker{'c', 'm', 'n'};
  data.WriteName("/client/chara/wep/cmn/0001", ResourceFile("common", "dat", marker));
  data.WriteName("/client/chara/wep/w012/skl/0001",
                 ResourceFile("w012", "cibw", CharaDataFiles::WriteCibw({{2500, -1, 0, 900, 500}, 3, 1})));
  data.WriteName("/client/chara/wep/w012/equ/e004/top_mdl/0001", ResourceFile("body", "dat", marker));
  Application::Scene::TalmereResourceSceneGraph graph;
  Component::Resource::FileThread thread(100, 1000);
  Component::Resource::ResourceModule module(&thread, 1000);
  Application::Scene::TalmereResourceContext context(&graph, &module);
  // Records the nodes a model is built from.
  struct Creator : ModelTest::InstanceCreator {
    YORB::Ulka::Engine::Fw::SceneObject::IModelNode* Build(
        YORB::Ulka::Engine::Fw::SceneObject::ResourceNode* const* nodes, std::int32_t count, bool composite,
        const char* name, YORB::Ulka::Engine::Fw::SceneObject::IReferenceSolver* solver) override {
      built.assign(nodes, nodes + count);
      return InstanceCreator::Build(nodes, count, composite, name, solver);
    }
    std::vector<YORB::Ulka::Engine::Fw::SceneObject::ResourceNode*> built;
  } creator;
  {
    Application::Scene::Actor::TalmereActorContainerSetup setup;
    setup.modelCreator = &creator;
    TalmereActorContainer container(setup);
    RegisterWeaponActorCreator(container.GetFactory(), {});
    auto* weapon = dynamic_cast<WeaponActor*>(
        container.CreateActorWithId(TalmereActorFactory::kWeapon, 0x20000002u, "w"));
    ASSERT_NE(weapon, nullptr);
    weapon->SetResourceContext(&context);
    Chara::Visual::CharaVisualEvent* host = weapon->GetOwnVisualHost();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(weapon->GetVisual(), nullptr);
    // Model 12, equipment 4, colour 1.
    const std::uint32_t weaponId = (12u << 20) | (4u << 10) | 1u;
    weapon->SetAppearance(weaponId, 0);
    EXPECT_TRUE(weapon->GetVisual()->IsWeaponId(weaponId));
    EXPECT_FALSE(weapon->IsPrepared()) << "the common file is outstanding";
    ResourceTest::ServeUntilSettled(thread, module, 32);
    EXPECT_TRUE(weapon->IsPrepared()) << "the visual rebuilt the model";
    EXPECT_NE(host->GetNode(Chara::Weapon::WeaponVisual::kSlotCommon), nullptr);
    EXPECT_NE(host->GetNode(Chara::Weapon::WeaponVisual::kSlotSkeleton), nullptr);
    EXPECT_NE(host->GetNode(Chara::Weapon::WeaponVisual::kSlotBody), nullptr);
    EXPECT_EQ(host->GetNode(Chara::Weapon::WeaponVisual::kSlotSkeleton9999), nullptr) << "no such file";
    // The body model's node became the weapon's model (the visual's slots
    // survived the build: the model object built it, not the actor).
    ASSERT_EQ(creator.built.size(), 1u);
    EXPECT_EQ(creator.built[0], host->GetNode(Chara::Weapon::WeaponVisual::kSlotBody));
    ASSERT_NE(weapon->GetModelObject(), nullptr);
    EXPECT_TRUE(weapon->GetModelObject()->HasModel());
    EXPECT_FLOAT_EQ(weapon->GetDistance1(), 2.5f) << "the skeleton file's record";
    EXPECT_FLOAT_EQ(weapon->GetDistance4(), 0.9f);
    EXPECT_EQ(weapon->GetOption14(), 3);
    EXPECT_EQ(weapon->GetOption15(), 1);
    weapon->SetAppearance(0, 0);
    EXPECT_FALSE(weapon->IsPrepared());
    EXPECT_EQ(host->GetNode(Chara::Weapon::WeaponVisual::kSlotCommon), nullptr)
        << "the files went with the model";
    EXPECT_FALSE(weapon->GetModelObject()->HasModel());
    EXPECT_EQ(weapon->GetDistance1(), 0.0f);
  }
  ResourceTest::ServeUntilSettled(thread, module, 4);
}

}  // namespace
