#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/CommandSourcePropertyInfo.h"
#include "Component/source/Tovi/DependencyPropertyData.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/PropertyReadOnly.h"
#include "Component/source/Tovi/PropertyRegistry.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "Component/source/Tovi/ValueTypeKind.h"
#include "ToviTestElements.h"

namespace {

using Tovi::DependencyProperty;
using Tovi::Inherited;
using Tovi::Local;
using Tovi::ParsedValue;
using Tovi::ValueSource;
using Yorb::Misc::Utf8String;

// An object with a per-object table over one value of each kind, counting
// the owner's notifications and the table's callbacks.
class DataHolder : public Tovi::FrameworkElement {
 public:
  enum Id : std::int32_t { kCount, kScale, kVisible, kLabel, kOrientation, kLocked, kShared };

  static inline const DependencyProperty kCountProperty{"Count", kCount, 0};
  static inline const DependencyProperty kScaleProperty{"Trigger.Scale", kScale, Tovi::MetaAffectsMeasure};
  static inline const DependencyProperty kVisibleProperty{"Visible", kVisible, 0};
  static inline const DependencyProperty kLabelProperty{"Label", kLabel, 0};
  static inline const DependencyProperty kOrientationProperty{"Orientation", kOrientation, 0};
  static inline const DependencyProperty kLockedProperty{"Locked", kLocked, 0};
  static inline const DependencyProperty kSharedProperty{"Shared", kShared, Tovi::MetaInheritable};
  static inline const DependencyProperty* const kRecords[] = {
      &kCountProperty,       &kScaleProperty,  &kVisibleProperty, &kLabelProperty,
      &kOrientationProperty, &kLockedProperty, &kSharedProperty};
  using Table = Tovi::DependencyPropertyData<DataHolder, 7>;

  explicit DataHolder(Table::PreWriteHook hook = {})
      : locked(kLockedProperty, 3, true),
        shared(kSharedProperty, 1),
        table(
            *this, kRecords, {&count, &scale, &visible, &label, &orientation, &locked, &shared},
            [this](std::uintptr_t context, const Tovi::DependencyPropertyChangedEventArgs& args) {
              callbacks.push_back(
                  {context, args.property, args.inherited, ownerChangesAtCallback = ownerChanges});
            },
            std::move(hook), kContext) {
    AddPropertyData(this, table);
  }

  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++ownerChanges;
    FrameworkElement::OnPropertyChanged(args);
  }

  struct Callback {
    std::uintptr_t context;
    const DependencyProperty* property;
    bool inherited;
    int ownerChanges;
  };
  static constexpr std::uintptr_t kContext = 0x5a;

  Tovi::PropertyNumber<std::int32_t> count{kCountProperty};
  Tovi::PropertyNumber<float> scale{kScaleProperty, 1.0f};
  Tovi::PropertyNumber<bool> visible{kVisibleProperty};
  Tovi::PropertyUtf8String label{kLabelProperty};
  Tovi::PropertyEnum2<Tovi::kOrientationText> orientation{kOrientationProperty};
  Tovi::PropertyNumber<std::int32_t> locked;
  Tovi::PropertyNumber<std::int32_t> shared;
  Table table;
  std::vector<Callback> callbacks;
  int ownerChanges = 0;
  int ownerChangesAtCallback = 0;
};

// The write rule of per-object values: refused and equal writes answer
// "unchanged" and raise nothing; a change reaches the owner, then the
// callback with the context word.
TEST(DependencyPropertyDataTest, WritesFollowTheSourceRuleAndAnswerWhetherTheValueChanged) {
  struct Case {
    const char* name;
    DataHolder::Id id;
    const char* first;  // written at Local first when not null
    const char* text;
    ValueSource source;
    bool changed;
    const char* stored;
  };
  const Case cases[] = {
      {"an int from text", DataHolder::kCount, nullptr, "42", Local, true, "42"},
      {"the same int again is unchanged", DataHolder::kCount, "42", "42", Local, false, "42"},
      {"a float length", DataHolder::kScale, nullptr, "2.5", Local, true, "2.500000"},
      {"a float equal to its default", DataHolder::kScale, nullptr, "1", Local, false, "1.000000"},
      {"a bool", DataHolder::kVisible, nullptr, "True", Local, true, "True"},
      {"a text", DataHolder::kLabel, nullptr, "Start", Local, true, "Start"},
      {"an enumerator by name", DataHolder::kOrientation, nullptr, "Vertical", Local, true, "Vertical"},
      {"read-only refuses a local write", DataHolder::kLocked, nullptr, "9", Local, false, "3"},
      {"read-only accepts an inherited write", DataHolder::kLocked, nullptr, "9", Inherited, true, "9"},
      {"inherited to a plain value is refused", DataHolder::kCount, nullptr, "5", Inherited, false, "0"},
      {"inherited to an inheritable value", DataHolder::kShared, nullptr, "5", Inherited, true, "5"},
      {"inherited after a local write is refused", DataHolder::kShared, "4", "5", Inherited, false, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataHolder holder;
    if (c.first != nullptr) {
      ASSERT_TRUE(holder.table.SetValue(holder, c.id, ParsedValue(c.first), Local));
      holder.callbacks.clear();
      holder.ownerChanges = 0;
    }
    EXPECT_EQ(holder.table.SetValue(holder, c.id, ParsedValue(c.text), c.source), c.changed);
    Utf8String text;
    ASSERT_TRUE(holder.table.GetValueAsString(holder, c.id, text));
    EXPECT_STREQ(text.GetBuffer(), c.stored);
    ASSERT_EQ(holder.callbacks.size(), c.changed ? 1u : 0u);
    EXPECT_EQ(holder.ownerChanges, c.changed ? 1 : 0);
    if (c.changed) {
      const DataHolder::Callback& callback = holder.callbacks.front();
      EXPECT_EQ(callback.context, DataHolder::kContext);
      EXPECT_EQ(callback.property, holder.kRecords[c.id]);
      EXPECT_EQ(callback.inherited, c.source == Inherited) << "the write's source is the inherited byte";
      EXPECT_EQ(callback.ownerChanges, 1) << "the owner hears of the change before the callback";
      EXPECT_NE(holder.table.GetValueObject(c.id)->GetState() & Tovi::kStateModified, 0);
    }
  }
}

TEST(DependencyPropertyDataTest, ReadingsAndByNameAccessGoThroughTheObject) {
  DataHolder holder;
  EXPECT_FALSE(holder.table.SetValue(holder, 7, ParsedValue("1"), Local)) << "an id past the table";
  ParsedValue out;
  EXPECT_FALSE(holder.table.GetValue(holder, -1, out));

  // Typed values take their own reading of the parsed value.
  EXPECT_TRUE(holder.table.SetValue(holder, DataHolder::kCount, ParsedValue::FromFloat(7.9f), Local));
  EXPECT_EQ(holder.count.Get(), 7);
  EXPECT_TRUE(holder.table.SetValue(holder, DataHolder::kVisible, ParsedValue::FromInteger(2), Local));
  EXPECT_TRUE(holder.visible.Get());
  ASSERT_TRUE(holder.table.GetValue(holder, DataHolder::kScale, out));
  EXPECT_FLOAT_EQ(out.GetFloat(), 1.0f);

  // The object reaches the table by name: case folded after the first '.'.
  EXPECT_TRUE(holder.SetValueFromString("scale", Utf8String("3"), Local));
  EXPECT_FLOAT_EQ(holder.scale.Get(), 3.0f);
  EXPECT_FALSE(holder.SetValueFromString("Trigger.Scale", Utf8String("4"), Local))
      << "dotted names belong to the attached registers";
  Utf8String text;
  ASSERT_TRUE(holder.GetValueAsString("ORIENTATION", text));
  EXPECT_STREQ(text.GetBuffer(), "Horizontal");
  EXPECT_EQ(holder.GetPropertyTypeKind("Label"), holder.GetPropertyTypeKind("Name")) << "both are Utf8String";
}

TEST(DependencyPropertyDataTest, APreWriteHookThatAnswersDecidesInsteadOfTheValue) {
  int hookCalls = 0;
  DataHolder holder(
      [&hookCalls](DataHolder&, std::int32_t id, const ParsedValue& value, ValueSource, bool& changed) {
        ++hookCalls;
        if (id != DataHolder::kCount) {
          return false;  // fall through to the value
        }
        changed = value.GetInteger() > 10;
        return true;
      });
  EXPECT_FALSE(holder.table.SetValue(holder, DataHolder::kCount, ParsedValue("5"), Local));
  EXPECT_TRUE(holder.table.SetValue(holder, DataHolder::kCount, ParsedValue("50"), Local));
  EXPECT_EQ(holder.count.Get(), 0) << "the hook answered, so the value was not written";
  EXPECT_EQ(holder.callbacks.size(), 1u);
  EXPECT_TRUE(holder.table.SetValue(holder, DataHolder::kLabel, ParsedValue("x"), Local));
  EXPECT_STREQ(holder.label.Get().GetBuffer(), "x");
  EXPECT_EQ(hookCalls, 3);
}

TEST(PropertyRegistryTest, ListsInheritableNamesUntilClosed) {
  static const DependencyProperty kA{"FontSize", 1, Tovi::MetaInherits | Tovi::MetaInheritable};
  static const DependencyProperty kB{"Width", 2, Tovi::MetaAffectsMeasure};
  static const DependencyProperty kC{"Canvas.Left", 3, Tovi::MetaInheritable};
  static const DependencyProperty* const kFirst[] = {&kA, &kB, &kC};
  static const DependencyProperty* const kSecond[] = {&kA};
  Tovi::PropertyRegistry registry;
  EXPECT_TRUE(registry.IsOpen());
  EXPECT_TRUE(registry.Register(kFirst));
  EXPECT_TRUE(registry.Register(kSecond));
  EXPECT_EQ(registry.GetInheritableNames(),
            (std::vector<std::string>{"FontSize", "Canvas.Left", "FontSize"}));
  registry.Unregister(kSecond);
  EXPECT_EQ(registry.GetInheritableNames(), (std::vector<std::string>{"FontSize", "Canvas.Left"}))
      << "a table taken off leaves the names listed while open";
  EXPECT_TRUE(registry.Register(kSecond));
  EXPECT_TRUE(registry.GetClosedInheritableNames().empty()) << "nothing is fixed while open";
  registry.Close();
  EXPECT_FALSE(registry.IsOpen());
  EXPECT_FALSE(registry.Register(kFirst)) << "tables built after the close are not listed";
  const std::vector<std::string> expected{"FontSize", "Canvas.Left", "FontSize"};
  EXPECT_EQ(registry.GetClosedInheritableNames(), expected) << "full names, duplicates kept";
  EXPECT_EQ(registry.GetInheritableNames(), expected);
}

TEST(PropertyRegistryTest, ClassTablesAreListedAndPerObjectTablesAreNot) {
  const Tovi::PropertyRegistry& registry = Tovi::PropertyRegistry::Get();
  if (!registry.IsOpen()) {
    GTEST_SKIP() << "registration was closed by an earlier test";
  }
  DataHolder holder;
  const std::vector<std::string> names = registry.GetInheritableNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Shared"), 0) << "per-object tables are never listed";
  static const DependencyProperty kListed{"ListedByTest", 1, Tovi::MetaInheritable};
  static const DependencyProperty* const kRecords[] = {&kListed};
  struct Owner : Tovi::FrameworkElement {
    bool Get(std::int32_t, Utf8String&) const { return false; }
    bool Set(std::int32_t, const Utf8String&, ValueSource) { return false; }
  };
  static const Tovi::DependencyPropertyInfo<Owner> table(kRecords, &Owner::Get, &Owner::Set);
  const std::vector<std::string> after = Tovi::PropertyRegistry::Get().GetInheritableNames();
  EXPECT_EQ(std::count(after.begin(), after.end(), "ListedByTest"), 1);
}

// A joining element takes the parent's value of every registered
// inheritable name, even one it has no property for itself: the value flows
// on to its own children.
TEST(PropertyRegistryTest, AJoiningElementTakesTheRegisteredInheritableNames) {
  Tovi::Test::TestElement root;
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("25"), Local));
  Tovi::FrameworkElement middle;  // no FontSize of its own
  Tovi::Test::TestElement leaf;
  middle.AddLogicalChild(leaf);
  root.AddLogicalChild(middle);
  EXPECT_EQ(leaf.fontSize.Get(), 25.0f);
  EXPECT_NE(leaf.fontSize.GetState() & Tovi::kStateInherited, 0) << "taken at the inherited level";

  // A local value of the joining element stays.
  Tovi::Test::TestElement local;
  ASSERT_TRUE(local.SetValueFromString("FontSize", Utf8String("11"), Local));
  root.AddLogicalChild(local);
  EXPECT_EQ(local.fontSize.Get(), 11.0f);
}

// A window-like owner whose list of owned elements is a read-only value.
class ListOwner : public Tovi::FrameworkElement {
 public:
  static inline const DependencyProperty kOwnedProperty{"Owned", 1, 0};

  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes;
    FrameworkElement::OnPropertyChanged(args);
  }

  std::vector<Tovi::FrameworkElement*> list;
  Tovi::PropertyReadOnly<Tovi::FrameworkElement> owned{*this, kOwnedProperty, list};
  int changes = 0;
};

TEST(PropertyReadOnlyTest, TheListRefusesLocalWritesAndNotifiesOnlyOnChange) {
  ListOwner owner;
  Tovi::FrameworkElement a;
  Tovi::FrameworkElement b;
  const std::vector<Tovi::FrameworkElement*> two{&a, &b};
  EXPECT_TRUE(owner.owned.IsReadOnly());
  EXPECT_FALSE(owner.owned.CopyFrom(two, Local));
  EXPECT_TRUE(owner.owned.Get().empty());
  EXPECT_TRUE(owner.owned.CopyFrom(two, Inherited));
  EXPECT_EQ(owner.list, two) << "the value writes the owner's own list";
  EXPECT_TRUE(owner.owned.CopyFrom(two, Inherited));
  EXPECT_EQ(owner.changes, 1) << "an equal list is not notified";
  owner.list.pop_back();  // the owner changes its list directly
  EXPECT_EQ(owner.owned.Get().size(), 1u);
}

// An element declaring its values by the kind names of the control classes.
class KindsElement : public Tovi::FrameworkElement {
 public:
  static inline const DependencyProperty kPressedProperty{"IsPressed", 1, 0};
  static inline const DependencyProperty kAlignProperty{"KindsAlign", 2, 0};
  static inline const DependencyProperty kDockProperty{"KindsDock", 3, 0};
  static inline const DependencyProperty* const kRecords[] = {&kPressedProperty, &kAlignProperty,
                                                              &kDockProperty};

  KindsElement() {
    static const Tovi::DependencyPropertyInfo<KindsElement> table(kRecords, &KindsElement::Get,
                                                                  &KindsElement::Set);
    AddPropertyData(this, table);
  }
  bool Get(std::int32_t id, Utf8String& out) const {
    switch (id) {
      case 1:
        pressed.GetText(out);
        return true;
      case 2:
        align.GetText(out);
        return true;
      case 3:
        dock.GetText(out);
        return true;
      default:
        return false;
    }
  }
  bool Set(std::int32_t id, const Utf8String& text, ValueSource source) {
    switch (id) {
      case 1:
        return pressed.SetFromText(text, source);
      case 2:
        return align.SetFromText(text, source);
      case 3:
        return dock.SetFromText(text, source);
      default:
        return false;
    }
  }

  Tovi::PropertyBoolReadOnly pressed{*this, kPressedProperty};
  Tovi::PropertyHorizontalAlignment align{*this, kAlignProperty, 3};
  Tovi::PropertyEnum<Tovi::kDockText> dock{*this, kDockProperty};
};

TEST(PropertyKindsTest, ReadOnlyKindsAndAlignmentsKeepTheirRulesAndTypeCodes) {
  KindsElement element;
  EXPECT_FALSE(element.SetValueFromString("isPressed", Utf8String("True"), Local)) << "read-only";
  EXPECT_TRUE(element.pressed.Set(true, Inherited));
  Utf8String text;
  ASSERT_TRUE(element.GetValueAsString("IsPressed", text));
  EXPECT_STREQ(text.GetBuffer(), "True");
  ASSERT_TRUE(element.GetValueAsString("KindsAlign", text));
  EXPECT_STREQ(text.GetBuffer(), "Stretch");
  EXPECT_TRUE(element.SetValueFromString("KindsAlign", Utf8String("Center"), Local));
  EXPECT_EQ(element.align.Get(), 1);
  EXPECT_EQ(element.GetPropertyTypeKind("KindsAlign"), Tovi::GetValueTypeKind("HorizontalAlignment"));
  EXPECT_NE(element.GetPropertyTypeKind("KindsAlign"), element.GetPropertyTypeKind("KindsDock"))
      << "an alignment is not just any enumeration";
  EXPECT_EQ(element.GetPropertyTypeKind("KindsDock"), Tovi::GetValueTypeKind("Enum"));
}

// A command-source part as controls embed it: three texts by id.
class CommandPart {
 public:
  bool GetValueAsString(std::int32_t id, Utf8String& out) const {
    if (id < 0 || id >= 3) {
      return false;
    }
    out = texts_[static_cast<std::size_t>(id)];
    return true;
  }
  bool SetValueFromString(std::int32_t id, const Utf8String& text, ValueSource source) {
    if (id < 0 || id >= 3) {
      return false;
    }
    texts_[static_cast<std::size_t>(id)] = text;
    lastSource = source;
    return true;
  }
  ValueSource lastSource = 0xff;

 private:
  std::array<Utf8String, 3> texts_;
};

class CommandElement : public Tovi::FrameworkElement {
 public:
  CommandElement() {
    static const Tovi::CommandSourcePropertyInfo<CommandElement> table;
    AddPropertyData(this, table);
  }
  const CommandPart& GetCommandSource() const { return part_; }
  CommandPart& GetCommandSource() { return part_; }

 private:
  CommandPart part_;
};

TEST(CommandSourcePropertyInfoTest, TheSharedRecordsReachTheOwnersCommandSourcePart) {
  const auto records = Tovi::GetCommandSourceRecords();
  ASSERT_EQ(records.size(), 3u);
  const char* const names[] = {"Command", "CommandTarget", "CommandParameter"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_STREQ(records[i]->name, names[i]);
    EXPECT_EQ(records[i]->id, static_cast<std::int32_t>(i));
    EXPECT_EQ(records[i]->flags, 0u);
  }
  CommandElement element;
  EXPECT_TRUE(element.SetValueFromString("commandparameter", Utf8String("Next"), Local));
  EXPECT_EQ(element.GetCommandSource().lastSource, Local);
  Utf8String text;
  ASSERT_TRUE(element.GetValueAsString("CommandParameter", text));
  EXPECT_STREQ(text.GetBuffer(), "Next");
  EXPECT_FALSE(element.SetValueFromString("Command", Utf8String("Open"), Inherited))
      << "the records are not inheritable";
  ASSERT_TRUE(element.GetValueAsString("Command", text));
  EXPECT_STREQ(text.GetBuffer(), "");
}

}  // namespace
