#include "Application/Scene/Model/ActorModelSetters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Application/Scene/Model/TalmereModelObject.h"
#include "SceneModelDoubles.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace Application::Scene::Model::ModelTest;
namespace Model = Application::Scene::Model;
using Math::Vector;

bool Equal(const Vector& a, const Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// An actor with a sort-depth record, as sorted scene actors have it.
class SortedActor final : public SO::Actor, public Model::ActorSortDepths {
 public:
  explicit SortedActor(SO::IModelObjectFactory* factory) : Actor("sorted", 0, nullptr, factory) {}
};

TEST(ActorModelSetters, NullActorsAndActorsWithoutAnInstanceAnswerTheNeutralValues) {
  Model::SetModelColor(nullptr, {0.5f, 0.5f, 0.5f, 1.0f});
  Model::SetModelAlpha(nullptr, 0.5f);
  Model::SetViewDepth(nullptr, 3.0f);
  Model::MovePosition(nullptr, {1.0f, 2.0f, 3.0f, 1.0f});
  EXPECT_TRUE(Equal(Model::GetModelColor(nullptr), {0, 0, 0, 0}));
  EXPECT_TRUE(Equal(Model::GetModelTint1(nullptr), {0, 0, 0, 0}));
  EXPECT_TRUE(Equal(Model::GetModelTint2(nullptr), {0, 0, 0, 0}));
  EXPECT_EQ(Model::GetModelAlpha(nullptr), 0.0f);
  EXPECT_FALSE(Model::SetShadowSwitch1(nullptr, true));

  SO::Actor actor("plain", 0, nullptr);  // a model object, no instance
  Model::SetModelAlpha(&actor, 0.25f);   // only with a built model
  EXPECT_EQ(Model::GetModelAlpha(&actor), 0.0f);
  EXPECT_TRUE(Equal(Model::GetModelTint2(&actor), {1, 1, 1, 1}));
  EXPECT_TRUE(Equal(Model::GetModelColor(&actor), {1, 1, 1, 1}));
  EXPECT_FALSE(Model::SetShadowSwitch4(&actor, true));
  Model::SetModelTint1(&actor, {0.2f, 0.3f, 0.4f, 0.0f});
  EXPECT_TRUE(Equal(Model::GetModelTint1(&actor), {0.2f, 0.3f, 0.4f, 1.0f}));  // fourth value kept
  Model::SetSortDepth(&actor, 5.0f);                                           // no depth record: nothing
  Model::MovePosition(&actor, {1.0f, 2.0f, 3.0f, 1.0f});
  Vector where;
  actor.GetPosition(where);
  EXPECT_EQ(where.z, 3.0f);
}

// Makes the actor's model object over a given container, so that the model
// can be built.
class ContainerFactory final : public SO::IModelObjectFactory {
 public:
  explicit ContainerFactory(SO::ModelObjectContainer* container) : container_(container) {}
  SO::ModelObject* Create(SO::Actor* actor, SO::ModelObjectContainer*) override {
    return new (Model::TalmereModelObject::kCategory) Model::TalmereModelObject(actor, container_);
  }

 private:
  SO::ModelObjectContainer* container_;
};

TEST(ActorModelSetters, ReachTheBuiltInstanceTheEffectsAndTheActorsDepths) {
  InstanceCreator creator;
  SO::ModelObjectContainer container(nullptr, nullptr, &creator);
  ContainerFactory factory(&container);
  SortedActor actor(&factory);
  SO::ResourceNode* none = nullptr;
  ASSERT_TRUE(actor.GetModelObject()->CreateModel(&none, 1, false, 0, true));
  InstanceDouble& node = *creator.last;

  Model::SetModelColor(&actor, {0.1f, 0.2f, 0.3f, 0.9f});
  EXPECT_TRUE(Equal(node.colour, {0.1f, 0.2f, 0.3f, 0.5f}));  // the instance keeps its fourth value
  EXPECT_TRUE(Equal(Model::GetModelColor(&actor), node.colour));
  Model::SetModelTint2(&actor, {0.4f, 0.5f, 0.6f, 0.0f});
  EXPECT_TRUE(Equal(node.colourB, {0.4f, 0.5f, 0.6f, 1.0f}));
  EXPECT_TRUE(Equal(Model::GetModelTint2(&actor), {0.4f, 0.5f, 0.6f, 1.0f}));

  struct AlphaCase {
    float given, kept;
  };
  const AlphaCase alphas[] = {
      {0.25f, 0.25f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const AlphaCase& a : alphas) {
    Model::SetModelAlpha(&actor, a.given);
    EXPECT_EQ(node.factor, a.kept);
    EXPECT_EQ(Model::GetModelAlpha(&actor), a.kept);
  }

  auto* lights = reinterpret_cast<YORB::Ulka::Engine::Dw::Renderer::LightSet*>(std::uintptr_t{0x2000});
  Model::SetModelLightSet(&actor, lights);
  EXPECT_EQ(node.lightSet, reinterpret_cast<std::uintptr_t>(lights));
  Model::SetModelDrawParameter(&actor, 0xABCDu);
  EXPECT_EQ(node.drawParameter, 0xABCDu);

  EXPECT_TRUE(Model::SetShadowSwitch1(&actor, true));
  EXPECT_TRUE(Model::SetShadowSwitch3(&actor, true));
  EXPECT_TRUE(Model::SetShadowSwitch1(&actor, false));
  EXPECT_EQ(node.flags, Model::kShadowSwitchBits[2]);

  Model::SetViewDepth(&actor, 3.0f);
  Model::SetSortDepth(&actor, 4.0f);
  EXPECT_EQ(actor.GetViewDepth(), 3.0f);
  EXPECT_EQ(actor.GetSortDepth(), 4.0f);
}

}  // namespace
