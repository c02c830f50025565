#include "Component/source/Lua/ControlInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Component::Lua::GameEngine::control_instance_test {

using Yorb::Misc::Utf8String;

// A control that records what the engine asked of it.
class RecordingControl : public LuaControlBase, public LuaTentativeControlBase {
 public:
  explicit RecordingControl(std::vector<std::string>* log) : log_(log) {}
  void RegisterMethods(const RegistrationContext&) override {}
  LuaObject* CreateInstance() override {
    log_->push_back("create");
    return new RecordingControl(log_);
  }
  void OnRegistered(LuaGameEngine, const IndividualIndex&) override { log_->push_back("registered"); }
  void OnActivated(LuaGameEngine) override { log_->push_back("activated"); }
  void OnFinalize(LuaGameEngine, const IndividualIndex&) override { log_->push_back("finalize"); }
  void Update(LuaGameEngine, const IndividualIndex&) override { log_->push_back("update"); }
  void OnIndexFreed(LuaGameEngine) override { log_->push_back("freed"); }
  bool IsInUse(LuaGameEngine) override {
    log_->push_back("in use?");
    return inUse;
  }
  bool inUse = false;

 private:
  std::vector<std::string>* log_;
};

class FakeEngine : public ControlEngine {
 public:
  LuaGameEngine GetFacade() override { return LuaGameEngine(); }
  void CreateControlThread(ControlInstance&) override { log.push_back("thread"); }
  void DropInstance(ControlInstance&) override { log.push_back("drop"); }
  bool HoldsClassDefinition(const InternedString& name) override { return name == defined; }
  void RemoveClass(ControlInstance&) override { log.push_back("remove class"); }
  bool ResolvesName(const InternedString& name) override {
    asked.push_back(name.GetString().GetBuffer());
    return resolves;
  }
  void QueueLoopStart(ControlInstance&) override { log.push_back("loop start"); }
  bool IsKindCode(IndividualIndex index) override { return (index & kIndexSerialMask) == 0; }
  bool IsRoot(const ControlInstance&) override { return false; }
  void DropWork(IndividualIndex) override {
    log.push_back(watched && watched->GetWorkHandle() ? "drop work while named" : "drop work");
  }

  std::vector<std::string> log;
  std::vector<std::string> asked;
  // The record whose work handle DropWork looks at.
  const ControlInstance* watched = nullptr;
  InternedString defined;
  bool resolves = true;
};

class ControlInstanceTest : public ::testing::Test {
 protected:
  std::unique_ptr<ControlInstance> Make(const char* name) {
    cells.push_back(std::make_unique<ControlCell>());
    return std::make_unique<ControlInstance>(new RecordingControl(&engine.log), cells.back().get(),
                                             pool.Intern(Utf8String(name)), false);
  }
  StringPool pool;
  FakeEngine engine;
  std::vector<std::unique_ptr<ControlCell>> cells;
};

TEST_F(ControlInstanceTest, ChildInstancesCountOnTheirClass) {
  auto npc = Make("Npc");
  ControlCell cell{};
  std::unique_ptr<ControlInstance> child = npc->CreateChildInstance(&cell, pool.Intern(Utf8String("bob")));
  EXPECT_EQ(child->GetParent(), npc.get());
  EXPECT_EQ(child->GetClassNameField(), npc->GetName());
  EXPECT_TRUE(child->IsInstance());
  EXPECT_EQ(npc->GetInstanceCount(), 1);
  EXPECT_EQ(cell.instance, child.get());
  child->SetKindTentative();
  EXPECT_EQ(npc->GetInstanceCount(), 0);
}

TEST_F(ControlInstanceTest, InitialiseMakesThreadsOnlyForClassesAndGlobals) {
  auto global = Make("world");
  global->SetKindGlobalControl();
  global->Initialise(engine);
  auto named = Make("bob");
  named->SetKindNamedInstance();
  named->Initialise(engine);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"thread", "registered", "registered"}));
  EXPECT_TRUE(global->IsDormant());
  named->SetIndex(engine, 0xAF000000u);
  EXPECT_TRUE(named->IsDormant());
}

TEST_F(ControlInstanceTest, ActivationStartsADormantActorOnce) {
  auto global = Make("world");
  global->SetKindGlobalControl();
  global->Initialise(engine);
  engine.log.clear();
  global->SetActive(engine, true);
  global->SetActive(engine, true);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"loop start", "activated"}));
  global->CallUpdate(engine);
  global->SetActive(engine, false);
  EXPECT_FALSE(global->IsActive());
  EXPECT_FALSE(global->IsDormant());
  global->Restart(engine);
  EXPECT_EQ(engine.log,
            (std::vector<std::string>{"loop start", "activated", "update", "loop start", "activated"}));
}

TEST_F(ControlInstanceTest, ReleasingTheLastClassReferenceRemovesAnUndefinedClass) {
  const struct {
    int count;
    bool defined;
    bool removed;
  } cases[] = {{0, false, false}, {2, false, false}, {1, true, false}, {1, false, true}};
  for (const auto& c : cases) {
    auto npc = Make("Npc");
    npc->SetInstanceCount(static_cast<std::uint16_t>(c.count));
    engine.defined = c.defined ? npc->GetName() : InternedString();
    engine.log.clear();
    npc->ReleaseClassReference(engine);
    EXPECT_EQ(engine.log == std::vector<std::string>{"remove class"}, c.removed) << c.count << c.defined;
    EXPECT_EQ(npc->GetInstanceCount(), c.count > 0 ? c.count - 1 : 0);
  }
}

TEST_F(ControlInstanceTest, TentativeReleaseAsksTheControlOnlyWhenAwake) {
  auto named = Make("bob");
  named->SetKindNamedInstance();
  EXPECT_FALSE(named->TryReleaseTentative(engine));
  auto tentative = Make("t");
  tentative->SetKindTentative();
  static_cast<RecordingControl*>(tentative->GetControl())->inUse = true;
  EXPECT_FALSE(tentative->TryReleaseTentative(engine));
  static_cast<RecordingControl*>(tentative->GetControl())->inUse = false;
  EXPECT_TRUE(tentative->TryReleaseTentative(engine));
  EXPECT_TRUE(tentative->GetName().IsEmpty());
  engine.log.clear();
  EXPECT_TRUE(tentative->TryReleaseTentative(engine));
  EXPECT_TRUE(engine.log.empty());
}

TEST_F(ControlInstanceTest, FinaliseAndDestroy) {
  auto npc = Make("Npc");
  ControlCell cell{};
  ControlInstance* child = npc->CreateChildInstance(&cell, pool.Intern(Utf8String("bob"))).release();
  child->SetKindNamedInstance();
  child->AddScript(pool.Intern(Utf8String("bob")));
  engine.log.clear();
  child->Finalise(engine);
  EXPECT_TRUE(child->IsDormant());
  EXPECT_TRUE(child->GetScripts().empty());
  EXPECT_EQ(engine.log, (std::vector<std::string>{"finalize", "remove class"}));
  LuaObject* object = child->GetObject();
  EXPECT_EQ(object->GetInstance(), child);
  ControlInstance::Destroy(engine, child);
  EXPECT_EQ(cell.instance, nullptr);
  EXPECT_EQ(engine.log.back(), "drop");
}

TEST_F(ControlInstanceTest, ClassExistsLooksTheRecordedClassNameUp) {
  struct Case {
    const char* title;
    bool withClass;
    bool clearParent;
    bool resolves;
    bool exists;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"registered class", true, false, true, true, {"Npc"}},
      {"class no longer registered", true, false, false, false, {"Npc"}},
      {"parent cleared: the kept class name is still looked up", true, true, true, true, {"Npc"}},
      {"no class name: nothing is asked", false, false, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto npc = Make("Npc");
    auto bob = Make("bob");
    if (c.withClass) bob->SetParent(npc.get());
    if (c.clearParent) bob->SetParent(nullptr);
    engine.resolves = c.resolves;
    engine.asked.clear();
    EXPECT_EQ(bob->ClassExists(engine), c.exists);
    EXPECT_EQ(engine.asked, c.asked);
  }
}

class FakeHolderTag {};

TEST_F(ControlInstanceTest, WorkHandleIsHandedOverAndGoesBeforeItsWork) {
  // The record only names its holder; any distinct address serves.
  FakeHolderTag first;
  FakeHolderTag second;
  auto* holderA = reinterpret_cast<WorkHolder*>(&first);
  auto* holderB = reinterpret_cast<WorkHolder*>(&second);
  auto world = Make("world");
  EXPECT_EQ(world->GetWorkHandle(), nullptr) << "a new record has no work";
  EXPECT_EQ(world->TakeWorkHandle(), nullptr);
  world->SetWorkHandle(holderA);
  world->SetWorkHandle(holderB);
  EXPECT_EQ(world->GetWorkHandle(), holderB) << "setting replaces";
  EXPECT_EQ(world->TakeWorkHandle(), holderB);
  EXPECT_EQ(world->GetWorkHandle(), nullptr) << "taking leaves none";

  struct Case {
    const char* title;
    ControlKind kind;
    IndividualIndex index;
    bool withHandle;
    bool kept;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"global control: handle taken, then its work dropped",
       ControlKind::GlobalControl,
       0xA0300031u,
       true,
       false,
       {"finalize", "drop work"}},
      {"global control whose handle a snapshot took: its work stays",
       ControlKind::GlobalControl,
       0xA0300031u,
       false,
       false,
       {"finalize"}},
      {"global control without index: handle taken, no work to drop",
       ControlKind::GlobalControl,
       kInvalidIndividualIndex,
       true,
       false,
       {"finalize"}},
      {"named instance keeps its handle", ControlKind::NamedInstance, 0xA0F00007u, true, true, {"finalize"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto actor = Make("actor");
    if (c.kind == ControlKind::GlobalControl) actor->SetKindGlobalControl();
    if (c.kind == ControlKind::NamedInstance) actor->SetKindNamedInstance();
    actor->SetIndexValue(c.index);
    if (c.withHandle) actor->SetWorkHandle(holderA);
    engine.log.clear();
    engine.watched = actor.get();
    actor->Finalise(engine);
    EXPECT_EQ(engine.log, c.log);
    EXPECT_EQ(actor->GetWorkHandle(), c.kept ? holderA : nullptr);
    engine.watched = nullptr;
  }

  // A kind's base code names no actor: the handle goes with the serial.
  auto pooled = Make("t");
  pooled->SetKindTentative();
  pooled->SetWorkHandle(holderA);
  pooled->SetIndex(engine, 0xA0300001u);
  EXPECT_EQ(pooled->GetWorkHandle(), holderA);
  pooled->SetIndex(engine, 0xA0300000u);
  EXPECT_EQ(pooled->GetWorkHandle(), nullptr);
  EXPECT_TRUE(pooled->IsDormant());
}

}  // namespace Component::Lua::GameEngine::control_instance_test
