// The application's proxy actor and the move register on a cut the player
// builds and plays (the clip harness, with the application's world): the
// proxy asks the cut manager actor for its character, the inquiry binds it
// to the game actor of its name, an id binding follows the actor container,
// and a started sub-schedule shares its parent's parameter record.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereMoveRegister.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace {

namespace AppCut = Application::Scene::Cut::Scheduler;
namespace Reg = Application::Scene::Cut::Register;
using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereWorld;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

constexpr std::uint32_t kGameActorId = 0xC1000005;

class ProxyOnPlayerTest : public ClipHarness::ClipHarnessTest {
 protected:
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return &world_; }
  void SetUp() override {
    world_.GetTalmereActorContainer()->SetCutManagerActor(&cutManager_);
    ClipHarnessTest::SetUp();
    Player().GetActorFactory()->Unregist(AppCut::TalmereProxyActor::kKindName);
    Player().GetActorFactory()->Regist(AppCut::TalmereProxyActor::kKindName,
                                       &AppCut::CreateTalmereProxyActor);
    Player().GetClipFactory()->Regist(ClipHarness::SpanClip::kName, &Sch::CreateClip<ClipHarness::SpanClip>);
    Player().SetInquiryGameActor(&inquiry_);
    Player().GetSchedulerParameter()->SetInquiryActor(&inquiry_);
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    world_.GetTalmereActorContainer()->GetActorMap().Remove(kGameActorId);
  }

  // A one-clip cut whose actor 1 is an identified proxy (id 500) with a
  // character record naming 4242.
  CutDataFiles::CutFileWriter ProxyCut() {
    ClipHarness::Bytes record(20, 0);
    CutDataFiles::CutFileWriter writer = ClipHarness::OneClipCut(ClipHarness::SpanClip::kName, 0, record);
    CutDataFiles::Actor& proxy = writer.actors[ClipHarness::kProxyActor];
    proxy.record.assign(32, 0);
    proxy.record[4] = Sch::ProxyActor::kFlag0 | Sch::ProxyActor::kExtraFlag;
    CutDataFiles::PutU32(proxy.record, 8, 500);
    CutDataFiles::PutU32(proxy.record, 16, 2);
    CutDataFiles::PutU32(proxy.record, 20, 4242);
    return writer;
  }

  TalmereWorld world_;
  CutManagerActor cutManager_;
  AppCut::CTalmereInquiryGameActor inquiry_{&world_};
  TalmereActor gameActor_{"500", 0, nullptr, kGameActorId};
};

TEST_F(ProxyOnPlayerTest, TheProxyAsksForItsCharacterAndIsFoundByItsName) {
  world_.GetTalmereActorContainer()->GetActorMap().Add(&gameActor_);
  ASSERT_NE(Start(ProxyCut()), nullptr);
  EXPECT_EQ(cutManager_.GetProxies(), (std::vector<std::int32_t>{4242}));
  Frame(2);
  auto* proxy = dynamic_cast<AppCut::TalmereProxyActor*>(GetScheduler()->GetActor(ClipHarness::kProxyActor));
  ASSERT_NE(proxy, nullptr);
  // The scheduler's binding (what the actor-bind clip asks for) goes through the inquiry.
  ASSERT_TRUE(GetScheduler()->BindProxy(proxy)) << "the inquiry found the game actor named \"500\"";
  ASSERT_NE(proxy->GetBoundObject(), nullptr);
  EXPECT_EQ(proxy->GetBoundObject()->GetSceneObject(), &gameActor_);
  // The application's proxy answers only an actor bound by id, found again
  // through the container until it is removed.
  EXPECT_EQ(proxy->GetSceneObject(), nullptr);
  proxy->SetActorContainer(world_.GetTalmereActorContainer());
  proxy->SetBoundActorId(static_cast<std::int32_t>(kGameActorId));
  EXPECT_EQ(proxy->GetSceneObject(), &gameActor_);
  world_.GetTalmereActorContainer()->GetActorMap().Remove(kGameActorId);
  EXPECT_EQ(proxy->GetSceneObject(), nullptr);
}

// The parameter record's place in the registers for this test: kept beside
// the registers by their address.
struct TestRecordSlot {
  static std::map<const Sch::ScheduleRegister*, void*>& Records() {
    static std::map<const Sch::ScheduleRegister*, void*> records;
    return records;
  }
  static void* Get(const Sch::ScheduleRegister& registers) {
    auto it = Records().find(&registers);
    return it == Records().end() ? nullptr : it->second;
  }
  static void Set(Sch::ScheduleRegister& registers, void* record) { Records()[&registers] = record; }
};
using MoveRegister =
    Reg::TalmereMoveRegister<Reg::TalmereMoveRegisterListener<TestRecordSlot>,
                             Reg::TalmereMoveRegisterScheduleControllerListener<TestRecordSlot>>;

class RegisterTransfer : public Sch::IScheduleDataTransfer {
 public:
  explicit RegisterTransfer(Sch::ScheduleRegister* registers) : registers_(registers) {}
  Sch::ScheduleRegister* GetRegisters() const override { return registers_; }
  std::intptr_t GetUserData() const override { return 0; }

 private:
  Sch::ScheduleRegister* registers_;
};

class FakeOwner : public Reg::IMoveRegisterOwner {
 public:
  YORB::Ulka::Engine::Common::ISceneObject::IScheduleController* GetScheduleController() override {
    return controller;
  }
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* CreateCut(Sch::CutDataResourceNode*,
                                                                     Reg::SceneGraph*) override {
    return cut;
  }
  void ReleaseCut(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* handle) override {
    released = handle;
  }
  YORB::Ulka::Engine::Common::ISceneObject::IScheduleController* controller = nullptr;
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut = nullptr;
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* released = nullptr;
};

TEST_F(ProxyOnPlayerTest, ASubScheduleSharesItsParentsRecordAndOnlyWhenThereIsOne) {
  FakeOwner owner;
  owner.cut = Start(ProxyCut());
  ASSERT_NE(owner.cut, nullptr);
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController controller(nullptr);
  owner.controller = &controller;
  MoveRegister move(nullptr, &owner);
  EXPECT_TRUE(controller.RemoveObjectListener(&move.GetControllerListener()))
      << "listening on the controller";
  controller.AddObjectListener(&move.GetControllerListener());

  ASSERT_EQ(move.CreateCut(nullptr), owner.cut);
  EXPECT_TRUE(owner.cut->HasListeners());
  Sch::ScheduleRegister& child = GetScheduler()->GetRegisters();

  // A parent without a record hands nothing on.
  Sch::ScheduleRegister bare;
  RegisterTransfer fromBare(&bare);
  move.GetCutListener().OnValues(
      reinterpret_cast<std::intptr_t>(static_cast<Sch::ICutSceneObject*>(owner.cut)),
      reinterpret_cast<std::intptr_t>(static_cast<Sch::IScheduleDataTransfer*>(&fromBare)));
  EXPECT_EQ(TestRecordSlot::Get(child), nullptr);

  // A parent's record is the same object in the sub-schedule.
  Sch::ScheduleRegister parent;
  std::int32_t record = 1;
  TestRecordSlot::Set(parent, &record);
  RegisterTransfer fromParent(&parent);
  move.GetCutListener().OnValues(
      reinterpret_cast<std::intptr_t>(static_cast<Sch::ICutSceneObject*>(owner.cut)),
      reinterpret_cast<std::intptr_t>(static_cast<Sch::IScheduleDataTransfer*>(&fromParent)));
  ASSERT_EQ(TestRecordSlot::Get(child), &record);
  *static_cast<std::int32_t*>(TestRecordSlot::Get(child)) = 7;
  EXPECT_EQ(record, 7) << "shared, not copied";

  // The controller's path does the same.
  Sch::ScheduleRegister controlled;
  move.GetControllerListener().OnScheduleStartedFrom(&controlled, &fromParent);
  EXPECT_EQ(TestRecordSlot::Get(controlled), &record);
  move.GetControllerListener().OnScheduleStartedFrom(&controlled, nullptr);

  move.ReleaseCut(owner.cut);
  EXPECT_FALSE(owner.cut->HasListeners());
  EXPECT_EQ(owner.released, owner.cut);
  TestRecordSlot::Records().clear();
}

}  // namespace
