#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::TextMacro::TextMacroArguments_test {

namespace GE = Component::Lua::GameEngine;

class StubControl : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext&) override {}
  GE::LuaObject* CreateInstance() override { return new StubControl; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}
};

// The parameters as "n:<number>" and "s:<text>".
std::vector<std::string> Describe(const TextMacroArguments& arguments) {
  std::vector<std::string> out;
  for (const auto& p : arguments.GetParameters()) {
    out.push_back(p.IsNumber() ? "n:" + std::to_string(p.GetNumber())
                               : "s:" + std::string(p.GetString().GetBuffer()));
  }
  return out;
}

class TextMacroArgumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.Create(false);
    engine.Load(Yorb::Misc::Utf8String("scripts"));
    engine.DefineClass(new StubControl, Yorb::Misc::Utf8String("Stub"), Yorb::Misc::Utf8String(""));
    first = engine.CreateInstance(Yorb::Misc::Utf8String("firstActor"), Yorb::Misc::Utf8String("Stub"),
                                  0xA0F00011u);
    second = engine.CreateInstance(Yorb::Misc::Utf8String("secondActor"), Yorb::Misc::Utf8String("Stub"),
                                   0xA0F00012u);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
  }
  void TearDown() override { engine.Destroy(); }

  GE::LuaGameEngine engine;
  GE::LuaControlBase* first = nullptr;
  GE::LuaControlBase* second = nullptr;
};

TEST_F(TextMacroArgumentsTest, BuildsFromScriptArguments) {
  GE::ValueVector values;
  values.push_back(GE::Variant::String(Yorb::Misc::Utf8String("skipped before first")));
  values.push_back(GE::Variant::Integer(12));
  values.push_back(GE::Variant::Control(first));
  values.push_back(GE::Variant::Float(2.5));
  values.push_back(GE::Variant::String(Yorb::Misc::Utf8String("sword")));
  values.push_back(GE::Variant::Boolean(true));
  values.push_back(GE::Variant::Nil());
  values.push_back(GE::Variant::Control(second));
  values.push_back(GE::Variant::Integer(-3));
  const GE::ArgumentList arguments(&values);

  const TextMacroArguments built = TextMacroArguments::FromScriptArguments(engine, arguments, 1);
  EXPECT_EQ(Describe(built), (std::vector<std::string>{"n:12", "s:sword", "n:-3"}));
  // Two controls: the second one is the target and neither adds a parameter.
  EXPECT_EQ(built.GetTarget(), 0xA0F00012u);
  EXPECT_EQ(built.GetGroupId(), 0u);

  for (std::size_t firstIndex : {values.size(), values.size() + 3}) {
    const TextMacroArguments empty = TextMacroArguments::FromScriptArguments(engine, arguments, firstIndex);
    EXPECT_TRUE(empty.GetParameters().empty());
    EXPECT_EQ(empty.GetTarget(), GE::kInvalidIndividualIndex);
  }
}

TEST(TextMacroArguments, FromIntegersPutsAZeroNinth) {
  const TextMacroArguments built =
      TextMacroArguments::FromIntegers(0xA0500001u, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(Describe(built), (std::vector<std::string>{"n:1", "n:2", "n:3", "n:4", "n:5", "n:6", "n:7", "n:8",
                                                       "n:0", "n:9", "n:10", "n:11"}));
  EXPECT_EQ(built.GetTarget(), 0xA0500001u);
}

TEST(TextMacroArguments, ConstructorsSetWhatTheyAreGiven) {
  const TextMacroArguments empty;
  EXPECT_TRUE(empty.GetParameters().empty());
  EXPECT_EQ(empty.GetTarget(), GE::kInvalidIndividualIndex);
  EXPECT_EQ(empty.GetExtra1(), 0);
  EXPECT_EQ(empty.GetExtra3(), 0);
  TextMacroArguments::Parameters parameters;
  parameters.emplace_back(Yorb::Misc::Utf8String("name"));
  const TextMacroArguments full(parameters, 0xA0500002u, 0x1122334455667788ull, -1, 7, 200);
  EXPECT_EQ(Describe(full), (std::vector<std::string>{"s:name"}));
  EXPECT_EQ(full.GetGroupId(), 0x1122334455667788ull);
  EXPECT_EQ(full.GetExtra1(), -1);
  EXPECT_EQ(full.GetExtra2(), 7);
  EXPECT_EQ(full.GetExtra3(), 200);
  EXPECT_EQ(TextMacroArguments(0xA0500003u).GetTarget(), 0xA0500003u);
}

}  // namespace Application::Lua::Script::Client::TextMacro::TextMacroArguments_test
