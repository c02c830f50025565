// The actor base's model operations: the joint chain over a skeleton read
// from a written skeleton file, the skeleton flags, the resource look-ups,
// the model bindings with the actor's draw layer, the part component and
// the per-kind clip listeners.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereReferenceResource.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "tests/Application/Scene/Model/SceneModelDoubles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace ModelTest = Application::Scene::Model::ModelTest;

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
using Application::Scene::TalmereReferenceResource;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorContainerSetup;
using YORB::Ulka::Engine::Math::Matrix;

// Instances that answer a drawable, as the renderer's model nodes do.
class DrawnInstance : public ModelTest::InstanceDouble {
 public:
  explicit DrawnInstance(YORB::Ulka::Engine::Dw::Renderer::DrawableObject* drawable) : drawable_(drawable) {}
  YORB::Ulka::Engine::Dw::Renderer::DrawableObject* GetDrawable() override { return drawable_; }

 private:
  YORB::Ulka::Engine::Dw::Renderer::DrawableObject* drawable_;
};

class DrawnCreator : public ModelTest::InstanceCreator {
 public:
  SO::IModelNode* Build(SO::ResourceNode* const*, std::int32_t, bool, const char*,
                        SO::IReferenceSolver*) override {
    last = new DrawnInstance(&drawable);
    return last;
  }
  YORB::Ulka::Engine::Dw::Renderer::DrawableObject drawable;
};

// An actor drawn in layer 5 (as a character in "CHR").
class LayeredActor : public TalmereActor {
 public:
  using TalmereActor::TalmereActor;
  std::int32_t GetDrawLayer() const override { return 5; }
};

// A container whose models are instance doubles; the actor's model can be
// given the skeleton Root -> Spine -> Hand, with Arm a second child of Root.
class ActorModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using SceneGraphFiles::SkeletonRecord;
    auto joint = [](const char* name, std::int32_t parent, float y) {
      SkeletonRecord record;
      record.name = name;
      record.parent = parent;
      record.translation[1] = y;
      return record;
    };
    SceneGraphFiles::SkeletonFileWriter writer;
    writer.Add(joint("Root", -1, 1.0f));
    writer.Add(joint("Spine", 0, 0.5f));
    writer.Add(joint("Hand", 1, 0.25f));
    writer.Add(joint("Arm", 0, 2.0f));
    file_ = writer.Build();
    ASSERT_TRUE(
        YORB::Ulka::Engine::Dw::ResourceLoader::ReadSkeletonData(file_.data(), file_.size(), &hierarchy_));
    YORB::Ulka::Engine::Dw::ResourceLoader::IHierarchyData* sources[] = {&hierarchy_};
    ASSERT_TRUE(skeleton_.Build(1, sources));
    skeleton_.UpdateAll();

    TalmereActorContainerSetup setup;
    setup.modelCreator = &creator_;
    container_ = std::make_unique<TalmereActorContainer>(setup);
    actor_ = std::make_unique<LayeredActor>("actor", 24, container_.get(), 0xC1000001u);
    // What the actor holds: the rebinds build from it.
    ASSERT_NE(actor_->CreateTalmereReferenceResource(), nullptr);
    root_ = new Res::ResourceRoot(Res::ResourceUid::FromText("model"), 0);
    root_->AddRef();
  }
  void TearDown() override {
    actor_.reset();
    root_->Release();
  }

  // Builds a model whose instance holds the skeleton.
  void BuildWithSkeleton() {
    actor_->BindModelAndSkeleton(root_, true);
    ASSERT_NE(creator_.last, nullptr);
    creator_.last->skeleton = &skeleton_;
  }
  float WorldY(int joint) const { return skeleton_.GetMatrixBlock(joint)->world.m[3][1]; }
  void MoveLocally(int joint, float y) {
    SG::JointTransformBlock* block = skeleton_.GetTransformBlock(joint);
    block->flags &= static_cast<std::uint8_t>(~SG::JointTransformBlock::kFlagResetPending);
    block->translation.y = y;
  }

  std::vector<std::uint8_t> file_;
  YORB::Ulka::Engine::Dw::ResourceLoader::HierarchyDataContainer hierarchy_;
  SG::Skeleton skeleton_;
  DrawnCreator creator_;
  std::unique_ptr<TalmereActorContainer> container_;
  std::unique_ptr<LayeredActor> actor_;
  Res::ResourceRoot* root_ = nullptr;
};

TEST_F(ActorModelTest, AJointChainIsRecomputedFromItsRootDownAndNothingElse) {
  BuildWithSkeleton();
  ASSERT_FLOAT_EQ(WorldY(2), 1.75f);
  struct Case {
    const char* name;
    std::int32_t joint;
    float root, hand, arm;
  };
  // Every case moves Root, Spine and Arm locally by +1 first.
  const Case cases[] = {
      {"from the hand: root, spine and hand", 2, 2.0f, 3.75f, 3.0f},
      {"an attach-point index names the joint", 2 | TalmereActor::kAttachPointBit, 2.0f, 3.75f, 3.0f},
      {"from the arm: the hand's branch stays", 3, 2.0f, 1.75f, 5.0f},
      {"outside the skeleton: nothing", 9, 1.0f, 1.75f, 3.0f},
      {"negative: nothing", -1, 1.0f, 1.75f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveLocally(0, 1.0f);
    MoveLocally(1, 0.5f);
    MoveLocally(3, 2.0f);
    skeleton_.UpdateAll();
    MoveLocally(0, 2.0f);
    MoveLocally(1, 1.5f);
    MoveLocally(3, 3.0f);
    actor_->UpdateJointChain(c.joint);
    EXPECT_FLOAT_EQ(WorldY(0), c.root);
    EXPECT_FLOAT_EQ(WorldY(2), c.hand);
    EXPECT_FLOAT_EQ(WorldY(3), c.arm);
  }
}

TEST_F(ActorModelTest, SkeletonFlagsNeedASkeletonAndKeepTheirOwnBits) {
  EXPECT_FALSE(actor_->SetSkeletonFlag4(true)) << "no model";
  EXPECT_FALSE(actor_->GetSkeletonFlag4());
  actor_->UpdateJointChain(0);  // no skeleton: nothing happens
  BuildWithSkeleton();
  EXPECT_TRUE(actor_->HasSkeleton());
  EXPECT_TRUE(actor_->SetSkeletonFlag4(true));
  EXPECT_TRUE(actor_->SetSkeletonFlag2(true));
  EXPECT_TRUE(actor_->GetSkeletonFlag4());
  EXPECT_FALSE(actor_->GetSkeletonFlag5());
  EXPECT_TRUE(actor_->SetSkeletonFlag5(true));
  EXPECT_TRUE(actor_->SetSkeletonFlag4(false));
  EXPECT_FALSE(actor_->GetSkeletonFlag4());
  EXPECT_TRUE(actor_->GetSkeletonFlag5());
  EXPECT_TRUE(actor_->SetSkeletonFlag3(false));
}

TEST_F(ActorModelTest, EveryBindingBuildsAModelAndFilesItInTheActorsDrawLayer) {
  struct Case {
    const char* name;
    void (*bind)(TalmereActor&, Res::ResourceNode*);
    bool shown;
  };
  const Case cases[] = {
      {"BindModel", [](TalmereActor& a, Res::ResourceNode* n) { a.BindModel(n); }, true},
      {"BindModelWith hidden", [](TalmereActor& a, Res::ResourceNode* n) { a.BindModelWith(n, false); },
       false},
      {"BindModelAndSkeleton", [](TalmereActor& a, Res::ResourceNode* n) { a.BindModelAndSkeleton(n, true); },
       true},
      {"RebindModel", [](TalmereActor& a, Res::ResourceNode*) { a.RebindModel(); }, false},
      {"RebindModelAndSkeleton", [](TalmereActor& a, Res::ResourceNode*) { a.RebindModelAndSkeleton(); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    creator_.last = nullptr;
    // The rebinds build from what the actor holds: the source of the first bind.
    actor_->BindModel(root_);
    creator_.last = nullptr;
    creator_.drawable.SetLayerIndex(0);
    c.bind(*actor_, root_);
    ASSERT_TRUE(actor_->GetModelObject()->HasModel());
    ASSERT_NE(creator_.last, nullptr);
    EXPECT_EQ(creator_.drawable.GetLayerIndex(), 5);
    EXPECT_EQ(creator_.last->visible, c.shown);
  }
  actor_->ReleaseModel();
  actor_->BindModel(nullptr);
  EXPECT_FALSE(actor_->GetModelObject()->HasModel()) << "a null source binds nothing";
}

TEST_F(ActorModelTest, ThePartOperationsNeedThePartComponent) {
  BuildWithSkeleton();
  EXPECT_FALSE(actor_->StartModelComponentParts());
  EXPECT_FALSE(actor_->StopModelComponentParts());
  EXPECT_FALSE(actor_->ResetModelComponent());
  // A physics controller without entries: the component exists, with no part.
  ASSERT_NE(actor_->GetModelObject()->CreatePhysicsController(nullptr), nullptr);
  EXPECT_TRUE(actor_->StartModelComponentParts());
  EXPECT_TRUE(actor_->StopModelComponentParts());
  EXPECT_TRUE(actor_->ResetModelComponent());
  EXPECT_FALSE(actor_->GetOptionA());
  EXPECT_EQ(actor_->GetOptionB(), nullptr);
}

Res::ResourceNode* MakeHeldNode(const char* id, const char* type) {
  auto* node = new Res::ResourceNode(id);
  node->SetResourceId(Res::ResourceUid::FromText(id));
  node->SetType(Res::MakeTypeCode(type));
  return node;
}

TEST(TalmereActorReferences, HeldNodesFirstThenTheScenesGraphOnlyForTheAnyForms) {
  SO::ResourceSceneGraph graph;
  Res::ResourceNode* held = MakeHeldNode("held", "grp");
  Res::ResourceNode* texture = MakeHeldNode("tex", "tex");
  held->AddChild(texture);
  Res::ResourceNode* sceneOnly = MakeHeldNode("scene", "mdl");
  graph.GetRoot()->AddChild(sceneOnly);
  const auto id = [](const char* text) { return Res::ResourceUid::FromText(text); };
  const std::uint32_t tex = Res::MakeTypeCode("tex");
  const std::uint32_t mdl = Res::MakeTypeCode("mdl");

  TalmereActorContainer container;
  TalmereActor actor("actor", 24, &container, 0xC1000002u);
  EXPECT_EQ(actor.FindReferenceAny(id("tex")), nullptr) << "no reference resource";
  std::vector<Res::ResourceNode*> out{held};
  actor.CollectReferences(out, tex);
  EXPECT_TRUE(out.empty());

  actor.AdoptReferenceResource(new TalmereReferenceResource(&graph));
  actor.GetReferenceResource()->Insert(held, 0);
  struct Case {
    const char* name;
    Res::ResourceNode* found;
    Res::ResourceNode* expected;
  };
  const Case cases[] = {
      {"held, any type", actor.FindReference(id("tex")), texture},
      {"held, typed", actor.FindReferenceOfType(id("tex"), tex), texture},
      {"held, wrong type", actor.FindReferenceOfType(id("tex"), mdl), nullptr},
      {"scene only: the first look-up does not go there", actor.FindReference(id("scene")), nullptr},
      {"scene only: the any form does", actor.FindReferenceAny(id("scene")), sceneOnly},
      {"scene only, typed", actor.FindReferenceAnyOfType(id("scene"), mdl), sceneOnly},
      {"scene only, wrong type", actor.FindReferenceAnyOfType(id("scene"), tex), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.name;
  actor.CollectReferences(out, tex);
  EXPECT_EQ(out, std::vector<Res::ResourceNode*>{texture});
  actor.GetReferenceResource()->Clear();
}

TEST(PerKindClipListeners, TheCutManagerActorHandsOutItsOwn) {
  TalmereActorContainer container;
  Application::Scene::Actor::CutManagerServices services;
  Application::Scene::Actor::CutManagerActor manager(services, &container, 0xC0000005u, nullptr);
  auto* listener = manager.GetClipListener();
  EXPECT_NE(dynamic_cast<Application::Scene::Actor::CutManagerActorClipListener*>(listener), nullptr);
  listener->SetVisible(&manager, false);
  EXPECT_FALSE(manager.IsEnabled());
  listener->SetVisible(&manager, true);
  EXPECT_TRUE(manager.IsEnabled());
}

}  // namespace
