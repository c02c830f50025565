#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Scene/Cut/Control/CutSceneManager.h"
#include "Application/Scene/Cut/Control/CutScenePlayerControl.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "tests/Application/Scene/Cut/Control/CutManagerHarness.h"

namespace {

namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Scheduler::CutManagerHarness;
using Application::Scene::Cut::CutScenePlayer::CutScenePlayerControl;
using Application::Scene::Cut::CutScenePlayer::ICutSceneHost;
using Application::Scene::Cut::Scheduler::CutSceneManager;
using Application::Scene::Cut::Scheduler::CutSceneObjectController;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

// A host that counts the cut's events.
class Host : public ICutSceneHost {
 public:
  explicit Host(CutPlayer::CutScenePlayer* player) : manager(player) {}
  CutSceneManager* GetCutSceneManager() override { return &manager; }
  void OnCutScheduleEnded() override { ++ended; }
  void OnCutScheduleStopped() override { ++stopped; }
  void OnCutBlockChosen() override { ++blocks; }
  void OnCutFrame(CutPlayer::CutSceneObject*) override { ++frames; }
  CutSceneManager manager;
  int ended = 0;
  int stopped = 0;
  int blocks = 0;
  int frames = 0;
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player.Initialize(nullptr, 0);
    frameRate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&frameRate);
  }
  void TearDown() override { player.Finalize(); }

  Sch::CutDataResourceNode* Node(const Bytes& bytes) {
    Sch::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    EXPECT_TRUE(factory.Create(&node, Sch::kTypeCutScene, "cut", bytes.data(),
                               static_cast<std::uint32_t>(bytes.size()), nullptr));
    nodes.emplace_back(dynamic_cast<Sch::CutDataResourceNode*>(node));
    return nodes.back().Get();
  }
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      std::int64_t ticks = kFrameTicks;
      player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }

  CutPlayer::CutScenePlayer player;
  Sch::FixedFrameRate frameRate;
  std::vector<Held<Sch::CutDataResourceNode>> nodes;
  YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource references{nullptr};
};

TEST_F(ControlTest, StopIsTwoPhaseWhileTheCutPlays) {
  Host host(&player);
  CutScenePlayerControl control(host);
  EXPECT_TRUE(control.Stop());  // nothing held
  EXPECT_EQ(control.GetNumberRegister(0), 0);
  EXPECT_EQ(control.GetStringRegister(0), nullptr);
  EXPECT_EQ(control.GetState(), 0);
  EXPECT_FALSE(control.Play());
  ASSERT_TRUE(control.SetScheduleData(Node(TwoBlockCut(3 * kFrameTicks, 30 * kFrameTicks)), &references));
  EXPECT_EQ(control.GetState(), CutScenePlayerControl::kStateReady);
  EXPECT_TRUE(control.Play());
  Frame(2);
  EXPECT_EQ(control.GetState(), CutScenePlayerControl::kStatePlaying);
  EXPECT_FALSE(control.Stop());  // requested
  EXPECT_NE(control.GetHandle(), nullptr);
  Frame();
  EXPECT_EQ(control.GetState(), CutScenePlayerControl::kStateStopped);
  EXPECT_EQ(host.stopped, 1);
  EXPECT_EQ(host.ended, 1);
  EXPECT_TRUE(control.Stop());  // released
  EXPECT_EQ(control.GetHandle(), nullptr);
  EXPECT_EQ(player.GetCutSceneObjectCount(), 0);
  EXPECT_TRUE(host.manager.GetCutSceneObjectContainer()->GetHandles().empty());
}

TEST_F(ControlTest, PausedCutIsStoppedInTwoPhasesAndANeverPlayedCutAtOnce) {
  Host host(&player);
  CutScenePlayerControl control(host);
  ASSERT_TRUE(control.SetScheduleData(Node(TwoBlockCut()), &references));
  control.Play();
  Frame();
  EXPECT_TRUE(control.Pause());
  Frame();
  EXPECT_EQ(control.GetState(), CutScenePlayerControl::kStatePaused);
  EXPECT_FALSE(control.Stop());
  Frame();
  EXPECT_TRUE(control.Stop());

  ASSERT_TRUE(control.SetScheduleData(Node(TwoBlockCut()), &references));
  EXPECT_TRUE(control.Stop());
  EXPECT_EQ(player.GetCutSceneObjectCount(), 0);
}

TEST_F(ControlTest, ASecondSetUpReleasesTheCutStillHeld) {
  Host host(&player);
  CutScenePlayerControl control(host);
  ASSERT_TRUE(control.SetScheduleData(Node(TwoBlockCut()), &references));
  control.Play();
  Frame(2);
  ASSERT_TRUE(control.SetScheduleData(Node(TwoBlockCut()), &references));
  EXPECT_EQ(player.GetCutSceneObjectCount(), 1);
  EXPECT_EQ(host.manager.GetCutSceneObjectContainer()->GetHandles().size(), 1u);
  EXPECT_EQ(host.manager.GetCutSceneObjectContainer()->GetHandles()[0], control.GetHandle());
  EXPECT_TRUE(control.Stop());
  EXPECT_EQ(player.GetCutSceneObjectCount(), 0);
}

TEST_F(ControlTest, DataThatBuildsNoCutLeavesNoHandle) {
  Host host(&player);
  CutScenePlayerControl control(host);
  EXPECT_FALSE(control.SetScheduleData(Node(Bytes(64, 0x5A)), &references));
  EXPECT_FALSE(control.SetScheduleData(nullptr, &references));
  EXPECT_EQ(control.GetHandle(), nullptr);
  EXPECT_TRUE(host.manager.GetCutSceneObjectContainer()->GetHandles().empty());
}

TEST_F(ControlTest, RegistersAndEventsOfThePlayingCut) {
  Host host(&player);
  CutScenePlayerControl control(host);
  ASSERT_TRUE(control.SetScheduleData(Node(TwoBlockCut(kFrameTicks, 2 * kFrameTicks)), &references));
  control.SetNumberRegister(3, -7);
  control.SetStringRegister(4, "a text longer than thirty-one characters");
  EXPECT_EQ(control.GetNumberRegister(3), -7);
  EXPECT_EQ(std::string(control.GetStringRegister(4)),
            std::string("a text longer than thirty-one characters", 31));
  control.Play();
  Frame(10);
  EXPECT_EQ(host.blocks, 2);  // leaving the loading block, then the end of the scene
  EXPECT_EQ(host.ended, 1);
  EXPECT_EQ(host.stopped, 0);
  EXPECT_GT(host.frames, 0);
  EXPECT_TRUE(control.Stop());
}

TEST_F(ControlTest, TheContainerForgetsCutsThatEndAndTheManagerLeavesNoListener) {
  auto manager = std::make_unique<CutSceneManager>(&player);
  auto* creator = manager->GetCutSceneCreator();
  auto* container = manager->GetCutSceneObjectContainer();
  Sch::CutDataResourceNode* shared = Node(TwoBlockCut(kFrameTicks, kFrameTicks));
  CutPlayer::CutSceneObject* first = creator->Create(shared, 0, nullptr);
  CutPlayer::CutSceneObject* second = creator->Create(shared, 0, nullptr);
  CutPlayer::CutSceneObject* long_ =
      creator->Create(Node(TwoBlockCut(kFrameTicks, 60 * kFrameTicks)), 0, nullptr);
  ASSERT_EQ(container->GetHandles().size(), 3u);
  EXPECT_EQ(creator->Create(static_cast<Sch::CutDataResourceNode*>(nullptr), 0, nullptr), nullptr);
  EXPECT_EQ(container->GetHandles().size(), 3u);
  // Two cuts of the same data: the controller follows the first one added.
  std::uint32_t key[4];
  std::memcpy(key, shared->GetResourceId().bytes, sizeof key);
  std::unique_ptr<CutSceneObjectController> controller(container->CreateController(key));
  EXPECT_EQ(controller->GetHandle(), first);
  const std::uint32_t none[4] = {1, 2, 3, 4};
  std::unique_ptr<CutSceneObjectController> empty(container->CreateController(none));
  EXPECT_TRUE(empty->IsEmpty());
  empty->SetParameterValue(1);  // nothing
  first->Play();
  second->Play();
  long_->Play();
  Frame(10);
  // The two short cuts ended: they left the list and the controller.
  EXPECT_EQ(container->GetHandles(), (std::vector<CutPlayer::CutSceneObject*>{long_}));
  EXPECT_TRUE(controller->IsEmpty());
  EXPECT_FALSE(first->HasListeners());
  creator->Release(first);
  creator->Release(second);
  // Destroying the manager removes its listener from the cut still listed.
  ASSERT_TRUE(long_->HasListeners());
  manager.reset();
  EXPECT_FALSE(long_->HasListeners());
  player.ReleaseCutSceneObject(long_);
}

class Parameter : public CutSceneObjectController::IParameterValueSink {
 public:
  void SetParameterValue(std::uint32_t v) override { value = v; }
  std::uint32_t value = 0;
};

Parameter& TheParameter() {
  static Parameter parameter;
  return parameter;
}

TEST_F(ControlTest, AControllerHandsItsValueToTheCutsParameterRecord) {
  CutSceneManager manager(&player);
  manager.GetCutSceneObjectContainer()->SetParameterLookup(
      [](CutSceneObjectController::Handle*) -> CutSceneObjectController::IParameterValueSink* {
        return &TheParameter();
      });
  Sch::CutDataResourceNode* node = Node(TwoBlockCut());
  CutPlayer::CutSceneObject* cut = manager.GetCutSceneCreator()->Create(node, 0, nullptr);
  ASSERT_NE(cut, nullptr);
  std::uint32_t key[4];
  std::memcpy(key, node->GetResourceId().bytes, sizeof key);
  std::unique_ptr<CutSceneObjectController> controller(
      manager.GetCutSceneObjectContainer()->CreateController(key));
  TheParameter().value = 0;
  controller->SetParameterValue(1);
  EXPECT_EQ(TheParameter().value, 1u);
  // Once the cut is gone the controller is empty and hands on nothing.
  manager.GetCutSceneCreator()->Release(cut);
  EXPECT_TRUE(controller->IsEmpty());
  controller->SetParameterValue(2);
  EXPECT_EQ(TheParameter().value, 1u);
}

TEST_F(ControlTest, ReleasingThroughTheCreatorDropsTheHandleWhenTheCutGoes) {
  CutSceneManager manager(&player);
  CutPlayer::CutSceneObject* cut = manager.GetCutSceneCreator()->Create(Node(TwoBlockCut()), 0, nullptr);
  ASSERT_NE(cut, nullptr);
  manager.GetCutSceneCreator()->Release(cut);
  EXPECT_TRUE(manager.GetCutSceneObjectContainer()->GetHandles().empty());
}

}  // namespace
