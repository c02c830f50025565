// The log filter on the real script engine: a debug control named after the
// local player rewrites or suppresses lines; the filter is written here.

#include "Application/Lua/Script/Client/Log/ScriptLogOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Log::ScriptLogOutput_test {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr GE::IndividualIndex kPlayer = 0xA01000ABu;

class RecordingTarget final : public ScriptLogTarget {
 public:
  void AddLine(std::uint16_t kind, const Utf8String& sender, const Utf8String& text, bool extra) override {
    lines.push_back(std::to_string(kind) + "|" + sender.GetBuffer() + "|" + text.GetBuffer() + "|" +
                    (extra ? "1" : "0"));
  }
  GE::LuaControlBase* GetPlayerControl() const override { return player; }
  GE::IndividualIndex GetPlayerIndex() const override { return kPlayer; }

  GE::LuaControlBase* player = nullptr;
  std::vector<std::string> lines;
};

class ScriptLogOutputTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    target.player = AddControl("me");
  }
  void Filter(const char* name) { engine.SetControlActive(AddControl(name), true); }
  std::vector<std::string> Write(const char* text) {
    target.lines.clear();
    ScriptLogOutput(target).FilteredWrite(engine, 4, Utf8String("Ann"), Utf8String(text), true);
    return target.lines;
  }

  RecordingTarget target;
};

TEST_F(ScriptLogOutputTest, TheFilterControlRewritesOrSuppressesLines) {
  EXPECT_EQ(ScriptLogOutput::FilterControlName(kPlayer), "_comdebFUNCA01000AB");
  EXPECT_EQ(Write("plain"), std::vector<std::string>{"4|Ann|plain|1"}) << "no filter control: unchanged";

  Filter("_comdebFUNCA01000AA");
  ASSERT_TRUE(Run("function _comdebFUNCA01000AA:_onFilterLog(t) return '' end"));
  EXPECT_EQ(Write("plain"), std::vector<std::string>{"4|Ann|plain|1"})
      << "another player's filter has no effect";

  Filter("_comdebFUNCA01000AB");
  ASSERT_TRUE(
      Run("function _comdebFUNCA01000AB:_onFilterLog(t) "
          "  if t == 'hide' then return nil elseif t == 'empty' then return '' "
          "  elseif t == 'number' then return 5 end return '[' .. t .. ']' end"));
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"hello", {"4|Ann|[hello]|1"}},
      {"hide", {}},
      {"empty", {}},
      {"number", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(c.text), c.lines) << c.text;

  target.player = nullptr;
  EXPECT_EQ(Write("hide"), std::vector<std::string>{"4|Ann|hide|1"}) << "no local player: unchanged";

  target.lines.clear();
  ScriptLogOutput(target).Write(Utf8String("dbg"));
  EXPECT_EQ(target.lines, std::vector<std::string>{"31|<debug>|dbg|0"});
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace Application::Lua::Script::Client::Log::ScriptLogOutput_test
