#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Motion/ModelActor.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/SceneObject/Actor.h"
#include "tools/CutData/CutScheduleFiles.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

// A world whose actor container makes and deletes plain actors and logs it.
class ModelWorld : public SO::IWorld, public SO::IActorContainer {
 public:
  SO::IActorContainer* GetActorContainer() override { return this; }
  SO::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  SO::ICameraContainer* GetCameraContainer() override { return nullptr; }
  YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return nullptr;
  }
  SO::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  SO::IDrawManager* GetDrawManager() override { return nullptr; }
  SO::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  SO::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  SO::Actor* CreateActor(const char* name, std::int32_t kind) override {
    log.push_back(std::string("create ") + name);
    return new SO::Actor(name, kind, nullptr);
  }
  void DestroyActor(SO::Actor* actor) override {
    log.push_back(std::string("destroy ") + actor->GetName());
    delete actor;
  }
  SO::Actor* GetActor(std::int32_t) override { return nullptr; }
  std::int32_t GetActorCount() override { return 0; }
  SO::Actor* FindActor(const char*) override { return nullptr; }
  SO::IWorld* GetWorld() override { return this; }
  SO::ModelObjectContainer* GetModelObjectContainer() override { return nullptr; }
  void AddActor(SO::Actor*) override {}
  void RemoveActor(SO::Actor*) override {}

  std::vector<std::string> log;
};

class ReleaseListener : public SO::IActorListener {
 public:
  ReleaseListener(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void OnActorReleased(SO::Actor* actor) override {
    log_->push_back(name_ + " " + (actor != nullptr ? actor->GetName() : "none"));
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

Held<Sch::CutDataResourceNode> MakeNode(const CutDataFiles::Bytes& bytes, const char* name) {
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  EXPECT_TRUE(factory.Create(&node, Sch::kTypeCutScene, name, bytes.data(),
                             static_cast<std::uint32_t>(bytes.size()), nullptr));
  return Held<Sch::CutDataResourceNode>(dynamic_cast<Sch::CutDataResourceNode*>(node));
}

CutDataFiles::CutFileWriter ActorCut() {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CharacterActor", 0}, {"SoundActor", 0}, {"MapActor", 0}};
  writer.clipClasses = {{"None", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  CutDataFiles::Actor sound;
  sound.kind = 1;
  sound.name = "sound";
  writer.actors = {CutDataFiles::ModelActorRecord(0, "chara", 0),
                   CutDataFiles::ModelActorRecord(2, "nomodel", -1), sound,
                   CutDataFiles::ModelActorRecord(2, "missing", 1)};
  writer.resourceTable = {{"model", 0}, {"absent", 0}};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 30000;
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

TEST(ModelActorTest, LoadsReleasesAndLoadsAgainThroughTheWorld) {
  ModelWorld world;
  Player::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(&world, 0));
  Plugins::RegisterSubScheduleActors(*player.GetActorFactory());
  Held<Sch::CutDataResourceNode> cutNode = MakeNode(ActorCut().Build(), "cut");
  // Any node named "model" serves as the model's resource here.
  Held<Sch::CutDataResourceNode> model = MakeNode(ActorCut().Build(), "model");
  Player::CutSceneObject* cut = player.CreateCutSceneObject(cutNode.Get(), 0);
  ASSERT_NE(cut, nullptr);
  cut->Insert(model.Get(), 0);
  const std::uint32_t baseline = model->GetReferenceCount();

  auto* chara = dynamic_cast<Plugins::CharacterActor*>(cut->GetScheduler()->GetActor(0));
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(chara->GetSceneObject(), nullptr);
  EXPECT_FALSE(chara->HasSceneObject());
  ReleaseListener a(&world.log, "a"), b(&world.log, "b"), c(&world.log, "c");
  chara->AddListener(&a);
  chara->AddListener(&b);
  chara->AddListener(&c);

  ASSERT_TRUE(chara->LoadResources());
  SO::Actor* first = chara->GetSceneObject();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetName(), "chara");
  EXPECT_EQ(chara->GetModelResource(), model.Get());
  EXPECT_FALSE(chara->LoadResources());  // loaded already: the first model stays
  EXPECT_EQ(chara->GetSceneObject(), first);

  EXPECT_TRUE(chara->ReleaseResources());
  // Every listener hears of it, in order, before the model is deleted.
  EXPECT_EQ(world.log,
            (std::vector<std::string>{"create chara", "a chara", "b chara", "c chara", "destroy chara"}));
  EXPECT_EQ(chara->GetSceneObject(), nullptr);
  EXPECT_EQ(model->GetReferenceCount(), baseline);
  EXPECT_FALSE(chara->ReleaseResources());

  world.log.clear();
  chara->RemoveListener(&a);
  chara->RemoveListener(&b);
  chara->RemoveListener(&c);
  ASSERT_TRUE(chara->LoadResources());  // a fresh model from the same resource
  EXPECT_EQ(world.log, (std::vector<std::string>{"create chara"}));

  struct Case {
    const char* name;
    std::int64_t actor;
    bool loads;
  };
  const Case cases[] = {
      {"map actor without a resource number", 1, false},
      {"map actor whose resource is not there", 3, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Sch::IScheduleActor* actor = cut->GetScheduler()->GetActor(k.actor);
    ASSERT_NE(dynamic_cast<Plugins::MapActor*>(actor), nullptr);
    EXPECT_EQ(actor->LoadResources(), k.loads);
    EXPECT_EQ(actor->GetSceneObject(), nullptr);
  }
  Sch::IScheduleActor* sound = cut->GetScheduler()->GetActor(2);
  ASSERT_NE(dynamic_cast<Plugins::SoundActor*>(sound), nullptr);
  EXPECT_TRUE(sound->LoadResources());
  EXPECT_EQ(sound->GetSceneObject(), nullptr);

  // The model never outlives its actor.
  world.log.clear();
  player.ReleaseCutSceneObject(cut);
  EXPECT_EQ(world.log, (std::vector<std::string>{"destroy chara"}));
  player.Finalize();
}

}  // namespace
