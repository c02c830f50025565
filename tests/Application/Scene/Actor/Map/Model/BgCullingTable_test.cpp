// The culling table's pass against the actors' own culling: two copies of
// the same scenes, one culled by each actor's late-update hook, the other by
// the table, must end every frame with the same draw switches and fade
// distances, through moving cameras and focus, layout kinds and load states,
// culling switches, hidden and moved instances and share groups.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <random>

#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

using namespace TestDoubles;

constexpr int kInstances = 96;
constexpr int kFrames = 60;

struct CullingWorld {
  explicit CullingWorld(bool useTable) {
    if (useTable) view.table = &table;
    view.current = &layouts[0];
    layouts[0].kind = 8192;
    layouts[1].kind = BgModelActor::kLowDetailKind;
    layouts[2].kind = 0;  // a weather layout: never culled
    layouts[3].kind = 8193;
    layouts[3].farDistance = 60.0f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-300.0f, 300.0f);
    std::uniform_int_distribution<int> pick(0, 5);
    for (int i = 0; i < kInstances; ++i) {
      auto instance = std::make_unique<Instance>();
      instance->type = i % 3 == 0 ? 1 : 2;
      instance->layout = &layouts[static_cast<std::size_t>(i % 4)];
      const int distances = pick(random);
      instance->farDistance = distances == 0   ? 0.0f
                              : distances == 1 ? -5.0f
                                               : 40.0f * static_cast<float>(distances);
      instance->nearDistance = distances % 2 == 0 ? 0.0f : 25.0f * static_cast<float>(distances);
      instance->local.m[3][0] = position(random);
      instance->local.m[3][1] = position(random) * 0.05f;
      instance->local.m[3][2] = position(random);
      instances.push_back(std::move(instance));
      drawables.emplace_back(host);
      drawables.back().Setup(kModelNode, instances.back().get(), Identity());
    }
  }

  // The frame's values, the same in both worlds.
  void SetFrame(int frame) {
    const float t = static_cast<float>(frame);
    view.camera = Vector{200.0f * std::sin(t * 0.1f), 5.0f, 150.0f * std::cos(t * 0.07f), 1.0f};
    view.hasCamera = frame % 17 != 5;
    view.hasFocus = frame % 3 == 0;
    view.focus = Vector{-view.camera.x * 0.5f, 0.0f, view.camera.z * 0.25f, 1.0f};
    view.farOn = frame % 11 != 4;
    view.nearOn = frame % 13 != 6;
    view.current = frame % 9 == 8 ? nullptr : &layouts[static_cast<std::size_t>(frame % 2)];
    for (std::size_t l = 0; l < std::size(layouts); ++l)
      layouts[l].loadState = (frame + static_cast<int>(l)) % 5 == 0 ? 5 : BgModelActor::kStreamingState;
    // Instances hidden and shown again, and moved, through their drawables.
    if (frame % 7 == 3) {
      const std::size_t i = static_cast<std::size_t>(frame * 5) % drawables.size();
      drawables[i].SetVisible(!drawables[i].IsVisible());
    }
    if (frame % 5 == 2) {
      const std::size_t i = static_cast<std::size_t>(frame * 3) % drawables.size();
      Matrix world = Identity();
      world.m[3][0] = 10.0f * static_cast<float>(frame % 4) - 15.0f;
      world.m[3][2] = static_cast<float>(frame);
      Matrix placed;
      world.Multiply(placed, instances[i]->local);
      drawables[i].SetWorldMatrix(placed);
    }
  }

  void Cull() {
    if (view.table != nullptr)
      table.Run(view);
    else
      for (auto& actor : host.actors) actor->LateUpdate();
  }

  BgCullingTable table;
  CullingView view;
  Host host{view};
  LayoutInfo layouts[4];
  std::vector<std::unique_ptr<Instance>> instances;
  std::deque<LayDefaultModelObject> drawables;
};

TEST(BgCullingTable, EveryFrameEndsAsTheActorsOwnCulling) {
  CullingWorld own(false), table(true);
  ASSERT_EQ(own.host.models.size(), table.host.models.size());
  ASSERT_EQ(table.table.Size(), table.host.actors.size());
  int switchedOn = 0, switchedOff = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    own.SetFrame(frame);
    table.SetFrame(frame);
    own.Cull();
    table.Cull();
    for (std::size_t m = 0; m < own.host.models.size(); ++m) {
      SCOPED_TRACE(m);
      const RecordingModel& a = *own.host.models[m];
      const RecordingModel& b = *table.host.models[m];
      ASSERT_EQ(a.drawSwitch, b.drawSwitch);
      EXPECT_EQ(a.farFade, b.farFade);
      EXPECT_EQ(a.nearFade, b.nearFade);
      (a.drawSwitch ? switchedOn : switchedOff) += 1;
    }
  }
  // The cases reach both answers.
  EXPECT_GT(switchedOn, kFrames);
  EXPECT_GT(switchedOff, kFrames);
}

TEST(BgCullingTable, ActorsLeaveTheTableAndTheTableLeavesItsActors) {
  CullingWorld world(true);
  const std::size_t before = world.table.Size();
  // A drawable released mid-way: its actor goes, the last entry takes its place.
  world.drawables[3].Release();
  EXPECT_EQ(world.table.Size(), before - 1);
  world.SetFrame(1);
  world.Cull();
  for (std::size_t i = 0; i < world.table.Size(); ++i)
    EXPECT_EQ(world.table.ActorRef(static_cast<std::uint32_t>(i)).actor->InCullingTable(), true);
  // A table that goes first hands its actors back to their own culling.
  auto table = std::make_unique<BgCullingTable>();
  CullingView view;
  view.table = table.get();
  BgObjActor actor(view);
  EXPECT_TRUE(actor.InCullingTable());
  table.reset();
  EXPECT_FALSE(actor.InCullingTable());
  actor.LateUpdate();  // culls itself, without a drawable: nothing to do
}

// Share groups: the first member's model draws every member's slot and its
// box covers them; a member moving or hiding its slot changes that box.
TEST(BgCullingTable, ShareGroupBoxesFollowTheirMembers) {
  for (bool useTable : {false, true}) {
    SCOPED_TRACE(useTable ? "table" : "own culling");
    BgCullingTable cullingTable;
    CullingView view;
    if (useTable) view.table = &cullingTable;
    Host host{view};
    LayoutInfo layout;
    layout.loadState = BgModelActor::kStreamingState;
    view.current = &layout;
    MapModelShareGroups block;
    std::vector<std::uint8_t> image;
    Tools::LayoutData::LayoutImageBytes writer;
    Tools::LayoutData::BgInstanceDescription description;
    description.shareName = "tree";
    const std::uint32_t record = Tools::LayoutData::WriteBgInstanceRecord(writer, description);
    image = writer.Bytes();
    std::deque<Instance> instances(3);
    std::deque<LayDefaultModelObject> members;
    for (int i = 0; i < 3; ++i) {
      Instance& instance = instances[static_cast<std::size_t>(i)];
      instance.type = 2;
      instance.layout = &layout;
      instance.block = &block;
      instance.image = &image;
      instance.recordAt = record;
      instance.farDistance = 100.0f;
      instance.local.m[3][2] = 50.0f + 100.0f * static_cast<float>(i);
      members.emplace_back(host);
      members.back().Setup(kModelNode, &instance, Identity());
    }
    block.SetUpShareGroups();
    ASSERT_EQ(host.models.size(), 1u);
    RecordingModel& model = *host.models[0];
    ASSERT_EQ(model.slots.size(), 3u);
    // Camera at z 300: only the third member (z 250) is within 100 + 16.
    view.camera = Vector{0.0f, 0.0f, 300.0f, 1.0f};
    auto cull = [&] {
      if (useTable)
        cullingTable.Run(view);
      else
        for (auto& actor : host.actors) actor->LateUpdate();
    };
    cull();
    EXPECT_TRUE(model.drawSwitch);
    // The third member hides its slot (collapsed to a point at its place):
    // the group's box still reaches z 250.
    members[2].SetVisible(false);
    cull();
    EXPECT_TRUE(model.drawSwitch);
    // It moves away: nothing of the group is near the camera any more.
    Matrix far = Identity();
    far.m[3][2] = -400.0f;
    members[2].SetWorldMatrix(far);
    cull();
    EXPECT_FALSE(model.drawSwitch);
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Model
