#include "Component/source/Tovi/DependencyObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "Component/source/Tovi/BindingExpressionFactory.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueTypeKind.h"
#include "ToviTestElements.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace {

using Tovi::Inherited;
using Tovi::Internal;
using Tovi::Local;
using Tovi::Test::RecordingHost;
using Tovi::Test::TestElement;
using Tovi::Test::WideElement;
using Yorb::Misc::Utf8String;

std::string TextOf(const Tovi::DependencyObject& object, std::string_view name) {
  Utf8String out;
  EXPECT_TRUE(object.GetValueAsString(name, out)) << name;
  return out.GetBuffer();
}

// The one write rule, row by row: which slot, whether a local write came
// first, the write's source and whether it repeats the stored value.
TEST(DependencyObjectTest, EveryWriteFollowsTheOneRule) {
  enum class Slot { kPlain, kInheritable, kReadOnly };
  struct Row {
    const char* name;
    Slot slot;
    bool localFirst;
    Tovi::ValueSource source;
    bool sameValue;
    bool answer;
    bool stored;
    bool notified;
  };
  const Row rows[] = {
      {"local write stores and notifies", Slot::kPlain, false, Local, false, true, true, true},
      {"an equal value is neither stored nor notified", Slot::kPlain, false, Local, true, true, false, false},
      {"inherited write to a plain property is refused", Slot::kPlain, false, Inherited, false, false, false,
       false},
      {"inherited write to an inheritable property", Slot::kInheritable, false, Inherited, false, true, true,
       true},
      {"inherited write after a local one is refused", Slot::kInheritable, true, Inherited, false, false,
       false, false},
      {"internal write passes after a local one", Slot::kInheritable, true, Internal, false, true, true,
       true},
      {"read-only refuses a local write", Slot::kReadOnly, false, Local, false, false, false, false},
      {"read-only accepts an inherited write", Slot::kReadOnly, false, Inherited, false, true, true, true},
      {"read-only accepts an internal write", Slot::kReadOnly, false, Internal, false, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TestElement element;
    bool answer = false;
    std::string name;
    std::int32_t stored = 0;
    std::uint8_t modifiedBefore = 0;
    std::uint8_t modifiedAfter = 0;
    switch (row.slot) {
      case Slot::kPlain: {
        name = "Width";
        const float value = row.sameValue ? element.width.Get() : 7.0f;
        modifiedBefore = element.width.GetState() & Tovi::kStateModified;
        answer = element.width.Set(value, row.source);
        stored = element.width.Get() == 7.0f;
        modifiedAfter = element.width.GetState() & Tovi::kStateModified;
        break;
      }
      case Slot::kInheritable:
        name = "IsEnabled";
        if (row.localFirst) {
          ASSERT_TRUE(element.isEnabled.Set(true, Local));
        }
        answer = element.isEnabled.Set(row.sameValue, row.source);
        stored = element.isEnabled.Get() == false;
        break;
      case Slot::kReadOnly:
        name = "ReadOnlyCount";
        answer = element.readOnlyCount.Set(row.sameValue ? 0 : 3, row.source);
        stored = element.readOnlyCount.Get() == 3;
        break;
    }
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(stored != 0, row.stored);
    EXPECT_EQ(element.changes[name] == 1, row.notified);
    if (row.slot == Slot::kPlain && row.sameValue) {
      EXPECT_EQ(modifiedAfter, modifiedBefore);
    }
  }
}

TEST(DependencyObjectTest, WritesByNameAnswerWhetherTheyWereAccepted) {
  TestElement element;
  struct Case {
    const char* name;
    const char* property;
    const char* text;
    Tovi::ValueSource source;
    bool answer;
  };
  const Case cases[] = {
      {"a local write", "Width", "5", Local, true},
      {"names ignore case", "wIDTH", "6", Local, true},
      {"a refused write answers false", "ReadOnlyCount", "4", Local, false},
      {"inherited to a plain property answers false", "Width", "9", Inherited, false},
      {"a property the element lacks", "Depth", "1", Local, false},
      {"an inherited value the element lacks flows to the children", "Depth", "1", Inherited, true},
      {"a dotted name no register carries", "Grid.Row", "3", Local, false},
      {"a dotted name goes to its register, not the class tables", "Canvas.Left", "3", Local, true},
      {"a qualified record answers to its short name", "LEFT", "4", Local, true},
      {"a binding text without bindings is not written", "Text", "{Binding Path=Name}", Local, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(element.SetValueFromString(c.property, Utf8String(c.text), c.source), c.answer);
  }
  EXPECT_EQ(element.width.Get(), 6.0f);
  EXPECT_EQ(element.left.Get(), 4.0f);
  EXPECT_EQ(element.readOnlyCount.Get(), 0);
  EXPECT_STREQ(element.text.Get().GetBuffer(), "");
}

TEST(DependencyObjectTest, BindingTextsGoToTheInstalledFactory) {
  struct Factory : Tovi::BindingExpressionFactory {
    bool CreateBinding(Tovi::DependencyObject&, const Tovi::DependencyProperty& property,
                       const Utf8String& expression) override {
      seen = std::string(property.name) + "=" + expression.GetBuffer();
      return true;
    }
    std::string seen;
  } factory;
  TestElement element;
  Tovi::ThreadContext::Get()->SetBindingFactory(&factory);
  EXPECT_TRUE(element.SetValueFromString("text", Utf8String("{Binding Path=Name}"), Local));
  Tovi::ThreadContext::Get()->SetBindingFactory(nullptr);
  EXPECT_EQ(factory.seen, "Text={Binding Path=Name}");
  EXPECT_STREQ(element.text.Get().GetBuffer(), "");
}

TEST(DependencyObjectTest, ADerivedPropertyHidesTheBasePropertyOfTheSameName) {
  WideElement element;
  const Tovi::DependencyProperty* property = nullptr;
  ASSERT_NE(element.FindProperty("WIDTH", property), nullptr);
  EXPECT_EQ(property, &WideElement::kWideWidthProperty);
  EXPECT_TRUE(element.SetValueFromString("Width", Utf8String("0x10"), Local));
  EXPECT_EQ(element.wideWidth.Get(), 16);
  EXPECT_EQ(element.width.Get(), Tovi::kAutoLength);
  EXPECT_EQ(element.GetPropertyTypeKind("Width"), Tovi::GetValueTypeKind("int"));
  EXPECT_EQ(element.GetPropertyTypeKind("FontSize"), Tovi::GetValueTypeKind("float"));
  EXPECT_EQ(element.GetPropertyTypeKind("Missing"), 255);
  EXPECT_NE(Tovi::GetValueTypeKind("int"), Tovi::GetValueTypeKind("float"));
  EXPECT_EQ(Tovi::GetValueTypeKind("NoSuchType"), Tovi::kUnknownValueTypeKind);
}

TEST(DependencyObjectTest, InheritingValuesFlowDownUntilALocalValueStopsThem) {
  TestElement root;
  TestElement child;
  TestElement grandchild;
  root.AddLogicalChild(child);
  child.AddLogicalChild(grandchild);

  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("20"), Local));
  EXPECT_EQ(child.fontSize.Get(), 20.0f);
  EXPECT_EQ(grandchild.fontSize.Get(), 20.0f);
  EXPECT_NE(child.fontSize.GetState() & Tovi::kStateInherited, 0);

  ASSERT_TRUE(child.SetValueFromString("FontSize", Utf8String("14"), Local));
  EXPECT_EQ(child.fontSize.GetState() & Tovi::kStateInherited, 0);
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("30"), Local));
  EXPECT_EQ(child.fontSize.Get(), 14.0f) << "an inherited write never replaces a local value";
  EXPECT_EQ(grandchild.fontSize.Get(), 14.0f) << "the local value flows on instead";

  // A property that only inherits-accepts (no push) is not pushed.
  ASSERT_TRUE(root.SetValueFromString("Width", Utf8String("100"), Local));
  EXPECT_EQ(child.width.Get(), Tovi::kAutoLength);

  // A new child takes the parent's inheriting values when it joins.
  TestElement late;
  root.AddLogicalChild(late);
  EXPECT_EQ(late.fontSize.Get(), 30.0f);
  EXPECT_EQ(late.changes["FontSize"], 1);
}

// An inheriting value passes objects without the property and reaches the
// ones below them that have it, at any depth and after a sibling without it.
TEST(DependencyObjectTest, InheritingValuesPassObjectsWithoutTheProperty) {
  TestElement root;
  Tovi::FrameworkElement bare;
  Tovi::FrameworkElement plain;
  Tovi::FrameworkElement deeper;
  TestElement reached;
  root.AddLogicalChild(bare);
  root.AddLogicalChild(plain);
  plain.AddLogicalChild(deeper);
  deeper.AddLogicalChild(reached);

  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("22"), Local));
  EXPECT_EQ(reached.fontSize.Get(), 22.0f);
  EXPECT_EQ(reached.changes["FontSize"], 1);
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("22"), Local));
  EXPECT_EQ(reached.changes["FontSize"], 1) << "an equal value tells nobody";
  deeper.RemoveLogicalChild(reached);
  ASSERT_TRUE(root.SetValueFromString("FontSize", Utf8String("24"), Local));
  EXPECT_EQ(reached.fontSize.Get(), 22.0f) << "a detached element hears nothing";
}

TEST(DependencyObjectTest, FlagOverridesReplaceTheRecordsFlagsForOneObject) {
  TestElement root;
  TestElement child;
  root.AddLogicalChild(child);
  root.SetPropertyFlagOverride(TestElement::kWidthProperty, Tovi::MetaInherits | Tovi::MetaInheritable);
  child.SetPropertyFlagOverride(TestElement::kWidthProperty, Tovi::MetaInheritable);
  EXPECT_EQ(child.width.Set(1.0f, Inherited), false) << "the slot's own state still refuses";
  ASSERT_TRUE(root.SetValueFromString("Width", Utf8String("50"), Local));
  EXPECT_EQ(child.width.Get(), Tovi::kAutoLength);
  Utf8String text;
  EXPECT_TRUE(child.GetValueAsString("Width", text, Tovi::kReadInherited) == false);
  EXPECT_TRUE(root.GetValueAsString("Width", text, Tovi::kReadInherited));
  EXPECT_EQ(root.GetPropertyFlagOverride(TestElement::kWidthProperty),
            Tovi::MetaInherits | Tovi::MetaInheritable);
  EXPECT_EQ(root.GetPropertyFlagOverride(TestElement::kTextProperty), 0u);
  root.RemovePropertyFlagOverrides();
  EXPECT_EQ(root.GetEffectiveFlags(TestElement::kWidthProperty), TestElement::kWidthProperty.flags);
}

// One object's overrides go, by its own call or with the object; its
// neighbours' (made before and after it) stay.
TEST(DependencyObjectTest, AnObjectsFlagOverridesLeaveWithoutTouchingOtherObjects) {
  struct Case {
    const char* name;
    bool destroyed;
  };
  const Case cases[] = {{"removed by the object", false}, {"removed with the object", true}};
  const Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = std::make_unique<TestElement>();
    auto middle = std::make_unique<TestElement>();
    auto after = std::make_unique<TestElement>();
    for (TestElement* element : {before.get(), middle.get(), after.get()}) {
      element->SetPropertyFlagOverride(TestElement::kWidthProperty, Tovi::MetaInheritable);
      element->SetPropertyFlagOverride(TestElement::kTextProperty, Tovi::MetaAffectsRender);
    }
    const Tovi::DependencyObject* gone = middle.get();
    if (c.destroyed) {
      middle.reset();
    } else {
      middle->RemovePropertyFlagOverrides();
    }
    EXPECT_EQ(context.FindFlagOverride(gone, &TestElement::kWidthProperty), nullptr);
    EXPECT_EQ(context.FindFlagOverride(gone, &TestElement::kTextProperty), nullptr);
    for (TestElement* element : {before.get(), after.get()}) {
      EXPECT_EQ(element->GetPropertyFlagOverride(TestElement::kWidthProperty), Tovi::MetaInheritable);
      EXPECT_EQ(element->GetPropertyFlagOverride(TestElement::kTextProperty), Tovi::MetaAffectsRender);
    }
  }
}

// '@' texts of objects not yet initialised wait for the next frame.
class ResourceReferenceTest : public ::testing::Test {
 protected:
  RecordingHost host;
};

TEST_F(ResourceReferenceTest, AReferenceOfAnUninitialisedObjectResolvesOnTheNextFrame) {
  host.answers["@size"] = "24";
  TestElement element;
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("@size"), Local));
  EXPECT_EQ(element.width.Get(), Tovi::kAutoLength) << "unchanged until the frame";
  EXPECT_NE(element.width.GetState() & Tovi::kStatePendingReference, 0);
  EXPECT_TRUE(host.calls.empty());

  EXPECT_TRUE(Tovi::DependencyObject::RunInitializeQueue());
  EXPECT_EQ(element.width.Get(), 24.0f);
  EXPECT_EQ(element.width.GetState() & Tovi::kStatePendingReference, 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"resolve @size Width"}));
  EXPECT_TRUE(element.IsInitialized());
  EXPECT_TRUE(Tovi::ThreadContext::Get()->GetChangeMap().empty());
}

TEST_F(ResourceReferenceTest, APlainWriteBeforeTheFrameCancelsTheReference) {
  host.answers["@size"] = "24";
  TestElement element;
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("@size"), Local));
  ASSERT_TRUE(element.SetValueFromString("Width", Utf8String("5"), Local));
  ASSERT_TRUE(element.text.SetFromText(Utf8String("@caption"), Local));
  ASSERT_TRUE(element.text.Set(Utf8String("typed"), Local));
  Tovi::DependencyObject::RunInitializeQueue();
  EXPECT_EQ(element.width.Get(), 5.0f);
  EXPECT_STREQ(element.text.Get().GetBuffer(), "typed");
  EXPECT_TRUE(host.calls.empty()) << "plain texts never reach the host";
}

TEST_F(ResourceReferenceTest, AHostThatKeepsTheReferenceEmptiesThePendingMap) {
  TestElement element;
  ASSERT_TRUE(element.SetValueFromString("Text", Utf8String("@later"), Local));
  Tovi::DependencyObject::RunInitializeQueue();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"resolve @later Text"}));
  EXPECT_TRUE(Tovi::ThreadContext::Get()->GetChangeMap().empty());

  // Initialised now: references go to the host at once, plain values cancel.
  host.answers["@now"] = "resolved";
  ASSERT_TRUE(element.SetValueFromString("Text", Utf8String("@now"), Local));
  EXPECT_STREQ(element.text.Get().GetBuffer(), "resolved");
  ASSERT_TRUE(element.SetValueFromString("Text", Utf8String("@later"), Local));
  ASSERT_TRUE(element.SetValueFromString("Text", Utf8String("plain"), Local));
  EXPECT_EQ(host.calls.back(), "cancel Text");
  EXPECT_STREQ(element.text.Get().GetBuffer(), "plain");
}

TEST_F(ResourceReferenceTest, TheStringTableSeamDrivesARealElement) {
  TestElement element;
  Tovi::StringTableControl& control = element;
  EXPECT_FALSE(control.IsReadyForText());
  Tovi::DependencyObject::RunInitializeQueue();
  EXPECT_TRUE(control.IsReadyForText());
  control.SetValueFromString(Utf8String("text"), Utf8String("Hello"));
  EXPECT_STREQ(element.text.Get().GetBuffer(), "Hello");
  EXPECT_EQ(element.changes["Text"], 1);
}

TEST_F(ResourceReferenceTest, DestroyingAnInitialisedObjectTellsTheHost) {
  {
    TestElement element;
    Tovi::DependencyObject::RunInitializeQueue();
  }
  EXPECT_EQ(host.calls, (std::vector<std::string>{"destroyed"}));
}

TEST(ObjectReferenceTest, AddressTextsNameOnlyRegisteredObjects) {
  TestElement element;
  Utf8String text;
  Tovi::FormatObjectReference(&element, text);
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), nullptr) << "not registered yet";
  Tovi::AddReference(&element);
  Tovi::AddReference(&element);
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), &element);
  EXPECT_EQ(Tovi::ObjectFromTextAs<Tovi::FrameworkElement>(text.GetBuffer()), &element);
  EXPECT_EQ(Tovi::ObjectFromTextAs<Tovi::Test::WindowDouble>(text.GetBuffer()), nullptr);

  char shifted[40];
  std::snprintf(shifted, sizeof shifted, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(&element) + 1);
  const char* const others[] = {"", "0x", "garbage", "0xffffffffffffffffffff", shifted};
  for (const char* other : others) {
    SCOPED_TRACE(other);
    EXPECT_EQ(Tovi::ObjectFromText(other), nullptr);
  }
  Tovi::ReleaseReference(&element);
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), &element);
  Tovi::ReleaseReference(&element);
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), nullptr);
  Tovi::FormatObjectReference(nullptr, text);
  EXPECT_STREQ(text.GetBuffer(), "");
}

TEST(ObjectReferenceTest, DestructionForgetsTheObjectsReferences) {
  Utf8String text;
  {
    TestElement element;
    Tovi::AddReference(&element);
    Tovi::FormatObjectReference(&element, text);
  }
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), nullptr);
}

TEST(DependencyObjectTest, NamesAreFoundByNameAddressAndPath) {
  TestElement root;
  TestElement panel;
  TestElement button;
  root.AddLogicalChild(panel);
  panel.AddLogicalChild(button);
  ASSERT_TRUE(panel.SetValueFromString("Name", Utf8String("Panel"), Local));
  ASSERT_TRUE(button.SetValueFromString("name", Utf8String("OK"), Local));
  EXPECT_EQ(root.FindName("OK", nullptr), &button);
  EXPECT_EQ(root.FindNameByPath("Panel:OK", false, nullptr), &button);
  EXPECT_EQ(root.FindNameByPath("OK:Panel", false, nullptr), nullptr);
  EXPECT_EQ(button.FindNameByPath("Panel", true, nullptr), &panel);
  EXPECT_EQ(button.FindNameByPath("", true, nullptr), nullptr);
  char address[40];
  std::snprintf(address, sizeof address, "_0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(&button));
  EXPECT_EQ(root.FindName(address, nullptr), &button);
  EXPECT_STREQ(button.GetName().GetBuffer(), "OK");
  EXPECT_EQ(TextOf(button, "Name"), "OK");
}

TEST(ThreadContextTest, InstallKeepsTheFirstContextAndMergeAddsCounts) {
  Tovi::ThreadContext& first = Tovi::ThreadContext::Install();
  EXPECT_EQ(&Tovi::ThreadContext::Install(std::make_unique<Tovi::ThreadContext>()), &first);
  TestElement element;
  Tovi::AddReference(&element);
  Tovi::ThreadContext worker;
  worker.AddReference(&element);
  worker.AddReference(&element);
  Tovi::MergeThreadContext(worker);
  EXPECT_EQ(first.GetReferenceCount(&element), 3u);
  EXPECT_EQ(worker.GetReferenceCount(&element), 0u);
}

}  // namespace

namespace {

// An element with a counted pointer to another element, owning what is
// written through it.
class Holder : public Tovi::FrameworkElement {
 public:
  static inline const Tovi::DependencyProperty kTargetProperty{"Target", 1, 0};
  static inline const Tovi::DependencyProperty* const kRecords[] = {&kTargetProperty};

  explicit Holder(Tovi::FrameworkElement* initial = nullptr) : target(*this, kTargetProperty, initial, true) {
    static const Tovi::DependencyPropertyInfo<Holder> table(kRecords, &Holder::Get, &Holder::Set);
    AddPropertyData(this, table);
  }
  bool Get(std::int32_t id, Utf8String& out) const {
    if (id != 1) {
      return false;
    }
    target.GetText(out);
    return true;
  }
  bool Set(std::int32_t id, const Utf8String& text, Tovi::ValueSource source) {
    return id == 1 && target.SetFromText(text, source);
  }
  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes;
    FrameworkElement::OnPropertyChanged(args);
  }

  Tovi::PropertyPointer<Tovi::FrameworkElement> target;
  int changes = 0;
};

TEST(PropertyPointerTest, TargetsAreCountedNamedByTextAndOwnedWhenWrittenThrough) {
  Tovi::FrameworkElement initial;
  Holder holder(&initial);
  Utf8String text;
  ASSERT_TRUE(holder.GetValueAsString("target", text));
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), &initial) << "the initial target is counted";

  EXPECT_TRUE(holder.target.Set(&initial, Local));
  EXPECT_EQ(holder.changes, 0) << "the same target changes nothing";

  auto* owned = new Tovi::FrameworkElement;
  ASSERT_TRUE(holder.target.Set(owned, Local));
  EXPECT_EQ(holder.changes, 1);
  EXPECT_EQ(Tovi::ObjectFromText(text.GetBuffer()), nullptr)
      << "the initial target was released, not deleted";

  // Written back by its text while it is registered; a stale text reads null.
  Utf8String ownedText;
  Tovi::FormatObjectReference(owned, ownedText);
  EXPECT_TRUE(holder.SetValueFromString("Target", ownedText, Local));
  EXPECT_EQ(holder.target.Get(), owned);
  ASSERT_TRUE(holder.SetValueFromString("Target", Utf8String(""), Local));
  EXPECT_EQ(holder.target.Get(), nullptr);
  EXPECT_EQ(holder.changes, 2) << "set to null it releases and notifies";
  EXPECT_EQ(Tovi::ObjectFromText(ownedText.GetBuffer()), nullptr) << "the owned target was deleted";
  EXPECT_TRUE(holder.SetValueFromString("Target", ownedText, Local));
  EXPECT_EQ(holder.target.Get(), nullptr);
}

}  // namespace

namespace {

TEST(PropertyValueTest, ArithmeticAndClearAreLocalWritesThatNotifyOnlyOnChange) {
  TestElement element;
  ASSERT_TRUE(element.fontSize.Add(3.0f));
  EXPECT_EQ(element.fontSize.Get(), 15.0f);
  EXPECT_EQ(element.fontSize.GetState() & Tovi::kStateInherited, 0) << "a local write";
  ASSERT_TRUE(element.fontSize.Subtract(0.0f));
  EXPECT_EQ(element.changes["FontSize"], 1) << "no change, no notification";
  EXPECT_FALSE(element.readOnlyCount.Add(1)) << "read-only refuses";
  ASSERT_TRUE(element.text.Set(Utf8String("x"), Local));
  ASSERT_TRUE(element.text.Clear());
  EXPECT_STREQ(element.text.Get().GetBuffer(), "");
  EXPECT_EQ(element.changes["Text"], 2);
}

class InitOrder : public Tovi::FrameworkElement {
 public:
  InitOrder(std::vector<int>& order, int id) : order_(order), id_(id) {}
  void OnInitialized() override { order_.push_back(id_); }

 private:
  std::vector<int>& order_;
  int id_;
};

TEST(DependencyObjectTest, InitialisedCallsRunFromTheBackAndSkipDestroyedObjects) {
  std::vector<int> order;
  InitOrder first(order, 1);
  auto* gone = new InitOrder(order, 2);
  InitOrder third(order, 3);
  delete gone;
  EXPECT_TRUE(Tovi::DependencyObject::RunInitializeQueue());
  EXPECT_FALSE(Tovi::DependencyObject::RunInitializeQueue());
  Tovi::DependencyObject::RunInitializedQueue();
  EXPECT_EQ(order, (std::vector<int>{3, 1}));
  EXPECT_TRUE(first.IsInitialized());
}

// Where an object is destroyed relative to the two initialisation queues:
// it leaves whichever still holds it, and the others are initialised once.
TEST(DependencyObjectTest, AnObjectLeavesTheInitialisationQueuesThatStillHoldIt) {
  enum class When { kBeforeBoth, kBetween, kAfterBoth, kAfterTheQueuesWereEmptied };
  struct Case {
    const char* name;
    When when;
    std::vector<int> initialised;  // the OnInitialized calls, in order
  };
  const Case cases[] = {
      {"before either queue ran", When::kBeforeBoth, {3, 1}},
      {"after the initialisation, before OnInitialized", When::kBetween, {3, 1}},
      {"after both", When::kAfterBoth, {3, 2, 1}},
      {"after the queues were emptied from outside", When::kAfterTheQueuesWereEmptied, {}},
  };
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tovi::DependencyObject::RunInitializeQueue();
    Tovi::DependencyObject::RunInitializedQueue();
    std::vector<int> order;
    auto first = std::make_unique<InitOrder>(order, 1);
    auto doomed = std::make_unique<InitOrder>(order, 2);
    auto last = std::make_unique<InitOrder>(order, 3);
    const auto holds = [&context](const void* object) {
      const auto& initialize = context.GetInitializeQueue();
      const auto& initialized = context.GetInitializedQueue();
      return std::count(initialize.begin(), initialize.end(), object) +
             std::count(initialized.begin(), initialized.end(), object);
    };
    if (c.when == When::kAfterTheQueuesWereEmptied) {
      context.GetInitializeQueue().clear();
      context.GetInitializedQueue().clear();
    }
    if (c.when == When::kBetween || c.when == When::kAfterBoth) {
      Tovi::DependencyObject::RunInitializeQueue();
    }
    if (c.when == When::kAfterBoth) {
      Tovi::DependencyObject::RunInitializedQueue();
    }
    const void* gone = doomed.get();
    doomed.reset();
    EXPECT_EQ(holds(gone), 0);
    Tovi::DependencyObject::RunInitializeQueue();
    Tovi::DependencyObject::RunInitializedQueue();
    EXPECT_EQ(order, c.initialised);
    EXPECT_EQ(holds(first.get()) + holds(last.get()), 0);
  }
}

// Objects destroyed oldest first while waiting leave both queues by their
// places, across the lists' compaction, while new ones keep joining: the
// survivors are told in reverse order of making, each once.
TEST(DependencyObjectTest, ManyObjectsDestroyedOldestFirstLeaveBothQueuesInOrder) {
  Tovi::DependencyObject::RunInitializeQueue();
  Tovi::DependencyObject::RunInitializedQueue();
  std::vector<int> order;
  std::vector<std::unique_ptr<InitOrder>> objects;
  constexpr int kFirstBatch = 300;
  constexpr int kSecondBatch = 200;
  for (int id = 0; id < kFirstBatch; ++id) {
    objects.push_back(std::make_unique<InitOrder>(order, id));
  }
  const auto dropUnlessKept = [&objects](int from, int to, int keepEvery) {
    for (int id = from; id < to; ++id) {
      if (id % keepEvery != 0) {
        objects[static_cast<std::size_t>(id)].reset();
      }
    }
  };
  dropUnlessKept(0, kFirstBatch - 50, 7);
  for (int id = kFirstBatch; id < kFirstBatch + kSecondBatch; ++id) {
    objects.push_back(std::make_unique<InitOrder>(order, id));
  }
  dropUnlessKept(kFirstBatch - 50, kFirstBatch + kSecondBatch / 2, 5);
  std::vector<int> expected;
  for (int id = kFirstBatch + kSecondBatch - 1; id >= 0; --id) {
    if (objects[static_cast<std::size_t>(id)] != nullptr) {
      expected.push_back(id);
    }
  }
  EXPECT_TRUE(Tovi::DependencyObject::RunInitializeQueue());
  Tovi::DependencyObject::RunInitializedQueue();
  EXPECT_EQ(order, expected);
  for (const auto& object : objects) {
    if (object != nullptr) {
      EXPECT_TRUE(object->IsInitialized());
    }
  }
  EXPECT_TRUE(Tovi::InstallThreadContext().GetInitializeQueue().empty());
  EXPECT_TRUE(Tovi::InstallThreadContext().GetInitializedQueue().empty());
}

}  // namespace
