#include "Application/Scene/Actor/Chara/WeaponActor.h"

#include <gtest/gtest.h>

#include <map>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace {

using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::Chara::IWeaponMotions;
using Application::Scene::Actor::Chara::RegisterWeaponActorCreator;
using Application::Scene::Actor::Chara::WeaponActor;
using Application::Scene::Actor::Chara::WeaponActorServices;
using Application::Scene::Actor::Chara::WeaponSoundController;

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
    f.weapon->Update(1.0f);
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
  std::vector<std::uint8_t> table(8);
  const std::uint32_t ids[2] = {0x1234, 0x5678};
  std::memcpy(table.data(), ids, sizeof ids);
  f.weapon->GetSounds().SetTable(table);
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

TEST(WeaponActor, ReadyOnlyAfterTheModelWasRebuilt) {
  WeaponFixture f;
  EXPECT_FALSE(f.weapon->IsPrepared());
  f.weapon->OnModelRebuilt();
  EXPECT_TRUE(f.weapon->IsPrepared());
  f.weapon->SetAppearance(0, 0);
  EXPECT_FALSE(f.weapon->IsPrepared()) << "id 0 only releases";
}

}  // namespace
