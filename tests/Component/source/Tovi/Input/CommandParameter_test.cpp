#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/PropertyCommandParameter.h"

namespace {

using Tovi::Input::CommandParameter;
using Yorb::Misc::Utf8String;

CommandParameter Parsed(const char* text) {
  CommandParameter parameter;
  parameter.Parse(text);
  return parameter;
}

TEST(CommandParameterTest, ParsesEveryForm) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t kind;
    std::int32_t value1, value2, value3;
    const char* stored;
  };
  const Case cases[] = {
      {"empty", "", 0, 0, 0, 0, ""},
      {"plain number", "42", 1, 42, 0, 0, ""},
      {"blanks and sign", "  -7", 1, -7, 0, 0, ""},
      {"only a sign", "-", 1, 0, 0, 0, ""},
      {"number then letters is a string", " 12ab", 4, 0, 0, 0, " 12ab"},
      {"two numbers are a string", "1 2", 4, 0, 0, 0, "1 2"},
      {"a trailing blank makes a string", "-5 ", 4, 0, 0, 0, "-5 "},
      {"only blanks", "   ", 1, 0, 0, 0, ""},
      {"two integers", "{CommandParameter Int,1,2}", 2, 1, 2, 0, ""},
      {"four integers keep three", "{CommandParameter Int,1,2,3,4}", 3, 1, 2, 3, ""},
      {"string hello", "{CommandParameter String,Hello}", 4, 0, 0, 0, "Hello"},
      {"above int32 saturates", "99999999999", 1, 2147483647, 0, 0, ""},
      {"below int32 saturates", "-99999999999", 1, -2147483647 - 1, 0, 0, ""},
      {"one integer", "{CommandParameter Int,5}", 1, 5, 0, 0, ""},
      {"three integers", "{commandparameter int, 1,-2,3,9}", 3, 1, -2, 3, ""},
      {"integer with trailing letters", "{CommandParameter Int,8px}", 1, 8, 0, 0, ""},
      {"string word", "{CommandParameter String,Fire}", 4, 0, 0, 0, "Fire"},
      {"string without value", "{CommandParameter String}", 0, 0, 0, 0, ""},
      {"none", "{CommandParameter None}", 0, 0, 0, 0, ""},
      {"other extension changes nothing", "{Binding Int,5}", 0, 0, 0, 0, ""},
      {"lone brace changes nothing", "{", 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandParameter p = Parsed(c.text);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.value1, c.value1);
    EXPECT_EQ(p.value2, c.value2);
    EXPECT_EQ(p.value3, c.value3);
    EXPECT_EQ(std::string(p.text.GetBuffer()), c.stored);
  }
}

TEST(CommandParameterTest, ExtensionsWithoutAKindWordChangeNothing) {
  const char* const texts[] = {"{CommandParameter}", "{", "{}", "{CommandParameter ,}", "{Other Int,1}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CommandParameter p = Parsed("{CommandParameter Int,5,6}");
    p.Parse(text);
    EXPECT_EQ(p.kind, CommandParameter::kKindTwoIntegers);
    EXPECT_EQ(p.value1, 5);
    EXPECT_EQ(p.value2, 6);
  }
  // An integer kind keeps the numbers it was not given.
  CommandParameter p = Parsed("{CommandParameter Int,5,6,7}");
  p.Parse("{CommandParameter Int}");
  EXPECT_EQ(p.kind, CommandParameter::kKindOneInteger);
  EXPECT_EQ(p.value1, 5);
  EXPECT_EQ(p.value3, 7);
  // The empty text keeps the stored text.
  p = Parsed("Fire");
  p.Parse("");
  EXPECT_EQ(p.kind, CommandParameter::kKindNone);
  EXPECT_STREQ(p.text.GetBuffer(), "Fire");
}

TEST(CommandParameterTest, TextFormsReadBackToAnEqualValue) {
  const char* const texts[] = {"",
                               "42",
                               "-7",
                               "Fire",
                               "{CommandParameter Int,1,2}",
                               "{CommandParameter Int,1,2,3}",
                               "{CommandParameter String,Jump}"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const CommandParameter p = Parsed(text);
    const Utf8String written = p.ToString();
    const CommandParameter again = Parsed(written.GetBuffer());
    EXPECT_TRUE(p.Equals(again)) << written.GetBuffer();
  }
  EXPECT_EQ(std::string(Parsed("{CommandParameter Int,1,-2,3}").ToString().GetBuffer()),
            "{CommandParameter Int,1,-2,3}");
  EXPECT_EQ(std::string(Parsed("Fire").ToString().GetBuffer()), "{CommandParameter String,Fire}");
  CommandParameter two;
  two.kind = CommandParameter::kKindTwoIntegers;
  two.value1 = 3;
  two.value2 = 4;
  EXPECT_EQ(std::string(two.ToString().GetBuffer()), "{CommandParameter Int,3,4}");
  EXPECT_TRUE(Parsed(two.ToString().GetBuffer()).Equals(two));
}

TEST(CommandParameterTest, EqualityComparesTheFieldsOfTheKind) {
  CommandParameter oneWithLeftovers = Parsed("{CommandParameter Int,1,2}");
  oneWithLeftovers.kind = CommandParameter::kKindOneInteger;
  CommandParameter noneWithNumber;
  noneWithNumber.value3 = 4;
  // The gestures' fourth number is no part of the value.
  CommandParameter threeWithRepeat = Parsed("{CommandParameter Int,1,2,3}");
  threeWithRepeat.value4 = 1;
  CommandParameter noneWithRepeat;
  noneWithRepeat.value4 = 1;
  struct Case {
    const char* name;
    CommandParameter a;
    CommandParameter b;
    bool equal;
  };
  const Case cases[] = {
      {"kinds differ", Parsed("1"), Parsed("{CommandParameter Int,1,0}"), false},
      {"one integer ignores the second", oneWithLeftovers, Parsed("1"), true},
      {"two integers", Parsed("{CommandParameter Int,1,2}"), Parsed("{CommandParameter Int,1,3}"), false},
      {"strings by bytes", Parsed("Fire"), Parsed("fire"), false},
      {"none compares the numbers", noneWithNumber, CommandParameter{}, false},
      {"none equal", CommandParameter{}, CommandParameter{}, true},
      {"three integers ignore the fourth", threeWithRepeat, Parsed("{CommandParameter Int,1,2,3}"), true},
      {"none ignores the fourth", noneWithRepeat, CommandParameter{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Equals(c.b), c.equal);
    EXPECT_EQ(c.b.Equals(c.a), c.equal);
  }
}

const Tovi::DependencyProperty kParameterProperty{"CommandParameter", 2, 0};

class ParameterHost : public Tovi::FrameworkElement {
 public:
  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes;
    FrameworkElement::OnPropertyChanged(args);
  }
  int changes = 0;
  Tovi::Input::PropertyCommandParameter parameter{*this, kParameterProperty};
};

TEST(CommandParameterTest, PropertyStoresOnlyChangedParameters) {
  struct Step {
    const char* text;
    bool notified;
  };
  const Step steps[] = {{"3", true},
                        {"{CommandParameter Int,3}", false},
                        {"{CommandParameter Int,3,0}", true},
                        {"Jump", true},
                        {"{CommandParameter String,Jump}", false}};
  ParameterHost host;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    const int before = host.changes;
    EXPECT_TRUE(host.parameter.SetFromText(Utf8String(s.text), Tovi::Local));
    EXPECT_EQ(host.changes - before, s.notified ? 1 : 0);
  }
  Utf8String text;
  host.parameter.GetText(text);
  EXPECT_EQ(std::string(text.GetBuffer()), "{CommandParameter String,Jump}");
}

}  // namespace
