#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Cut/CutScenePlayer/CutSceneObject.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/Listeners/CutEffectListener.h"
#include "src/Cut/Plugins/ClipListenerHolder.h"
#include "src/Cut/Plugins/CutLeaf.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

// Answers the owner id of an actor as 100 + the first letter of its name.
class OwnerIds : public YORB::Ulka::Engine::Cut::Listeners::CutEffectListener {
 public:
  std::uint32_t GetEffectOwnerId(Sch::Scheduler* scheduler, Sch::IScheduleActor* actor,
                                 std::intptr_t value) override {
    asked.push_back(value);
    schedulers.push_back(scheduler);
    return 100u + static_cast<std::uint8_t>(actor->GetName()[0]);
  }
  std::vector<std::intptr_t> asked;
  std::vector<Sch::Scheduler*> schedulers;
};

CutDataFiles::Actor Named(const char* name, std::uint8_t flags, std::uint32_t gameId) {
  CutDataFiles::Actor actor;
  actor.name = name;
  actor.flags = flags;
  actor.gameId = gameId;
  return actor;
}

// Six actors: "a" (actor 0, game ids flag as given), "b", "c", "d" with game
// identifier 1, "e", "f".
CutDataFiles::CutFileWriter SixActors(std::uint8_t firstFlags) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"None", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  constexpr std::uint8_t kGameId = Sch::ActorBase::kGameIdFlag;
  writer.actors = {Named("a", firstFlags, 0), Named("b", 0, 0), Named("c", 0, 0),
                   Named("d", kGameId, 1),    Named("e", 0, 0), Named("f", kGameId, 2)};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 10000;
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

struct LeafCase {
  const char* name;
  std::uint8_t firstFlags;
  std::uint32_t reference;
  std::uint32_t owner;  // 0: no actor
};

TEST(CutLeaf, AReferenceNamesAnActorByIndexOrByGameIdentifier) {
  const LeafCase cases[] = {
      {"bit 30, actor 0 carries game ids: game id 1", Sch::ActorBase::kGameIdFlag,
       (1u << 30) | (1u << 12) | 5, 100 + 'd'},
      {"bit 30 without the flag on actor 0: index 5", 0, (1u << 30) | (1u << 12) | 5, 100 + 'f'},
      {"no bit 30: index 2", Sch::ActorBase::kGameIdFlag, (1u << 12) | 2, 100 + 'c'},
      {"a game id nobody has", Sch::ActorBase::kGameIdFlag, (1u << 30) | (7u << 12) | 1, 0},
      {"an index past the actors", 0, 9, 0},
  };
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.name);
    Player::CutScenePlayer player;
    ASSERT_TRUE(player.Initialize(nullptr, 0));
    OwnerIds effects;
    auto* holder = new P::ClipListenerHolder();
    holder->effect = &effects;
    auto* holders = new Sch::ClipListenerHolderContainer();
    holders->Register(P::CutLeaf::kHolderName, holder);
    player.SetClipListenerHolderContainer(holders);
    const CutDataFiles::Bytes bytes = SixActors(c.firstFlags).Build();
    Sch::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* raw = nullptr;
    ASSERT_TRUE(factory.Create(&raw, Sch::kTypeCutScene, "cut", bytes.data(),
                               static_cast<std::uint32_t>(bytes.size()), nullptr));
    Held<Sch::CutDataResourceNode> node(dynamic_cast<Sch::CutDataResourceNode*>(raw));
    Player::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
    ASSERT_NE(cut, nullptr);
    P::CutLeaf leaf(cut->GetScheduler());
    std::uint8_t reference[4];
    for (int i = 0; i < 4; ++i) reference[i] = static_cast<std::uint8_t>(c.reference >> (8 * i));
    EXPECT_EQ(leaf.ResolveOwnerId(reference), c.owner);
    if (c.owner != 0) {
      ASSERT_EQ(effects.asked.size(), 1u);
      EXPECT_EQ(effects.asked[0], reinterpret_cast<std::intptr_t>(reference));
      EXPECT_EQ(effects.schedulers[0], cut->GetScheduler());
    } else {
      EXPECT_TRUE(effects.asked.empty());
    }
    player.Finalize();
  }
}

TEST(CutLeaf, WithoutALeafHolderOrEffectListenerTheOwnerIsZero) {
  Player::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  auto* holders = new Sch::ClipListenerHolderContainer();
  holders->Register("Other", new P::ClipListenerHolder());
  holders->Register(P::CutLeaf::kHolderName, new P::ClipListenerHolder());  // no effect listener
  player.SetClipListenerHolderContainer(holders);
  const CutDataFiles::Bytes bytes = SixActors(0).Build();
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* raw = nullptr;
  ASSERT_TRUE(factory.Create(&raw, Sch::kTypeCutScene, "cut", bytes.data(),
                             static_cast<std::uint32_t>(bytes.size()), nullptr));
  Held<Sch::CutDataResourceNode> node(dynamic_cast<Sch::CutDataResourceNode*>(raw));
  Player::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
  ASSERT_NE(cut, nullptr);
  P::CutLeaf leaf(cut->GetScheduler());
  const std::uint8_t first[4] = {0, 0, 0, 0};
  EXPECT_NE(leaf.ResolveActor(first), nullptr);
  EXPECT_EQ(leaf.ResolveOwnerId(first), 0u);
  EXPECT_EQ(leaf.ResolveActor(nullptr), nullptr);
  P::CutLeaf orphan(nullptr);
  EXPECT_EQ(orphan.ResolveOwnerId(first), 0u);
  player.Finalize();
}

}  // namespace
