#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/WorkDeclarationSource.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Component::Lua::GameEngine {
namespace {

using engine_fixture::EngineTest;
using engine_fixture::TestControl;
using Yorb::Misc::Utf8String;

class Trooper : public TestControl {
 public:
  LuaObject* CreateInstance() override { return new Trooper; }
};

// Work declarations per class level, as the work layer would give them.
class FakeDeclarations : public WorkDeclarationSource {
 public:
  bool AppendClassWork(IndividualIndex, const InternedString& className, const char* actor,
                       std::string& declarations, std::string& following) override {
    const auto found = levels.find(className.GetString().GetBuffer());
    if (found == levels.end()) return false;
    declarations += found->second.first;
    following +=
        std::string("seen = (seen or '') .. tostring(") + actor + " ~= nil)\n" + found->second.second;
    return true;
  }
  bool IsFirstLoad(IndividualIndex) override { return firstLoad; }

  std::map<std::string, std::pair<std::string, std::string>> levels;
  bool firstLoad = true;
};

class WorkScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(engine.DefineClass(new Trooper, Utf8String("Trooper"), Utf8String()), nullptr);
    ASSERT_TRUE(engine.DeriveClass(Utf8String("Sergeant"), Utf8String("Trooper")));
    Impl().SetWorkDeclarationSource(&declarations);
    soldier = engine.CreateInstance(Utf8String("sarge"), Utf8String("Sergeant"), Index());
    ASSERT_NE(soldier, nullptr);
  }
  static IndividualIndex Index(std::uint32_t serial = 0x21) { return (0xAu << 28) | (3u << 20) | serial; }
  ControlInstance& Record(std::uint32_t serial = 0x21) { return *Impl().FindByIndex(Index(serial)); }
  bool DefineWorkIsGone() {
    lua_getglobal(L(), "__lge_defineWork");
    const bool gone = lua_isnil(L(), -1);
    lua_pop(L(), 1);
    return gone;
  }

  FakeDeclarations declarations;
  LuaControlBase* soldier = nullptr;
};

TEST_F(WorkScriptTest, ComposedTextByCase) {
  struct Case {
    const char* title;
    std::vector<std::uint16_t> intervals;
    bool trooperWork, sergeantWork;
    const char* text;
  };
  const Case cases[] = {
      {"no intervals, no work", {}, false, false, "function __lge_defineWork(actor,firstLoad)\nend\n"},
      {"intervals without their top bit",
       {30, 0x8005},
       false,
       false,
       "function __lge_defineWork(actor,firstLoad)\nif firstLoad "
       "then\n__lge_setLoopInterval(actor,30,5)\nend\nend\n"},
      {"root-most class first",
       {},
       true,
       true,
       "function __lge_defineWork(actor,firstLoad)\n"
       "if firstLoad then\nT=1\nend\nseen = (seen or '') .. tostring(actor ~= nil)\nt=1\n"
       "if firstLoad then\nS=1\nend\nseen = (seen or '') .. tostring(actor ~= nil)\ns=1\n"
       "end\n"},
      {"a level without work is left out",
       {},
       false,
       true,
       "function __lge_defineWork(actor,firstLoad)\n"
       "if firstLoad then\nS=1\nend\nseen = (seen or '') .. tostring(actor ~= nil)\ns=1\nend\n"},
  };
  std::uint32_t serial = 0x40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ++serial;
    const std::string name = "trooper" + std::to_string(serial);
    ASSERT_NE(engine.CreateInstance(Utf8String(name.c_str()), Utf8String("Sergeant"), Index(serial)),
              nullptr);
    ControlInstance& record = Record(serial);
    for (std::uint16_t interval : c.intervals) record.AddLoopInterval(interval);
    declarations.levels.clear();
    if (c.trooperWork) declarations.levels["Trooper"] = {"T=1\n", "t=1\n"};
    if (c.sergeantWork) declarations.levels["Sergeant"] = {"S=1\n", "s=1\n"};
    EXPECT_EQ(Impl().ComposeWorkScript(record), c.text);
    std::vector<std::uint8_t> dump;
    Impl().BuildWorkScript(Index(serial), dump);
    EXPECT_FALSE(dump.empty());
    EXPECT_TRUE(DefineWorkIsGone());
  }
}

TEST_F(WorkScriptTest, DefineWorkRunsDeclarationsOnFirstLoadOnlyAndLeavesNothingBehind) {
  declarations.levels["Trooper"] = {"declared = (declared or 0) + 1\n", "after = (after or 0) + 1\n"};
  std::vector<std::uint8_t> dump;
  Impl().BuildWorkScript(Index(), dump);
  ASSERT_FALSE(dump.empty());
  Impl().DefineWork(Index(), dump);
  EXPECT_EQ(Number("declared"), 1);
  EXPECT_EQ(Number("after"), 1);
  EXPECT_EQ(Text("seen"), "true");
  EXPECT_TRUE(DefineWorkIsGone());
  declarations.firstLoad = false;
  Impl().DefineWork(Index(), dump);
  EXPECT_EQ(Number("declared"), 1);
  EXPECT_EQ(Number("after"), 2);
  EXPECT_TRUE(DefineWorkIsGone());
}

TEST_F(WorkScriptTest, FaultsAreReportedAndTheGlobalStillGoes) {
  declarations.levels["Sergeant"] = {"", "error('broken work')\n"};
  std::vector<std::uint8_t> dump;
  Impl().BuildWorkScript(Index(), dump);
  const bool dormant = Record().IsDormant();
  Impl().DefineWork(Index(), dump);
  ASSERT_EQ(errors->runtime.size(), 1u);
  EXPECT_NE(errors->runtime[0].find("broken work"), std::string::npos);
  EXPECT_TRUE(DefineWorkIsGone());
  EXPECT_EQ(Record().IsDormant(), dormant);
}

TEST_F(WorkScriptTest, ByteCodeNotMadeByTheEngineIsRefused) {
  std::vector<std::uint8_t> dump;
  Impl().BuildWorkScript(Index(), dump);
  ASSERT_FALSE(dump.empty());
  std::vector<std::uint8_t> forged = dump;
  forged.back() ^= 1;
  Impl().DefineWork(Index(), forged);
  EXPECT_EQ(errors->syntax.size(), 1u);
  EXPECT_TRUE(DefineWorkIsGone());
}

TEST_F(WorkScriptTest, BadWorkTextLetsTheLoadersExceptionLeave) {
  declarations.levels["Trooper"] = {"this is not lua\n", ""};
  std::vector<std::uint8_t> dump;
  EXPECT_THROW(Impl().BuildWorkScript(Index(), dump), SyntaxErrorException);
  EXPECT_TRUE(dump.empty());
}

}  // namespace
}  // namespace Component::Lua::GameEngine
