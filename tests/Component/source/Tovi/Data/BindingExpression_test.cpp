#include "Component/source/Tovi/Data/BindingExpression.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Tovi::Data::BindingMode;
using Tovi::Data::BindingSourceKind;
using Tovi::Data::ParseBindingExpression;
using Tovi::Data::ParseBindingMode;

TEST(BindingExpressionTest, TextsReadIntoKeysAndASourceKind) {
  using Keys = std::map<std::string, std::string, std::less<>>;
  struct Case {
    const char* name;
    const char* text;
    bool binding;
    BindingSourceKind kind;
    Keys keys;
  };
  const Case cases[] = {
      {"element name and path",
       "{Binding Path=Text, ElementName=box1}",
       true,
       BindingSourceKind::kDeferred,
       {{"Path", "Text"}, {"ElementName", "box1"}}},
      {"a static resource source takes the token after the marker",
       "{Binding Source={StaticResource data}, XPath=/Root/Item}",
       true,
       BindingSourceKind::kDeferred,
       {{"Source", "data"}, {"XPath", "/Root/Item"}}},
      {"a templated relative source",
       "{Binding RelativeSource={RelativeSource TemplatedParent}, Path=Width}",
       true,
       BindingSourceKind::kTemplatedParent,
       {{"RelativeSource", "{RelativeSource"}, {"Path", "Width"}}},
      {"another relative source is stored but binds the element",
       "{Binding RelativeSource={RelativeSource Self}, Path=Width}",
       true,
       BindingSourceKind::kSelf,
       {{"RelativeSource", "{RelativeSource"}, {"Path", "Width"}}},
      {"a relative source without its marker reads the value as the next key",
       "{Binding RelativeSource=Path Text}",
       true,
       BindingSourceKind::kSelf,
       {{"Path", "Text"}}},
      {"only a path binds the element itself",
       "{Binding Path=DataContext}",
       true,
       BindingSourceKind::kSelf,
       {{"Path", "DataContext"}}},
      {"delimiter runs count as one",
       "{Binding   Path = Text ,,  Mode =  TwoWay   }",
       true,
       BindingSourceKind::kSelf,
       {{"Path", "Text"}, {"Mode", "TwoWay"}}},
      {"a later key replaces an earlier one",
       "{Binding Path=A, Path=B}",
       true,
       BindingSourceKind::kSelf,
       {{"Path", "B"}}},
      {"a trailing key without a value stores nothing",
       "{Binding Path=A Mode}",
       true,
       BindingSourceKind::kSelf,
       {{"Path", "A"}}},
      {"a static resource marker at the end names no key",
       "{Binding Source={StaticResource",
       true,
       BindingSourceKind::kDeferred,
       {{"Source", ""}}},
      {"the bare marker", "{Binding}", true, BindingSourceKind::kSelf, {}},
      {"a static resource text is no binding", "{StaticResource data}", false, BindingSourceKind::kSelf, {}},
      {"a longer first token is no binding", "{BindingX Path=Text}", false, BindingSourceKind::kSelf, {}},
      {"a leading blank is no binding", " {Binding Path=Text}", false, BindingSourceKind::kSelf, {}},
      {"the empty text", "", false, BindingSourceKind::kSelf, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = ParseBindingExpression(c.text);
    ASSERT_EQ(parsed.has_value(), c.binding);
    if (parsed) {
      EXPECT_EQ(parsed->sourceKind, c.kind);
      EXPECT_EQ(parsed->values, c.keys);
    }
  }
}

TEST(BindingExpressionTest, ModesAreReadIgnoringCaseAndAnythingElseIsTheDefault) {
  struct Case {
    const char* text;
    BindingMode mode;
  };
  const Case cases[] = {
      {"OneWay", BindingMode::kOneWay},
      {"oneway", BindingMode::kOneWay},
      {"twoway", BindingMode::kTwoWay},
      {"TWOWAY", BindingMode::kTwoWay},
      {"OneWayToSource", BindingMode::kOneWayToSource},
      {"Both", BindingMode::kDefault},
      {"", BindingMode::kDefault},
      {"TwoWays", BindingMode::kDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBindingMode(c.text), c.mode);
  }
}

}  // namespace
