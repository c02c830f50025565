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
  bool ResolvesName(const InternedString&) override { return resolves; }
  void QueueLoopStart(ControlInstance&) override { log.push_back("loop start"); }
  bool IsKindCode(IndividualIndex index) override { return (index & kIndexSerialMask) == 0; }
  bool IsRoot(const ControlInstance&) override { return false; }

  std::vector<std::string> log;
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

}  // namespace Component::Lua::GameEngine::control_instance_test
