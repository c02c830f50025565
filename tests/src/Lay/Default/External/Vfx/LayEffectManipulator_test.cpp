#include "src/Lay/Default/External/Vfx/LayEffectManipulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Default/External/Vfx/LayEffectManager.h"
#include "src/Lay/Default/External/Vfx/LayEffectManipulatorLeaf.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace {

namespace X = YORB::Ulka::Engine::Lay::Default::External::Vfx;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace K = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
namespace UV = YORB::Ulka::Engine::UlkaVfx::Vek;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace Mem = YORB::Ulka::Engine::Memory;
namespace VfxMem = YORB::Ulka::Engine::Vfx::Common::Memory;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// An effect that plays, pauses, replays and is killed as the engine's
// effects do it for their owners, and counts each.
class RecordingEffect : public CorvaneTestDoubles::NeutralEffect {
 public:
  void Kill(bool now) override {
    ++kills;
    killedNow = now;
    playing = false;
  }
  void Play() override {
    NeutralEffect::Play();
    playing = true;
  }
  void Pause() override {
    ++pauses;
    playing = false;
  }
  void Replay() override {
    ++replays;
    playing = true;
  }
  bool IsPlaying() const override { return playing; }
  void RequestEnd(std::uint32_t bits) override { endBits |= bits; }
  void SetLifeFrame(std::int32_t frame) override { lifeFrame = frame; }
  void SetVisible(bool on) override { visible = on; }
  bool IsVisible() const override { return visible; }
  std::uint8_t GetLifeState() const override { return 6; }
  void SetColor(const Vector& rgba) override { colours.push_back(rgba); }
  void SetOption(std::uint32_t value) override { options.push_back(value); }

  // The effect ran to its end.
  void Finish() {
    playing = false;
    ReportEnded();
  }

  bool playing = false;
  int kills = 0;
  bool killedNow = true;
  int pauses = 0;
  int replays = 0;
  std::uint32_t endBits = 0;
  std::int32_t lifeFrame = -100;
  bool visible = true;
  std::vector<Vector> colours;
  std::vector<std::uint32_t> options;
};

// An effect table as an effect resource: effects for item ids 1 to 9.
class TableNode : public SG::Resource::ResourceNode, public UV::ILeafTableNode {
 public:
  TableNode() : ResourceNode("fx_table") {}
  bool IsLeafInstanceTable() const override { return true; }
  ISO::IEffect* CreateEffect(std::int32_t itemId, VI::IEffectResolver* resolver) override {
    asked.push_back(itemId);
    resolvers.push_back(resolver);
    if (itemId < 1 || itemId > 9) return nullptr;
    made.push_back(std::make_unique<RecordingEffect>());
    return made.back().get();
  }
  bool CollectLeafTableIds(std::int32_t, std::uint8_t (*)[16], std::int32_t, std::int32_t*) override {
    return false;
  }
  RecordingEffect* Last() { return made.empty() ? nullptr : made.back().get(); }

  std::vector<std::int32_t> asked;
  std::vector<VI::IEffectResolver*> resolvers;
  std::vector<std::unique_ptr<RecordingEffect>> made;
};

// An effect instance's property that keeps the effect's local transform and
// counts the notices it is given.
class OwnerProperty : public L::LayoutInstanceObjectPropertyBase, public X::ILayEffectOwner {
 public:
  std::uint32_t GetType() const override { return 15; }
  Matrix GetLocalTransform() const override { return local; }
  void SetLocalTransform(const Matrix& transform) override {
    local = transform;
    ++placements;
  }
  void OnEffectNotified(X::ILayEffectManipulator* manipulator) override { notices.push_back(manipulator); }

  Matrix local = Identity();
  int placements = 0;
  std::vector<X::ILayEffectManipulator*> notices;

  static Matrix Identity() {
    Matrix m;
    m.SetIdentity();
    return m;
  }
};

// A property of the effect kind's own form: no local transform, only the
// parent transform of its instance.
class PlainProperty : public L::LayoutInstanceObjectPropertyBase {
 public:
  std::uint32_t GetType() const override { return 15; }
};

Matrix Turned(double angle, double scale, double x, double y, double z) {
  const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
  const double rows[4][4] = {{c, s, 0.0, 0.0}, {-s, c, 0.0, 0.0}, {0.0, 0.0, scale, 0.0}, {x, y, z, 1.0}};
  Matrix m;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) m.m[r][k] = static_cast<float>(rows[r][k]);
  return m;
}

void ExpectProduct(const Matrix& actual, const Matrix& a, const Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) {
      double expected = 0.0;
      for (int i = 0; i < 4; ++i) expected += static_cast<double>(a.m[r][i]) * static_cast<double>(b.m[i][k]);
      EXPECT_NEAR(actual.m[r][k], expected, 1e-4) << r << "," << k;
    }
}

class LayEffectTest : public ::testing::Test {
 protected:
  LayEffectTest() {
    space_ = Mem::MemorySpace::Create(Mem::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    P::LayoutMemoryManager::Instance().SetSpace(space_, true);
    manipulator_ = new (X::LayEffectManipulator::kCategory) X::LayEffectManipulator();
    X::LayEffectSetupRecord record;
    record.resource = table_.Get();
    EXPECT_TRUE(manipulator_->Setup(record));
  }
  ~LayEffectTest() override {
    delete manipulator_;
    P::BindLayoutMemoryManager(nullptr, false);
  }
  TableNode& Table() { return *table_.Get(); }
  RecordingEffect* Effect() { return static_cast<RecordingEffect*>(manipulator_->GetEffect()); }

  Mem::MemorySpace* space_ = nullptr;
  SG::Held<TableNode> table_{new TableNode()};
  OwnerProperty owner_;
  X::LayEffectManipulator* manipulator_ = nullptr;
};

TEST_F(LayEffectTest, TheCreatorLivesInTheLayoutsEffectMemoryAndResolvesNothingWithoutALayout) {
  X::LayEffectManipulatorLeaf* creator = manipulator_->GetCreator();
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->GetLeafinsNode(), static_cast<UV::ILeafTableNode*>(table_.Get()));
  EXPECT_EQ(creator->ResolverQuery3(), static_cast<void*>(static_cast<L::ResourceNode*>(table_.Get())));
  EXPECT_STREQ(VfxMem::GetVfxMemoryCategoryName(X::LayEffectManipulatorLeaf::kMemoryCategory),
               X::LayEffectManipulatorLeaf::kMemoryCategoryName);
  EXPECT_EQ(creator->Resolve("lamp"), nullptr);
  EXPECT_EQ(creator->Resolve(nullptr), nullptr);
  EXPECT_EQ(creator->ResolveAttachment(reinterpret_cast<const std::uint8_t*>("lamp"), 0), 0u);
}

TEST_F(LayEffectTest, SetupWithoutAResourceKeepsCreatorAndEffect) {
  manipulator_->SetOwner(&owner_);
  ASSERT_TRUE(manipulator_->CreateEffect(true, 3, OwnerProperty::Identity(), -1));
  X::LayEffectManipulatorLeaf* creator = manipulator_->GetCreator();
  ISO::IEffect* effect = manipulator_->GetEffect();
  EXPECT_FALSE(manipulator_->Setup(X::LayEffectSetupRecord{}));
  EXPECT_EQ(manipulator_->GetCreator(), creator);
  EXPECT_EQ(manipulator_->GetEffect(), effect);
  // A new resource lets the old effect go and builds a new creator.
  SG::Held<TableNode> other(new TableNode());
  X::LayEffectSetupRecord record;
  record.resource = other.Get();
  EXPECT_TRUE(manipulator_->Setup(record));
  EXPECT_EQ(manipulator_->GetEffect(), nullptr);
  EXPECT_EQ(Table().Last()->kills, 1);
  EXPECT_FALSE(Table().Last()->IsListening(manipulator_));
}

TEST_F(LayEffectTest, RestartNeedsAnEffectIdAndAnOwner) {
  manipulator_->Restart(-1);
  EXPECT_TRUE(Table().asked.empty());
  // An id without an owner is not enough either.
  ASSERT_TRUE(manipulator_->CreateEffect(false, 4, OwnerProperty::Identity(), -1));
  manipulator_->Restart(-1);
  EXPECT_EQ(Table().asked, (std::vector<std::int32_t>{4}));

  manipulator_->SetOwner(&owner_);
  owner_.local = Turned(0.3, 1.0, 1.0, 2.0, 3.0);
  RecordingEffect* first = Effect();
  manipulator_->Restart(12);
  EXPECT_EQ(Table().asked, (std::vector<std::int32_t>{4, 4}));
  ASSERT_NE(Effect(), first);
  EXPECT_EQ(first->kills, 1);
  EXPECT_FALSE(first->killedNow);
  EXPECT_EQ(Effect()->plays.load(), 1);
  EXPECT_EQ(Effect()->lifeFrame, 12);
  EXPECT_EQ(owner_.placements, 1);
  // The created effects resolve through the manipulator's creator.
  EXPECT_EQ(Table().resolvers.back(), static_cast<VI::IEffectResolver*>(manipulator_->GetCreator()));
}

// The weather fades an instance's effects through their colour's alpha and
// hands them its option word: both are kept, so an effect made later (a
// restart, a new creation) starts with them.
TEST_F(LayEffectTest, ColourAndOptionReachTheEffectNowAndEveryLaterOne) {
  manipulator_->SetColor({1.0f, 0.5f, 0.25f, 0.0f});  // no effect yet: kept
  ASSERT_TRUE(manipulator_->CreateEffect(false, 4, OwnerProperty::Identity(), -1));
  RecordingEffect* first = Effect();
  ASSERT_EQ(first->colours.size(), 1u);
  EXPECT_FLOAT_EQ(first->colours[0].y, 0.5f);
  EXPECT_FLOAT_EQ(first->colours[0].w, 0.0f);
  EXPECT_TRUE(first->options.empty()) << "no option was given";
  manipulator_->SetOption(7);
  manipulator_->SetColor({1.0f, 1.0f, 1.0f, 0.75f});
  EXPECT_EQ(first->options, std::vector<std::uint32_t>{7});
  EXPECT_FLOAT_EQ(first->colours.back().w, 0.75f);

  manipulator_->SetOwner(&owner_);
  manipulator_->Restart(-1);
  RecordingEffect* second = Effect();
  ASSERT_NE(second, first);
  ASSERT_EQ(second->colours.size(), 1u);
  EXPECT_FLOAT_EQ(second->colours[0].w, 0.75f);
  EXPECT_EQ(second->options, std::vector<std::uint32_t>{7});
}

TEST_F(LayEffectTest, AFailedCreationChangesNothingMore) {
  manipulator_->SetOwner(&owner_);
  EXPECT_FALSE(manipulator_->CreateEffect(true, 42, OwnerProperty::Identity(), -1));
  EXPECT_EQ(manipulator_->GetEffect(), nullptr);
  EXPECT_EQ(manipulator_->GetEffectId(), 0);
  EXPECT_EQ(owner_.placements, 0);
}

// One row: what the caller does after an effect is made (playing or not),
// then the effect's action notice; what the effect and the owner saw.
struct DeferredCase {
  const char* name;
  bool startPlaying;
  std::vector<std::string> steps;
  std::int32_t pendingBeforeNotice;
  int playsBeforeNotice;
  int replaysBeforeNotice;
  int replaysAfterNotice;
  std::size_t ownerNotices;
};

TEST_F(LayEffectTest, DeferredStartsReplaysAndFinishesFollowTheActionNotice) {
  const DeferredCase cases[] = {
      {"start of an idle effect plays at once", false, {"start"}, 0, 1, 0, 0, 1},
      {"start while playing waits and replays at the notice", true, {"start"}, 2, 1, 0, 1, 0},
      {"replay of an idle effect replays at once", false, {"replay"}, 0, 0, 1, 1, 1},
      {"replay while playing waits for the notice", true, {"replay"}, 2, 1, 0, 1, 0},
      {"a finish alone is dropped at the notice", true, {"finish"}, 3, 1, 0, 0, 0},
      {"start after a finish waits although idle", false, {"finish", "start"}, 2, 0, 0, 1, 0},
      {"stop forgets a waiting start", true, {"start", "stop"}, 0, 1, 0, 0, 1},
      {"a plain notice reaches the owner", true, {}, 0, 1, 0, 0, 1},
  };
  manipulator_->SetOwner(&owner_);
  for (const DeferredCase& c : cases) {
    SCOPED_TRACE(c.name);
    owner_.notices.clear();
    ASSERT_TRUE(manipulator_->CreateEffect(c.startPlaying, 5, OwnerProperty::Identity(), -1));
    RecordingEffect* effect = Effect();
    ASSERT_NE(effect, nullptr);
    for (const std::string& step : c.steps) {
      if (step == "start") manipulator_->Start();
      if (step == "replay") manipulator_->Replay();
      if (step == "stop") manipulator_->Stop();
      if (step == "finish") manipulator_->SetFinishFlags(1);
    }
    EXPECT_EQ(manipulator_->GetPending(), c.pendingBeforeNotice);
    EXPECT_EQ(effect->plays.load(), c.playsBeforeNotice);
    EXPECT_EQ(effect->replays, c.replaysBeforeNotice);
    effect->Finish();
    EXPECT_EQ(effect->replays, c.replaysAfterNotice);
    EXPECT_EQ(manipulator_->GetPending(), 0);
    EXPECT_EQ(owner_.notices.size(), c.ownerNotices);
  }
}

TEST_F(LayEffectTest, AFinishRequestReachesTheEffect) {
  ASSERT_TRUE(manipulator_->CreateEffect(true, 5, OwnerProperty::Identity(), -1));
  manipulator_->SetFinishFlags(2);
  EXPECT_EQ(manipulator_->GetPending(), 0);
  manipulator_->SetFinishFlags(1);
  EXPECT_EQ(manipulator_->GetPending(), 3);
  EXPECT_EQ(Effect()->endBits, 3u);
}

TEST_F(LayEffectTest, TheLoopEndMarksTheEffectEndedUntilTheNextOne) {
  ASSERT_TRUE(manipulator_->CreateEffect(true, 5, OwnerProperty::Identity(), -1));
  EXPECT_FALSE(manipulator_->IsEnded());
  Effect()->ReportLoopEnd();
  EXPECT_TRUE(manipulator_->IsEnded());
  ASSERT_TRUE(manipulator_->CreateEffect(true, 6, OwnerProperty::Identity(), -1));
  EXPECT_FALSE(manipulator_->IsEnded());
}

TEST_F(LayEffectTest, AnEffectDestroyedElsewhereIsForgotten) {
  ASSERT_TRUE(manipulator_->CreateEffect(true, 5, OwnerProperty::Identity(), -1));
  manipulator_->Start();
  EXPECT_EQ(manipulator_->GetPending(), 2);
  Table().made.clear();  // the effect reports its release while it goes
  EXPECT_EQ(manipulator_->GetEffect(), nullptr);
  EXPECT_EQ(manipulator_->GetPending(), 0);
  // Every operation is then a no-op.
  manipulator_->Start();
  manipulator_->SetPosition(Vector{1.0f, 2.0f, 3.0f, 0.0f});
  EXPECT_FALSE(manipulator_->IsPlaying());
  EXPECT_FALSE(manipulator_->HasEffectData());
  EXPECT_EQ(manipulator_->GetEffectStatus(), 0);
}

TEST_F(LayEffectTest, KillStopsAndLetsTheEffectGo) {
  ASSERT_TRUE(manipulator_->CreateEffect(true, 5, OwnerProperty::Identity(), -1));
  RecordingEffect* effect = Effect();
  manipulator_->Kill();
  EXPECT_EQ(effect->pauses, 1);
  EXPECT_EQ(effect->kills, 1);
  EXPECT_FALSE(effect->killedNow);
  EXPECT_FALSE(effect->IsListening(manipulator_));
  EXPECT_EQ(manipulator_->GetEffect(), nullptr);
  // The creator stays: the effect can be made again.
  EXPECT_NE(manipulator_->GetCreator(), nullptr);
}

TEST_F(LayEffectTest, SetPositionKeepsRotationAndScale) {
  ASSERT_TRUE(manipulator_->CreateEffect(false, 5, OwnerProperty::Identity(), -1));
  const Matrix placed = Turned(0.9, 2.5, 4.0, 5.0, 6.0);
  manipulator_->SetWorldMatrix(placed);
  manipulator_->SetPosition(Vector{-7.0f, 8.0f, 9.0f, 0.0f});
  const Matrix& now = Effect()->lastMatrix;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(now.m[r][k], placed.m[r][k]);
  EXPECT_EQ(now.m[3][0], -7.0f);
  EXPECT_EQ(now.m[3][1], 8.0f);
  EXPECT_EQ(now.m[3][2], 9.0f);
  EXPECT_EQ(now.m[3][3], 1.0f);
}

TEST_F(LayEffectTest, AnOwnerWithoutALocalTransformPlacesTheEffectAtItsInstance) {
  PlainProperty plain;
  const Matrix parent = Turned(-0.4, 1.5, 10.0, 0.0, -3.0);
  plain.SetParentTransform(parent);
  manipulator_->SetOwner(&plain);
  const Matrix local = Turned(1.1, 0.5, 0.0, 2.0, 0.0);
  ASSERT_TRUE(manipulator_->CreateEffect(false, 5, local, -1));
  // No instance: its local matrix counts as the identity.
  ExpectProduct(Effect()->lastMatrix, local, parent);

  // The kind's form: visibility starts it, the parent comes with the call.
  K::IKindEffectManipulator* kind = manipulator_;
  const Matrix given = Turned(0.2, 3.0, 1.0, 1.0, 1.0);
  ASSERT_TRUE(kind->Start(false, 7, given, -1));
  EXPECT_EQ(Effect()->plays.load(), 0);
  EXPECT_EQ(Effect()->lifeFrame, -100);
  ExpectProduct(Effect()->lastMatrix, OwnerProperty::Identity(), given);
  ASSERT_TRUE(kind->Start(true, 8, given, 30));
  EXPECT_EQ(Effect()->plays.load(), 1);
  EXPECT_EQ(Effect()->lifeFrame, 30);
  EXPECT_EQ(Table().asked.back(), 8);
  kind->SetTransform(parent);
  ExpectProduct(Effect()->lastMatrix, OwnerProperty::Identity(), parent);
  kind->SetVisible(false);
  EXPECT_FALSE(kind->IsVisible());
}

TEST_F(LayEffectTest, ForwardedValuesAreKeptByTheManipulator) {
  ASSERT_TRUE(manipulator_->CreateEffect(false, 5, OwnerProperty::Identity(), -1));
  manipulator_->SetEffectVector(Vector{1.0f, 2.0f, 3.0f, 4.0f});
  Vector out{};
  manipulator_->GetEffectVector(out);
  EXPECT_EQ(out.z, 3.0f);
  manipulator_->SetEffectValue1(11);
  manipulator_->SetEffectValue2(22);
  manipulator_->SetEffectValue3(33);
  EXPECT_EQ(manipulator_->GetEffectValue(0), 11);
  EXPECT_EQ(manipulator_->GetEffectValue(2), 33);
  EXPECT_TRUE(manipulator_->HasEffectData());
  EXPECT_EQ(manipulator_->GetEffectStatus(), 6);
}

// A factory that counts its manipulators and its own destruction.
class CountingFactory : public X::ILayEffectManipulatorFactory {
 public:
  explicit CountingFactory(int* destroyed) : destroyed_(destroyed) {}
  ~CountingFactory() override { ++*destroyed_; }
  X::ILayEffectManipulator* CreateManipulator() override {
    ++made;
    return nullptr;
  }
  int made = 0;

 private:
  int* destroyed_;
};

TEST_F(LayEffectTest, TheManagerHandsOutManipulatorsOfItsFactory) {
  auto* manager = static_cast<X::LayEffectManager*>(X::CreateDefaultLayEffectManager());
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->GetManipulatorFactory(), nullptr);
  X::ILayEffectManipulator* made = manager->CreateManipulator();
  EXPECT_NE(dynamic_cast<X::LayEffectManipulator*>(made), nullptr);
  delete made;
  // The kinds reach the same through their own interface.
  K::IKindEffectManager* kinds = manager;
  K::IKindEffectManipulator* viaKinds = kinds->CreateManipulator();
  EXPECT_NE(dynamic_cast<X::LayEffectManipulator*>(viaKinds), nullptr);
  delete viaKinds;

  int destroyed = 0;
  auto* factory = new CountingFactory(&destroyed);
  manager->SetManipulatorFactory(factory);
  manager->SetManipulatorFactory(factory);  // the same object stays
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(manager->CreateManipulator(), nullptr);
  EXPECT_EQ(factory->made, 1);
  manager->SetManipulatorFactory(nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(manager->CreateManipulator(), nullptr);
  manager->Cleanup();
  delete static_cast<P::External::ILayEffectManager*>(manager);
}

}  // namespace
