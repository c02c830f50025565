#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

// A native class whose prototype makes its instances.
class Soldier : public TestControl {
 public:
  explicit Soldier(int limit = -1) : limit_(limit) {}
  LuaObject* CreateInstance() override { return new Soldier(limit_); }
  int GetMaxInstances() override { return limit_; }

 private:
  int limit_;
};

class CreationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Soldier, Utf8String("Soldier"), Utf8String()), nullptr);
    ASSERT_TRUE(engine.DeriveClass(Utf8String("Captain"), Utf8String("Soldier")));
  }
  LuaControlBase* Create(const char* name, const char* className) {
    return engine.CreateGlobalControl(Utf8String(name), Utf8String(className));
  }
  std::string Name(LuaControlBase* control) { return engine.GetInstanceName(control).GetBuffer(); }
};

TEST_F(CreationTest, ScriptsDeriveClassesAndDefineTheirMethods) {
  ASSERT_TRUE(
      Run("function Soldier:rank() return 1 end function Captain:_onInit() inited = self:rank() + 1 end "
          "function Captain:idle() end"));
  LuaControlBase* captain = Create("cap", "Captain");
  ASSERT_NE(captain, nullptr);
  engine.SetControlActive(captain, true);
  FunctionCallValueList none({}, {});
  engine.CallFunction(captain, Utf8String("_onInit"), none);
  EXPECT_EQ(Number("inited"), 2);
  ASSERT_TRUE(
      Run("kinds = type(Soldier) .. ',' .. type(Captain) .. ',' .. type(cap) "
          "idleWhat = debug.getinfo(Captain.idle).what n = select('#', cap:idle())"));
  EXPECT_EQ(Text("kinds"), "class,class,actor");
  EXPECT_EQ(Text("idleWhat"), "C");
  EXPECT_EQ(Number("n"), 0);
  EXPECT_TRUE(engine.IsInstanceOf(captain, Utf8String("Soldier")));
  EXPECT_EQ(std::string(engine.GetClassName(captain).GetBuffer()), "Captain");
  EXPECT_TRUE(engine.HasInstance(Utf8String("cap")));
  EXPECT_FALSE(engine.HasInstance(Utf8String("Captain")));
  EXPECT_TRUE(errors->events.empty());
}

TEST_F(CreationTest, CreationPathsAndTheirReports) {
  struct Case {
    const char* name;
    void (*prepare)(LuaGameEngine&);
    const char* instance;
    const char* className;
    bool created;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"named", nullptr, "alpha", "Soldier", true, {}},
      {"the same name again gives the first", nullptr, "alpha", "Soldier", true, {"ActorNameInUse:alpha"}},
      {"a class name is taken",
       nullptr,
       "Captain",
       "Soldier",
       false,
       {"BadInstanceName:Captain", "NameInUse:Captain"}},
      {"a bad first letter is reported, not refused",
       nullptr,
       "Beta",
       "Soldier",
       true,
       {"BadInstanceName:Beta"}},
      {"missing class", nullptr, "gamma", "Nobody", false, {"ClassNotFound:Nobody"}},
      {"an instance is no class", nullptr, "delta", "alpha", false, {"InstantiateInstance:alpha"}},
      {"a base class gets no instances",
       [](LuaGameEngine& e) { e.DeclareBaseClass(Utf8String("Captain")); },
       "epsilon",
       "Captain",
       false,
       {"ClassNotInstantiable:Captain"}},
  };
  LuaControlBase* first = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors->events.clear();
    if (c.prepare) c.prepare(engine);
    LuaControlBase* made = Create(c.instance, c.className);
    EXPECT_EQ(made != nullptr, c.created);
    EXPECT_EQ(errors->events, c.reports);
    if (std::string(c.instance) == "alpha") {
      if (!first) first = made;
      EXPECT_EQ(made, first);
    }
  }
}

TEST_F(CreationTest, AnonymousAndUnnamedControls) {
  LuaControlBase* one = Create("__lge_anonymous", "Soldier");
  LuaControlBase* two = Create("__lge_anonymous", "Soldier");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(Name(one), Name(two));
  for (const std::string& name : {Name(one), Name(two)}) {
    EXPECT_EQ(name.substr(0, 10), "_anonymous");
    EXPECT_EQ(name.size(), 26u) << "sixteen hexadecimal digits";
    ASSERT_TRUE(Run("r = type(" + name + ")"));
    EXPECT_EQ(Text("r"), "actor");
  }
  LuaControlBase* unnamed = Create("", "Soldier");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(Name(unnamed), "");
  EXPECT_TRUE(errors->events.empty());
}

TEST_F(CreationTest, InstanceLimits) {
  ASSERT_NE(engine.DefineClass(new Soldier(1), Utf8String("Guard"), Utf8String()), nullptr);
  EXPECT_NE(engine.CreateNamedInstance(Utf8String("g1"), Utf8String("Guard")), nullptr);
  EXPECT_EQ(engine.CreateNamedInstance(Utf8String("g2"), Utf8String("Guard")), nullptr);
  EXPECT_EQ(errors->events, std::vector<std::string>{"TooManyInstances:Guard/1"});
  errors->events.clear();
  EXPECT_NE(Create("g3", "Guard"), nullptr) << "a global control is made and reported";
  EXPECT_EQ(errors->events, std::vector<std::string>{"TooManyInstances:Guard/1"});
}

TEST_F(CreationTest, IndexInUseGivesTheExistingControl) {
  const IndividualIndex index = 0xA0100001u;
  LuaControlBase* first = engine.CreateInstance(Utf8String("i1"), Utf8String("Soldier"), index);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine.CreateInstance(Utf8String("i2"), Utf8String("Soldier"), index), first);
  EXPECT_EQ(errors->events, std::vector<std::string>{"IndexInUse:" + std::to_string(index)});
}

TEST_F(CreationTest, DerivationChecks) {
  engine.DeclareClass(Utf8String("Captain"));
  Create("alpha", "Soldier");
  struct Case {
    const char* name;
    const char* base;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"final class", "Captain", {"ClassNotDerivable:Captain"}},
      {"instance", "alpha", {"DeriveFromInstance:alpha"}},
      {"missing", "Nobody", {"ClassNotFound:Nobody"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors->events.clear();
    EXPECT_FALSE(engine.DeriveClass(Utf8String("Major"), Utf8String(c.base)));
    EXPECT_EQ(errors->events, c.reports);
  }
  errors->events.clear();
  engine.DeclareBaseClass(Utf8String("Nobody"));
  EXPECT_EQ(errors->events, std::vector<std::string>{"ClassNotFound:Nobody"});
  ASSERT_TRUE(engine.DeriveClass(Utf8String("Major"), Utf8String("Soldier")));
  ASSERT_TRUE(engine.DeriveClass(Utf8String("Major"), Utf8String("Soldier")))
      << "an existing table is re-parented";
}

TEST_F(CreationTest, ReleasingANamedInstanceFreesItsSerialUnlessItIsStatic) {
  struct Case {
    const char* name;
    bool staticDefinition;
    int holders;
    bool serialFree;
  };
  const Case cases[] = {
      {"no static definition, uncounted", false, 0, true},
      {"no static definition, still held twice", false, 2, true},
      {"static definition, held once", true, 1, false},
      {"static definition, uncounted", true, 0, false},
  };
  IndividualIndexTable& table = *Impl().GetIndexTable();
  int madeCount = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string instance = "named" + std::to_string(madeCount++);
    LuaControlBase* made = engine.CreateNamedInstance(Utf8String(instance.c_str()), Utf8String("Soldier"));
    ASSERT_NE(made, nullptr);
    const IndividualIndex index = engine.GetIndividualIndex(made);
    ASSERT_TRUE(table.IsClient(index));
    if (c.staticDefinition) engine.AddStaticDefinition(index, Utf8String("/stat/Soldier"));
    for (int i = 0; i < c.holders; ++i) table.Retain(index);
    const std::uint32_t holders = table.ReferenceCount(index);
    engine.ReleaseControl(made);
    if (c.staticDefinition) {
      EXPECT_EQ(table.ReferenceCount(index), holders == 0 ? 0u : holders - 1);
    }
    EXPECT_EQ(table.AllocateClient(index & 0xFFFFFu) == index, c.serialFree);
    table.FreeSerial(index);  // the next case starts from a free serial
  }
}

TEST_F(CreationTest, ReleasedControlAnswersAsDormant) {
  LuaControlBase* alpha = Create("alpha", "Soldier");
  engine.SetControlActive(alpha, true);
  ASSERT_TRUE(Run("held = alpha"));
  engine.ReleaseControl(alpha);
  ASSERT_TRUE(Run("gone = alpha == nil alive = held._isAlive() r = tostring(held.anything())"));
  EXPECT_EQ(Text("r"), "nil");
  EXPECT_EQ(errors->dormant, std::vector<std::string>{"anything"});
  EXPECT_EQ(engine.FindControl(Utf8String("alpha")), nullptr);
  ASSERT_TRUE(Run("held = nil"));
  lua_gc(L(), LUA_GCCOLLECT, 0);  // the cell's collection destroys the record
  EXPECT_NE(Create("alpha", "Soldier"), nullptr) << "the name is free again";
}

}  // namespace
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine {
namespace {

TEST_F(CreationTest, TentativeInstancesAreFoundByNameAndKind) {
  const std::uint8_t kind = 3;
  const std::uint8_t nobody = 255;
  LuaControlBase* first = engine.CreateTentative(Utf8String("t"), Utf8String("Soldier"), kind, nobody);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(engine.CreateTentative(Utf8String("t"), Utf8String("Soldier"), kind, nobody), first);
  EXPECT_NE(engine.CreateTentative(Utf8String("t"), Utf8String("Soldier"), kind + 1, nobody), first)
      << "another index kind is another control";
  LuaControlBase* unnamed = engine.CreateTentative(Utf8String(), Utf8String("Soldier"), kind, nobody);
  EXPECT_NE(unnamed, first);
  const IndividualIndex index = engine.GetIndividualIndex(first);
  EXPECT_EQ((index >> 20) & 0xFu, kind);
  EXPECT_NE(index & 0xFFFFFu, 0u);
  EXPECT_TRUE(errors->events.empty());
  errors->events.clear();
  engine.ReleaseControl(first);
  EXPECT_EQ(errors->dormant.size(), 0u);
  EXPECT_EQ(engine.CreateTentative(Utf8String("t"), Utf8String("Soldier"), kind, nobody), first)
      << "releasing a tentative control through ReleaseControl is refused";
}

}  // namespace
}  // namespace Component::Lua::GameEngine
