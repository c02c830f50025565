#pragma once

// A player with the sub-schedule kinds, test listeners that record what the
// clips tell them, and a test actor kind whose scene object the test gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Cut/Listeners/CutCharacterListener.h"
#include "src/Cut/Listeners/CutMotionListener.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutMotionListener.h"
#include "src/Cut/Plugins/Listeners/ICutResourceListener.h"
#include "src/Cut/Plugins/Listeners/ICutScheduleListener.h"
#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleDataTransfer.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "tests/src/Cut/CutScenePlayer/PlayerFixture.h"
#include "tools/CutData/CutScheduleFiles.h"

namespace YORB::Ulka::Engine::Cut::Plugins::SubScheduleTest {

using CutDataFiles::Bytes;
using YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest::Held;
using YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest::kFrame;

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The scene object the test actor kind stands for.
inline YORB::Ulka::Engine::Fw::SceneObject::Actor*& TestSceneObject() {
  static YORB::Ulka::Engine::Fw::SceneObject::Actor* object = nullptr;
  return object;
}

class TestActor : public YORB::Ulka::Engine::Cut::Scheduler::BaseActorImpl<
                      YORB::Ulka::Engine::Cut::Scheduler::COMMON_ACTOR_DATA> {
 public:
  using BaseActorImpl::BaseActorImpl;
  YORB::Ulka::Engine::Cut::Scheduler::SceneObject* GetSceneObject() const override {
    return TestSceneObject();
  }
};

// Records the schedule listener's calls by name.
class ScheduleRecorder : public Plugins::ICutScheduleListener {
 public:
  void* OnActionStarted(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*, void* a) override {
    return Add("started", a);
  }
  void* OnActionEnded(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*, void* a) override {
    return Add("ended", a);
  }
  void* OnActionHoldBegan(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                          void* a) override {
    return Add("holdBegan", a);
  }
  void* OnActionHoldEnded(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                          void* a) override {
    return Add("holdEnded", a);
  }
  void* OnActionDataTransferred(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*, void* a,
                                void* transfer) override {
    lastTransfer = static_cast<YORB::Ulka::Engine::Cut::Scheduler::IScheduleDataTransfer*>(transfer);
    transferredRegisters = lastTransfer->GetRegisters();
    return Add("transferred", a);
  }
  void OnActionStarting(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                        YORB::Ulka::Engine::Cut::Scheduler::Scheduler* s, void* a) override {
    Add("starting", a);
    lastSub = s;
  }
  void OnActionEnding(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                      YORB::Ulka::Engine::Cut::Scheduler::Scheduler*, void* a) override {
    Add("ending", a);
  }
  void OnActionHoldBeginning(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                             YORB::Ulka::Engine::Cut::Scheduler::Scheduler*, void* a) override {
    Add("holdBeginning", a);
  }
  void OnActionHoldEnding(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*, void* a) override {
    Add("holdEnding", a);
  }
  void OnActionDataTransferring(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                                YORB::Ulka::Engine::Cut::Scheduler::Scheduler*, void* a, void*) override {
    Add("transferring", a);
  }
  void SetScheduleBase(YORB::Ulka::Engine::Cut::Scheduler::IClip*, Plugins::SceneObject*,
                       YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                       const YORB::Ulka::Engine::Math::Matrix&) override {}

  void* Add(const char* what, void* action) {
    names.push_back(what);
    lastAction = action;
    return nullptr;
  }
  std::vector<std::string> names;
  void* lastAction = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::Scheduler* lastSub = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::IScheduleDataTransfer* lastTransfer = nullptr;
  YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister* transferredRegisters = nullptr;
};

// Finds table entries in the cut's reference resource.
class ResourceFinder : public Plugins::ICutResourceListener {
 public:
  void RequestResource(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                       YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor*,
                       YORB::Ulka::Engine::Cut::Scheduler::ResourceReference*, std::intptr_t, std::intptr_t,
                       std::intptr_t, std::intptr_t) override {}
  std::intptr_t ReleaseResource(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                                YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor*,
                                YORB::Ulka::Engine::Cut::Scheduler::ResourceReference*,
                                std::intptr_t) override {
    return 0;
  }
  YORB::Ulka::Engine::Cut::Scheduler::ResourceNode* FindResource(
      YORB::Ulka::Engine::Cut::Scheduler::IClip*, YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor*,
      YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* reference, const std::uint8_t* name,
      const std::uint32_t* type) override {
    ++finds;
    return reference != nullptr ? reference->Request(nullptr, name, *type) : nullptr;
  }
  YORB::Ulka::Engine::Cut::Scheduler::ResourceNode* FindResourceForClip(
      YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
      YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
      YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* reference, const std::uint8_t* name,
      const std::uint32_t* type) override {
    ++findsForClip;
    return FindResource(clip, actor, reference, name, type);
  }
  bool CheckMessage(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                    YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor*, const char*, std::int32_t,
                    std::int32_t message) override {
    return (message & 1) != 0;
  }
  int finds = 0;
  int findsForClip = 0;
};

// The engine's motion listener, recording each call it gets (and the
// channels it sends) before doing what it does; the motion player's frame
// is the test's.
class MotionRecorder : public YORB::Ulka::Engine::Cut::Listeners::CutMotionListener {
 public:
  using Base = YORB::Ulka::Engine::Cut::Listeners::CutMotionListener;
  bool AttachMotion(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                    YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
                    YORB::Ulka::Engine::Cut::Scheduler::Scheduler* sub) override {
    Calls().push_back("attach");
    return Base::AttachMotion(clip, actor, sub);
  }
  std::intptr_t PlayMotion(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                           YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor, std::int32_t motion,
                           std::int32_t value) override {
    Calls().push_back("play " + std::to_string(motion) + " " + std::to_string(value));
    return Base::PlayMotion(clip, actor, motion, value);
  }
  std::int32_t GetMotionPlayerFrame(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                                    YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor*,
                                    YORB::Ulka::Engine::Cut::Scheduler::Scheduler*) override {
    return playerFrame;
  }
  YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* MarkMotionRoot(
      YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
      YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
      YORB::Ulka::Engine::Cut::Scheduler::Scheduler* sub) override {
    Calls().push_back("root");
    return Base::MarkMotionRoot(clip, actor, sub);
  }
  std::intptr_t ApplyMotionChannels(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                                    YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
                                    YORB::Ulka::Engine::Cut::Scheduler::Scheduler* sub) override {
    auto* mcc = dynamic_cast<Plugins::MccScheduler*>(sub);
    if (mcc != nullptr && Plugins::MccScheduler::FindMotionController(actor) != nullptr) {
      for (std::int32_t i = 0; i < mcc->GetLayerCount(); ++i) {
        const Plugins::LayerRecord& record = mcc->GetLayerActor(i)->GetLayerRecord();
        if (record.layer == Plugins::LayerRecord::kFree) continue;
        Calls().push_back("channel " + std::to_string(i) + " " + std::to_string(record.value) + " " +
                          std::to_string(record.first) + " " + std::to_string(record.second));
      }
    }
    return Base::ApplyMotionChannels(clip, actor, sub);
  }
  bool DetachMotion(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                    YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor,
                    YORB::Ulka::Engine::Cut::Scheduler::Scheduler* sub) override {
    Calls().push_back("detach");
    return Base::DetachMotion(clip, actor, sub);
  }
  std::int32_t playerFrame = 15;
};

inline Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode> MakeNode(const Bytes& bytes,
                                                                              std::uint32_t type,
                                                                              const char* name) {
  YORB::Ulka::Engine::Cut::Scheduler::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  EXPECT_TRUE(
      factory.Create(&node, type, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
  return Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>(
      dynamic_cast<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode*>(node));
}

// A player at 29.97 frames a second with the sub-schedule kinds, the test
// kinds and a default listener set of the recorders.
class SubScheduleFixture : public YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest::PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Calls().clear();
    TestSceneObject() = nullptr;
    Plugins::RegisterSubScheduleActors(*player_->GetActorFactory());
    Plugins::RegisterSubScheduleClips(*player_->GetClipFactory());
    player_->GetActorFactory()->Regist("TestActor",
                                       &YORB::Ulka::Engine::Cut::Scheduler::CreateActor<TestActor>);
    auto* holder = new Plugins::ClipListenerHolder();
    holder->schedule = &schedule_;
    holder->resource = &resources_;
    holder->character = &character_;
    holder->motion = &motion_;
    auto* holders = new YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer();
    holders->SetDefault(holder);
    player_->SetClipListenerHolderContainer(holders);
  }
  void TearDown() override {
    PlayerFixture::TearDown();
    TestSceneObject() = nullptr;
  }
  // A node the cut's resource table names, put where the cut finds it.
  void Provide(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut, const Bytes& bytes,
               std::uint32_t type, const char* name) {
    provided_.push_back(MakeNode(bytes, type, name));
    cut->Insert(provided_.back().Get(), 0);
  }
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* CreateCut(
      const CutDataFiles::CutFileWriter& writer) {
    nodes_.push_back(TestSupport::MakeCutSceneNode(writer.Build()));
    YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut =
        player_->CreateCutSceneObject(nodes_.back().Get(), 7);
    if (cut != nullptr) cut->Play();
    return cut;
  }

  ScheduleRecorder schedule_;
  ResourceFinder resources_;
  YORB::Ulka::Engine::Cut::Listeners::CutCharacterListener character_;
  MotionRecorder motion_;
  std::vector<Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>> provided_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins::SubScheduleTest
