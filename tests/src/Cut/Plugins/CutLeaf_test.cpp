#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Listeners/CutEffectListener.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutLeaf.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerFactory.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"
#include "tools/CutData/CutDataFiles.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace YORB::Ulka::Engine::Cut::Plugins::CutLeafTests {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;
namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;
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

// Six actors: "a" (actor 0, flags as given), "b", "c", "d" with game
// identifier 1, "e", "f" with game identifier 2.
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

Held<Sch::CutDataResourceNode> MakeCutNode(const CutDataFiles::CutFileWriter& writer) {
  const CutDataFiles::Bytes bytes = writer.Build();
  Sch::CutSceneResourceNodeFactory factory;
  Res::ResourceNode* raw = nullptr;
  if (!factory.Create(&raw, Sch::kTypeCutScene, "cut", bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                      nullptr))
    return Held<Sch::CutDataResourceNode>(nullptr);
  return Held<Sch::CutDataResourceNode>(dynamic_cast<Sch::CutDataResourceNode*>(raw));
}

// A scheduler of another kind than the plain cut's (as the action- and
// motion-curve schedules are).
class OtherKindScheduler : public Sch::Scheduler {
 public:
  using Sch::Scheduler::Scheduler;
  std::int32_t GetKind() const override { return 3; }
};

class OtherKindFactory : public Sch::SchedulerFactory {
 public:
  using Sch::SchedulerFactory::SchedulerFactory;
  Sch::Scheduler* Create() override {
    auto* scheduler =
        new OtherKindScheduler(GetNode(), GetActorFactory(), GetClipFactory(), GetListenerHolders(),
                               TakeOwnedReference(), GetNode()->BuildRuntimeData(), false);
    if (scheduler != nullptr && !BuildSteps(scheduler)) {
      delete scheduler;
      return nullptr;
    }
    return scheduler;
  }
};

struct LeafCase {
  const char* name;
  bool plain;
  std::uint8_t firstFlags;
  std::uint32_t reference;
  std::uint32_t owner;  // 0: no actor
};

void WriteReference(std::uint8_t (&out)[4], std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(CutLeaf, AReferenceNamesAnActorByIndexOrByGameIdentifier) {
  constexpr std::uint8_t kFlag = Sch::ActorBase::kGameIdFlag;
  const LeafCase cases[] = {
      {"bit 30, plain, actor 0 carries game ids: game id 1", true, kFlag, (1u << 30) | (1u << 12) | 5,
       100 + 'd'},
      {"bit 30 without the flag on actor 0: index 5", true, 0, (1u << 30) | (1u << 12) | 5, 100 + 'f'},
      {"bit 30 in a scheduler of another kind: index 5", false, kFlag, (1u << 30) | (1u << 12) | 5,
       100 + 'f'},
      {"no bit 30: index 2", true, kFlag, (1u << 12) | 2, 100 + 'c'},
      {"bit 30, game id 2 in the top bits", true, kFlag, (1u << 30) | (2u << 12) | 4095, 100 + 'f'},
      {"a game id nobody has", true, kFlag, (1u << 30) | (7u << 12) | 1, 0},
      {"an index past the actors", true, 0, 9, 0},
      {"an index past the actors, other kind", false, 0, 4095, 0},
  };
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.name);
    Player::CutScenePlayer player;
    ASSERT_TRUE(player.Initialize(nullptr, 0));
    OwnerIds effects;
    auto* holder = new P::ClipListenerHolder();
    holder->effect = &effects;
    auto* holders = new Sch::ClipListenerHolderContainer();
    holders->Register(Sch::CutLeaf::kHolderName, holder);
    player.SetClipListenerHolderContainer(holders);
    Held<Sch::CutDataResourceNode> node = MakeCutNode(SixActors(c.firstFlags));
    ASSERT_NE(node.Get(), nullptr);
    std::unique_ptr<Sch::Scheduler> other;
    Sch::Scheduler* scheduler = nullptr;
    if (c.plain) {
      Player::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
      ASSERT_NE(cut, nullptr);
      scheduler = cut->GetScheduler();
    } else {
      OtherKindFactory factory(node.Get(), nullptr, player.GetActorFactory(), player.GetClipFactory(),
                               holders, nullptr, false);
      other.reset(factory.Create());
      ASSERT_NE(other, nullptr);
      scheduler = other.get();
    }
    auto* leaf = new (Sch::CutLeaf::kMemoryCategory) Sch::CutLeaf(scheduler);
    std::uint8_t reference[4];
    WriteReference(reference, c.reference);
    EXPECT_EQ(leaf->ResolveAttachment(reference, 0), c.owner);
    if (c.owner != 0) {
      ASSERT_EQ(effects.asked.size(), 1u);
      EXPECT_EQ(effects.asked[0], reinterpret_cast<std::intptr_t>(reference));
      EXPECT_EQ(effects.schedulers[0], scheduler);
    } else {
      EXPECT_TRUE(effects.asked.empty());
    }
    delete leaf;
    other.reset();
    player.Finalize();
  }
}

TEST(CutLeaf, WithoutALeafHolderOrEffectListenerTheOwnerIsZero) {
  Player::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  auto* holders = new Sch::ClipListenerHolderContainer();
  OwnerIds elsewhere;
  auto* other = new P::ClipListenerHolder();
  other->effect = &elsewhere;
  holders->Register("Other", other);
  player.SetClipListenerHolderContainer(holders);
  Held<Sch::CutDataResourceNode> node = MakeCutNode(SixActors(0));
  Player::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
  ASSERT_NE(cut, nullptr);
  Sch::CutLeaf leaf(cut->GetScheduler());
  const std::uint8_t first[4] = {0, 0, 0, 0};
  EXPECT_NE(leaf.ResolveActor(first), nullptr);
  EXPECT_EQ(leaf.ResolveAttachment(first, 0), 0u);                            // no "Leaf" set and no default
  holders->Register(Sch::CutLeaf::kHolderName, new P::ClipListenerHolder());  // a set without effect listener
  EXPECT_EQ(leaf.ResolveAttachment(first, 0), 0u);
  EXPECT_TRUE(elsewhere.asked.empty());
  // The default set answers when no "Leaf" set is registered.
  holders->Unregister(Sch::CutLeaf::kHolderName);
  OwnerIds fallback;
  auto* defaults = new P::ClipListenerHolder();
  defaults->effect = &fallback;
  holders->SetDefault(defaults);
  EXPECT_EQ(leaf.ResolveAttachment(first, 0), 100u + 'a');
  EXPECT_EQ(leaf.ResolveActor(nullptr), nullptr);
  Sch::CutLeaf orphan(nullptr);
  EXPECT_EQ(orphan.ResolveAttachment(first, 0), 0u);
  EXPECT_EQ(orphan.GetEffectMemoryCategory(), 97);
  player.Finalize();
}

// A leaf table found among the cut's resources.
class LeafTableNodeDouble : public Res::ResourceNode,
                            public YORB::Ulka::Engine::UlkaVfx::Vek::ILeafTableNode {
 public:
  explicit LeafTableNodeDouble(const char* name) : Res::ResourceNode(name) {
    SetResourceId(Res::ResourceUid::FromText(name));
    SetType(Res::MakeTypeCode("leaf"));
  }
  bool IsLeafInstanceTable() const override { return false; }
  ISO::IEffect* CreateEffect(std::int32_t itemId, VI::IEffectResolver* resolver) override {
    items.push_back(itemId);
    resolvers.push_back(resolver);
    effects.push_back(std::make_unique<CorvaneTestDoubles::NeutralEffect>());
    return effects.back().get();
  }
  bool CollectLeafTableIds(std::int32_t, std::uint8_t (*)[16], std::int32_t, std::int32_t*) override {
    return false;
  }
  std::vector<std::int32_t> items;
  std::vector<VI::IEffectResolver*> resolvers;
  std::vector<std::unique_ptr<CorvaneTestDoubles::NeutralEffect>> effects;
};

// Counts the live blocks of the cut's effects category.
struct CutCategoryHeap {
  static inline int live = 0;
  static inline int made = 0;
  static void* Allocate(std::size_t size, std::int32_t category, std::uint32_t, const char*, const char*,
                        std::int32_t) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr && category == VM::kVfxCategoryFrameworkCut) {
      ++live;
      ++made;
      blocks().push_back(block);
    }
    return block;
  }
  static void Free(void* block) {
    auto& list = blocks();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == block) {
        list.erase(it);
        --live;
        break;
      }
    }
    std::free(block);
  }
  static std::uint32_t Size(void*) { return 0; }
  static void Hook(std::uint8_t) {}
  static std::vector<void*>& blocks() {
    static std::vector<void*> list;
    return list;
  }
};

TEST(CutLeaf, TheSchedulerMakesItsLeafFromTheEffectResourceAndDeletesIt) {
  // The heap is malloc like the default, so swapping it mid-program is safe.
  VM::VfxSetAllocator(&CutCategoryHeap::Allocate, &CutCategoryHeap::Free, &CutCategoryHeap::Size,
                      &CutCategoryHeap::Hook);
  Player::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  player.SetClipListenerHolderContainer(new Sch::ClipListenerHolderContainer());
  LeafTableNodeDouble* table = new LeafTableNodeDouble("fire");
  table->AddRef();
  {
    CutDataFiles::CutFileWriter writer = SixActors(0);
    writer.effectName = "fire";
    writer.effectType = Res::MakeTypeCode("leaf");
    Held<Sch::CutDataResourceNode> node = MakeCutNode(writer);
    auto* references = new SO::ReferenceResource(nullptr);
    references->Insert(table, 0);
    const int before = CutCategoryHeap::made;
    Player::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0, references);
    ASSERT_NE(cut, nullptr);
    Sch::Scheduler* scheduler = cut->GetScheduler();
    Sch::CutLeaf* leaf = scheduler->GetEffectLeaf();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(CutCategoryHeap::made, before + 1);  // in the effects engine's memory, the cut's category
    EXPECT_NE(scheduler->GetControlFlags() & Sch::Scheduler::kEffectLeafPresent, 0u);
    EXPECT_EQ(leaf->GetScheduler(), scheduler);
    EXPECT_EQ(leaf->GetLeafNode(), static_cast<YORB::Ulka::Engine::UlkaVfx::Vek::ILeafTableNode*>(table));
    ISO::IEffect* effect = leaf->CreateEffect(3);
    EXPECT_NE(effect, nullptr);
    ASSERT_EQ(table->items.size(), 1u);
    EXPECT_EQ(table->items[0], 3);
    EXPECT_EQ(table->resolvers[0], static_cast<VI::IEffectResolver*>(leaf));
    // The engine's default effect listener makes a clip's effect through the leaf.
    YORB::Ulka::Engine::Cut::Listeners::CutEffectListener defaults;
    ISO::IEffect* made = defaults.CreateEffect(nullptr, nullptr, scheduler, 4);
    EXPECT_EQ(made, table->effects.back().get());
    EXPECT_EQ(table->items.back(), 4);
    EXPECT_EQ(defaults.CreateEffect(nullptr, nullptr, nullptr, 4), nullptr);
    const int live = CutCategoryHeap::live;
    player.ReleaseCutSceneObject(cut);
    player.FlushReleasedObjects();
    EXPECT_EQ(CutCategoryHeap::live, live - 1);  // the scheduler deleted its leaf
  }
  {
    // An "Effect" name that no resource answers: a leaf bound to nothing.
    CutDataFiles::CutFileWriter writer = SixActors(0);
    writer.effectName = "smoke";
    writer.effectType = Res::MakeTypeCode("leaf");
    Held<Sch::CutDataResourceNode> node = MakeCutNode(writer);
    Player::CutSceneObject* cut =
        player.CreateCutSceneObject(node.Get(), 0, new SO::ReferenceResource(nullptr));
    ASSERT_NE(cut, nullptr);
    Sch::CutLeaf* leaf = cut->GetScheduler()->GetEffectLeaf();
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->GetLeafNode(), nullptr);
    EXPECT_EQ(leaf->CreateEffect(0), nullptr);
  }
  {
    // No "Effect" resource: no leaf.
    Held<Sch::CutDataResourceNode> node = MakeCutNode(SixActors(0));
    Player::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetScheduler()->GetEffectLeaf(), nullptr);
    EXPECT_EQ(cut->GetScheduler()->GetControlFlags() & Sch::Scheduler::kEffectLeafPresent, 0u);
  }
  player.Finalize();
  EXPECT_EQ(CutCategoryHeap::live, 0);
  table->Release();
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins::CutLeafTests
