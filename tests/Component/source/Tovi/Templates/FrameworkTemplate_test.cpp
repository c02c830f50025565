#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Templates/Condition.h"
#include "Component/source/Tovi/Templates/Style.h"
#include "TemplatesTestSupport.h"

namespace {

using Log = std::vector<std::string>;
using Tovi::FrameworkElement;
using Tovi::Templates::FrameworkTemplate;
using Tovi::Templates::TemplateLoader;
using Tovi::Templates::TemplateLoadRequest;
using Tovi::Templates::Testing::LoggingTrigger;
using Yorb::Misc::Utf8String;

// Records what the template asked for; builds nothing.
class RecordingLoader final : public TemplateLoader {
 public:
  bool Load(const TemplateLoadRequest& request) override {
    ++calls;
    className = request.className;
    resourceName = request.resourceName.GetBuffer();
    asParent = request.asParentMarkup;
    container = &request.container;
    return answer;
  }
  int calls = 0;
  std::string className;
  std::string resourceName;
  bool asParent = false;
  const Tovi::Markup::XamlControlContainer* container = nullptr;
  bool answer = true;
};

// An element that tells when it is deleted.
class TrackedElement final : public FrameworkElement {
 public:
  explicit TrackedElement(bool& deleted) : deleted_(&deleted) {}
  ~TrackedElement() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST(FrameworkTemplateTest, WithARootTheRootIsTheOnlyChildCounted) {
  Log log;
  FrameworkElement owner;
  FrameworkElement root;
  FrameworkTemplate tree(&owner, &root, Utf8String("<Grid/>"));
  tree.GetTriggers().AddOwned(new LoggingTrigger(log, "t0"));
  EXPECT_EQ(tree.GetParent(), &owner);
  EXPECT_EQ(tree.GetOwner(), &owner);
  ASSERT_EQ(tree.GetChildrenCount(), 1);
  std::vector<Tovi::DependencyObject*> walked;
  for (int i = 0; i < tree.GetChildrenCount(); ++i) {
    walked.push_back(tree.GetChild(i));
  }
  EXPECT_EQ(walked, std::vector<Tovi::DependencyObject*>{&root}) << "the walk never reaches the triggers";
  EXPECT_EQ(tree.GetChild(1), tree.GetTriggers().At(0)) << "though the index after the root names them";
  EXPECT_EQ(tree.GetChild(2), nullptr);
  EXPECT_EQ(tree.GetChild(-1), nullptr);
}

TEST(FrameworkTemplateTest, WithoutARootTheTriggersAreTheChildren) {
  Log log;
  {
    FrameworkElement owner;
    FrameworkTemplate tree(&owner, Utf8String("Resource"), Utf8String());
    auto* first = new LoggingTrigger(log, "t0");
    auto* second = new LoggingTrigger(log, "t1");
    tree.GetTriggers().AddOwned(first);
    tree.GetTriggers().AddOwned(second);
    ASSERT_EQ(tree.GetChildrenCount(), 2);
    EXPECT_EQ(tree.GetChild(0), first);
    EXPECT_EQ(tree.GetChild(1), second);
    EXPECT_EQ(tree.GetChild(2), nullptr);
  }
  EXPECT_EQ(log, (Log{"t0 deleted", "t1 deleted"})) << "the triggers leave with the template";
}

TEST(FrameworkTemplateTest, AnOwnedRootGoesWithTheTemplateAnUnownedOneStays) {
  bool ownedDeleted = false;
  bool borrowedDeleted = false;
  auto* owned = new TrackedElement(ownedDeleted);
  TrackedElement borrowed(borrowedDeleted);
  {
    FrameworkTemplate owning(nullptr, FrameworkTemplate::OwnedRoot{owned}, Utf8String());
    FrameworkTemplate borrowing(nullptr, &borrowed, Utf8String());
    EXPECT_TRUE(owning.OwnsRoot());
    EXPECT_FALSE(borrowing.OwnsRoot());
  }
  EXPECT_TRUE(ownedDeleted);
  EXPECT_FALSE(borrowedDeleted);
  FrameworkTemplate none(nullptr, FrameworkTemplate::OwnedRoot{nullptr}, Utf8String());
  EXPECT_FALSE(none.OwnsRoot());
  EXPECT_EQ(none.GetChildrenCount(), 0);
}

TEST(FrameworkTemplateTest, BuildTreeWithoutResourceOrClassNameFailsAtOnce) {
  RecordingLoader loader;
  FrameworkTemplate tree(nullptr, Utf8String(), Utf8String("<Grid/>"));
  Tovi::Markup::XamlControlContainer& container = tree.BuildTree(1, loader);
  EXPECT_EQ(&container, &tree.GetContainer());
  EXPECT_EQ(loader.calls, 0);
  EXPECT_FALSE(tree.IsLoaded());
  Tovi::FrameworkElement* window = nullptr;
  container.FindWindow(Utf8String("PART_Root"), window);
  EXPECT_EQ(window, nullptr) << "the container stays empty";
}

TEST(FrameworkTemplateTest, BuildTreeHandsTheLoaderTheOwnersClassAndKeepsTheResult) {
  RecordingLoader loader;
  FrameworkElement owner;
  FrameworkTemplate tree(&owner, Utf8String(), Utf8String("<Grid/>"));
  tree.BuildTree(0, loader);
  EXPECT_EQ(loader.calls, 1);
  EXPECT_EQ(loader.className, "FrameworkElement");
  EXPECT_FALSE(loader.asParent);
  EXPECT_EQ(loader.container, &tree.GetContainer());
  EXPECT_TRUE(tree.IsLoaded());
  loader.answer = false;
  FrameworkTemplate named(nullptr, Utf8String("ListBoxStyle"), Utf8String());
  named.BuildTree(2, loader);
  EXPECT_EQ(loader.resourceName, "ListBoxStyle");
  EXPECT_TRUE(loader.asParent);
  EXPECT_FALSE(named.IsLoaded());
}

// Builds one element into the container, as the markup does.
class BuildingLoader final : public TemplateLoader {
 public:
  explicit BuildingLoader(bool& deleted) : deleted_(deleted) {}
  bool Load(const TemplateLoadRequest& request) override {
    entryTag = request.entryTag;
    built = new TrackedElement(deleted_);
    request.container.AdoptElement(*built);
    return true;
  }
  std::string entryTag;
  FrameworkElement* built = nullptr;

 private:
  bool& deleted_;
};

TEST(FrameworkTemplateTest, ABuiltTreesFirstElementBecomesTheRootTheContainerKeeps) {
  bool deleted = false;
  BuildingLoader loader(deleted);
  FrameworkElement owner;
  {
    FrameworkTemplate tree(&owner, FrameworkTemplate::OwnedRoot{nullptr}, Utf8String("Title"));
    EXPECT_FALSE(tree.IsBuildTried());
    tree.BuildTree(0, loader);
    EXPECT_TRUE(tree.IsBuildTried());
    EXPECT_EQ(tree.GetRoot(), loader.built);
    EXPECT_FALSE(tree.OwnsRoot());
    EXPECT_EQ(loader.entryTag, "ControlTemplate");
  }
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  EXPECT_TRUE(deleted) << "the container released the tree";

  deleted = false;
  {
    Tovi::Templates::Style style(&owner, Utf8String("Heading"), Utf8String());
    style.BuildTree(0, loader);
    EXPECT_EQ(loader.entryTag, "Style");
  }
  // The style's tree goes with this frame's flag, not at the thread's end.
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  EXPECT_TRUE(deleted);
}

TEST(StyleTest, ToviIsAutoSetSkinReadsAndWritesBooleanTexts) {
  Tovi::Templates::Style style(nullptr, Utf8String("Default"), Utf8String());
  Utf8String text;
  ASSERT_TRUE(style.GetValueAsString("ToviIsAutoSetSkin", text));
  EXPECT_STREQ(text.GetBuffer(), "True") << "true by default";
  ASSERT_TRUE(style.SetValueFromString("toviisautosetskin", Utf8String("false"), Tovi::Local));
  EXPECT_FALSE(style.GetToviIsAutoSetSkin());
  ASSERT_TRUE(style.SetValueFromString("toviisautosetskin", Utf8String("TRUE"), Tovi::Local));
  EXPECT_TRUE(style.GetToviIsAutoSetSkin());
  ASSERT_TRUE(style.GetValueAsString("ToviIsAutoSetSkin", text));
  EXPECT_STREQ(text.GetBuffer(), "True");
  ASSERT_TRUE(style.SetValueFromString("ToviIsAutoSetSkin", Utf8String("1"), Tovi::Local));
  EXPECT_FALSE(style.GetToviIsAutoSetSkin()) << "only True in any case reads as true";
  EXPECT_TRUE(style.IsKindOf("FrameworkTemplate"));
}

struct ConditionCase {
  const char* name;
  std::int32_t kind;
  const char* op;
  const char* watched;
  const char* value;
  bool holds;
};

const ConditionCase kConditionCases[] = {
    {"IntegerEqualAcrossBases", 2, "==", "0x10", "16", true},
    {"IntegerLeadingZerosAreDecimal", 2, "==", "010", "10", true},
    {"IntegerComparesAs32Bits", 2, "==", "99999999999", "2147483647", true},
    {"FloatAutoAndNaNAreTheAutomaticLength", 3, "==", "Auto", "NaN", true},
    {"FloatAutoIsBelowZero", 3, "<", "Auto", "0", true},
    {"FloatPositiveInfinityIsTheUnboundedLength", 3, "==", "PositiveInfinity", "100000", true},
    {"IntegerGreater", 2, ">", "12", "9", true},
    {"IntegerLessOrEqual", 2, "<=", "9", "9", true},
    {"IntegerNotEqual", 2, "!=", "3", "3", false},
    {"FloatGreaterOrEqual", 3, ">=", "2.5", "2.25", true},
    {"FloatLess", 3, "<", "2.5", "2.25", false},
    {"KindEighteenNeverHolds", 18, "==", "Visible", "Visible", false},
    {"TextsCompareBytes", 1, "==", "Left", "Left", true},
    {"TextsIgnoreTheOperator", 1, "!=", "Left", "Left", true},
    {"TextsAreCaseSensitive", 5, "==", "True", "true", false},
    {"AnUnknownOperatorIsEquality", 2, "~", "4", "4", true},
};

class ConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, ComparesByTheWatchedValueKind) {
  const ConditionCase& c = GetParam();
  Tovi::Templates::Condition condition;
  ASSERT_TRUE(condition.SetValueFromString("Value", Utf8String(c.value), Tovi::Local));
  ASSERT_TRUE(condition.SetValueFromString("ToviOperator", Utf8String(c.op), Tovi::Local));
  EXPECT_EQ(condition.Compare(c.kind, Utf8String(c.watched)), c.holds);
}

INSTANTIATE_TEST_SUITE_P(Conditions, ConditionTest, testing::ValuesIn(kConditionCases),
                         [](const testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

TEST(ConditionPropertiesTest, TheThreePropertiesReadAsText) {
  Tovi::Templates::Condition condition;
  condition.SetProperty(Utf8String("Width"));
  condition.SetValue(Utf8String("40"));
  condition.SetOperator(Tovi::ToviOperator::Greater);
  Utf8String text;
  ASSERT_TRUE(condition.GetValueAsString("Property", text));
  EXPECT_STREQ(text.GetBuffer(), "Width");
  ASSERT_TRUE(condition.GetValueAsString("Value", text));
  EXPECT_STREQ(text.GetBuffer(), "40");
  ASSERT_TRUE(condition.GetValueAsString("ToviOperator", text));
  EXPECT_STREQ(text.GetBuffer(), ">");
}

TEST(ConditionPropertiesTest, HoldsReadsTheElementsWatchedValue) {
  Tovi::Templates::Condition condition;
  condition.SetProperty(Utf8String("Width"));
  condition.SetValue(Utf8String("40"));
  condition.SetOperator(Tovi::ToviOperator::GreaterOrEqual);
  FrameworkElement element;
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("40.5"), Tovi::Local));
  EXPECT_TRUE(condition.Holds(element)) << "a float property compares as numbers";
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("39"), Tovi::Local));
  EXPECT_FALSE(condition.Holds(element));
  condition.SetProperty(Utf8String("Name"));
  condition.SetValue(Utf8String("Panel"));
  condition.SetOperator(Tovi::ToviOperator::Equal);
  ASSERT_TRUE(element.SetValueFromString("Name", Utf8String("Panel"), Tovi::Local));
  EXPECT_FALSE(condition.Holds(element)) << "a text property's kind is 18, which never holds";
  condition.SetValue(Utf8String(""));
  EXPECT_TRUE(condition.Holds(element)) << "an empty value only asks that the property exists";
  condition.SetProperty(Utf8String("NoSuchProperty"));
  EXPECT_FALSE(condition.Holds(element));
}

}  // namespace
