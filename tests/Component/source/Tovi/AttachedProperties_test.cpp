#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/AttachedProperty.h"
#include "Component/source/Tovi/AttachedPropertyRegister.h"
#include "Component/source/Tovi/AttachedPropertyTable.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace {

using Tovi::Inherited;
using Tovi::Local;
using Yorb::Misc::Utf8String;

// An element that records the full names of the records its changes carry.
class RecordingElement : public Tovi::FrameworkElement {
 public:
  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    changes.emplace_back(args.property->name);
    FrameworkElement::OnPropertyChanged(args);
  }

  std::vector<std::string> changes;
};

std::string Read(const Tovi::DependencyObject& element, const char* name) {
  Utf8String out;
  if (!element.GetValueAsString(name, out)) {
    return "<refused>";
  }
  return out.GetBuffer();
}

Tovi::ThreadContext& Context() {
  return Tovi::InstallThreadContext();
}

bool Has(const Tovi::DependencyObject& element, const char* name) {
  return Context().HasAttachedValue(element, name);
}

std::size_t TotalHolders() {
  std::size_t total = 0;
  for (const auto& attached : Context().GetAttachedRegisters()) {
    total += attached->GetHolderCount();
  }
  return total;
}

TEST(AttachedPropertiesTest, CanvasLeftIsWrittenThroughItsRegisterAndReachesTheElement) {
  RecordingElement parent;
  RecordingElement child;
  parent.AddLogicalChild(child);
  EXPECT_FALSE(Has(child, "Canvas.Left"));

  ASSERT_TRUE(child.SetValueFromString("Canvas.Left", Utf8String("12"), Local));
  EXPECT_TRUE(Has(child, "Canvas.Left"));
  EXPECT_EQ(Read(child, "Canvas.Left"), "12.000000");
  ASSERT_EQ(child.changes, std::vector<std::string>{"Canvas.Left"}) << "the record carries the full name";
  EXPECT_TRUE(parent.IsArrangeQueued()) << "an attached position re-arranges the parent";
  EXPECT_TRUE(parent.changes.empty());

  const auto* holder =
      dynamic_cast<Tovi::AttachedPropertyFloat*>(Context().GetAttachedHolder(child, "Canvas.Left"));
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetValue(), 12.0f);
  EXPECT_EQ(holder->GetParent(), &child);
  EXPECT_EQ(&holder->GetTarget(), &child);
  EXPECT_EQ(holder->GetChildrenCount(), 0);
  EXPECT_EQ(holder->GetChild(0), nullptr);
  EXPECT_TRUE(holder->IsAttachedHolder());
  EXPECT_FALSE(child.IsAttachedHolder());

  EXPECT_TRUE(child.SetValueFromString("Canvas.Left", Utf8String("12"), Local))
      << "an equal value is accepted";
  EXPECT_EQ(child.changes.size(), 1U) << "but is no change and is not notified";
  EXPECT_FALSE(child.SetValueFromString("Canvas.Left", Utf8String("{Binding Path=X}"), Local))
      << "a binding text without bindings is not written";
  EXPECT_FALSE(child.SetValueFromString("Canvas.Left", Utf8String("5"), Tovi::Internal))
      << "by name, only local writes are taken";
  EXPECT_EQ(Read(child, "Canvas.Left"), "12.000000");
  EXPECT_EQ(Context().GetAttachedHolder(child, "Canvas.Left"), holder) << "one holder per element";
  EXPECT_EQ(child.GetPropertyTypeKind("Canvas.Left"), Tovi::GetValueTypeKind("float"));
}

TEST(AttachedPropertiesTest, ReadingCreatesAHolderWithTheDefault) {
  Tovi::FrameworkElement element;
  EXPECT_FALSE(Has(element, "IntData.Value2"));
  EXPECT_EQ(Read(element, "IntData.Value2"), "0");
  EXPECT_TRUE(Has(element, "IntData.Value2"));
  EXPECT_FALSE(Has(element, "IntData.Value1")) << "only the read property gets a holder";

  const Tovi::DependencyProperty* record = nullptr;
  const Tovi::DependencyPropertyInfoBase* table = element.FindProperty("IntData.Value3", record);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(record, &Tovi::GetAttachedPropertyRecord(Tovi::AttachedPropertyId::IntDataValue3));
  EXPECT_TRUE(Has(element, "IntData.Value3")) << "finding the record creates the holder too";
  // The holder's table writes the holder whichever object it is handed.
  EXPECT_TRUE(table->SetValueFromString(element, record->id, Utf8String("-4"), Local));
  EXPECT_EQ(Read(element, "IntData.Value3"), "-4");
}

// Names, value kinds, defaults and flags of the toolkit's attached
// properties, in registration order.
TEST(AttachedPropertiesTest, TheThirtyRegistersMatchTheirTable) {
  struct Row {
    const char* name;
    const char* valueType;
    const char* defaultText;
    std::uint32_t flags;
  };
  const Row rows[] = {
      {"IntData.Value0", "int", "0", 0},
      {"IntData.Value1", "int", "0", 0},
      {"IntData.Value2", "int", "0", 0},
      {"IntData.Value3", "int", "0", 0},
      {"StringData.Value0", "Utf8String", "", 0},
      {"StringData.Value1", "Utf8String", "", 0},
      {"StringData.Value2", "Utf8String", "", 0},
      {"StringData.Value3", "Utf8String", "", 0},
      {"ToviDesignData.StringValue0", "Utf8String", "", 0},
      {"ToviDesignData.StringValue1", "Utf8String", "", 0},
      {"ToviDesignData.StringValue2", "Utf8String", "", 0},
      {"ToviDesignData.StringValue3", "Utf8String", "", 0},
      {"FloatData.Value0", "float", "0.000000", 0},
      {"FloatData.Value1", "float", "0.000000", 0},
      {"FloatData.Value2", "float", "0.000000", 0},
      {"FloatData.Value3", "float", "0.000000", 0},
      {"RenderTransform.ScaleX", "float", "1.000000", 0},
      {"RenderTransform.ScaleY", "float", "1.000000", 0},
      {"RenderTransform.AngleZ", "float", "0.000000", 0},
      {"Canvas.Left", "float", "0.000000", Tovi::MetaAttachedPosition},
      {"Canvas.Top", "float", "0.000000", Tovi::MetaAttachedPosition},
      {"Canvas.Right", "float", "0.000000", Tovi::MetaAttachedPosition},
      {"Canvas.Bottom", "float", "0.000000", Tovi::MetaAttachedPosition},
      {"UIElement.Execute", "Utf8String", "", 0},
      {"KeyboardNavigation.DirectionalNavigation", "Enum", "Continue", 0},
      {"FocusManager.IsFocusScope", "bool", "False", 0},
      {"InputMethod.IsInputMethodEnabled", "bool", "False", 0},
      {"InputMethod.ToviInputMethodStatus", "int", "0", 0},
      {"Storyboard.TargetName", "Utf8String", "", 0},
      {"Storyboard.TargetProperty", "Utf8String", "", 0},
  };
  static_assert(std::size(rows) == Tovi::kAttachedPropertyCount);
  const auto& registers = Context().GetAttachedRegisters();
  ASSERT_EQ(registers.size(), std::size(rows));
  Tovi::FrameworkElement element;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    const Tovi::AttachedPropertyRegisterBase& attached = *registers[i];
    EXPECT_STREQ(attached.GetFullName(), row.name);
    EXPECT_EQ(Context().FindAttachedRegister(row.name), &attached) << "entered in the name map";
    const Tovi::DependencyProperty& record = attached.GetRecord();
    EXPECT_EQ(&record, &Tovi::GetAttachedPropertyRecord(static_cast<Tovi::AttachedPropertyId>(i)));
    EXPECT_EQ(record.flags, row.flags);
    EXPECT_EQ(record.id, 0);
    EXPECT_EQ(Read(element, row.name), row.defaultText);
    const char* valueType = record.valueTypeName.load();
    ASSERT_NE(valueType, nullptr);
    EXPECT_STREQ(valueType, row.valueType);
  }
}

TEST(AttachedPropertiesTest, RefusedAndUnknownNamesLeaveNoHolder) {
  Tovi::FrameworkElement element;
  struct Case {
    const char* name;
    const char* property;
    Tovi::ValueSource source;
  };
  const Case writes[] = {
      {"an inherited write", "Canvas.Left", Inherited},
      {"a full name in another letter case", "canvas.left", Local},
      {"an owner in another letter case", "CANVAS.Left", Local},
      {"a name no register carries", "Grid.Row", Local},
      {"a short name alone is no attached name", ".Left", Local},
  };
  const std::size_t before = TotalHolders();
  for (const Case& c : writes) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(element.SetValueFromString(c.property, Utf8String("5"), c.source));
    EXPECT_FALSE(Has(element, c.property));
  }
  EXPECT_EQ(Context().GetAttachedHolder(element, "canvas.left"), nullptr);
  EXPECT_EQ(Context().GetAttachedHolder(element, "Grid.Row"), nullptr);
  const Tovi::DependencyProperty* record =
      &Tovi::GetAttachedPropertyRecord(Tovi::AttachedPropertyId::CanvasLeft);
  EXPECT_EQ(element.FindProperty("Grid.Row", record), nullptr);
  EXPECT_EQ(record, nullptr);
  Utf8String out;
  EXPECT_FALSE(element.GetValueAsString("IntData.Value0", out, Tovi::kReadInherited))
      << "attached values are never inherited";
  EXPECT_FALSE(Context().GetAttachedValueAsString(element, "IntData.Value0", out, Tovi::kReadInherited));
  EXPECT_FALSE(Has(element, "IntData.Value0"));
  EXPECT_EQ(TotalHolders(), before);
  EXPECT_FALSE(Has(element, "Canvas.Left"));
}

TEST(AttachedPropertiesTest, TheShortNameInsideTheHolderIgnoresCase) {
  RecordingElement element;
  Tovi::AttachedPropertyBase* holder = Context().GetAttachedHolder(element, "StringData.Value1");
  ASSERT_NE(holder, nullptr);
  struct Case {
    const char* name;
    const char* property;
    const char* text;
  };
  const Case cases[] = {
      {"as declared", "Value1", "a"},
      {"upper case", "VALUE1", "b"},
      {"lower case", "value1", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(holder->SetValueFromString(c.property, Utf8String(c.text), Local));
    EXPECT_EQ(Read(element, "StringData.Value1"), c.text);
  }
  EXPECT_EQ(element.changes.size(), std::size(cases)) << "each change reaches the element";
  EXPECT_TRUE(Context().SetAttachedValueFromString(element, "KeyboardNavigation.DirectionalNavigation",
                                                   Utf8String("cYCLE"), Local));
  EXPECT_EQ(Read(element, "KeyboardNavigation.DirectionalNavigation"), "Cycle");
  EXPECT_TRUE(
      element.SetValueFromString("KeyboardNavigation.DirectionalNavigation", Utf8String("Other"), Local));
  EXPECT_EQ(Read(element, "KeyboardNavigation.DirectionalNavigation"), "Continue");
}

TEST(AttachedPropertiesTest, TransformAndExecuteChangesReachTheElement) {
  Tovi::FrameworkElement element;
  EXPECT_EQ(element.GetOwnScaleTransform(), nullptr) << "the own transforms come with their first use";
  struct Case {
    const char* name;
    const char* property;
    const char* text;
    float scaleX;
    float scaleY;
    float angleZ;
  };
  const Case cases[] = {
      {"horizontal scale", "RenderTransform.ScaleX", "2.5", 2.5f, 1.0f, 0.0f},
      {"vertical scale", "RenderTransform.ScaleY", "0.5", 2.5f, 0.5f, 0.0f},
      {"rotation", "RenderTransform.AngleZ", "90", 2.5f, 0.5f, 90.0f},
      {"another register leaves the transform", "FloatData.Value0", "7", 2.5f, 0.5f, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(element.SetValueFromString(c.property, Utf8String(c.text), Local));
    EXPECT_EQ(element.EnsureScaleTransform().GetScaleX(), c.scaleX);
    EXPECT_EQ(element.EnsureScaleTransform().GetScaleY(), c.scaleY);
    EXPECT_EQ(element.EnsureRotateTransform().GetAngleZ(), c.angleZ);
  }

  EXPECT_STREQ(element.GetLastCommandRequest().GetBuffer(), "");
  ASSERT_TRUE(element.SetValueFromString("UIElement.Execute", Utf8String("Close"), Local));
  EXPECT_STREQ(element.GetLastCommandRequest().GetBuffer(), "ApplicationCommands.Close");
  ASSERT_TRUE(element.SetValueFromString("UIElement.Execute", Utf8String(""), Local));
  EXPECT_STREQ(element.GetLastCommandRequest().GetBuffer(), "ApplicationCommands.Close")
      << "an empty value names no command";
}

TEST(FocusManagerTest, ScopesRememberTheirFocusedElement) {
  Tovi::FrameworkElement root;
  Tovi::FrameworkElement scope;
  Tovi::FrameworkElement leaf;
  root.AddLogicalChild(scope);
  scope.AddLogicalChild(leaf);
  using Tovi::FocusManager;

  EXPECT_FALSE(FocusManager::IsFocusScope(&scope));
  EXPECT_EQ(FocusManager::FindFocusScope(&leaf), nullptr);
  FocusManager::SetFocusedElement(&scope, &leaf);
  EXPECT_EQ(FocusManager::GetFocusedElement(&scope), nullptr) << "an absent scope remembers nothing";

  FocusManager::SetIsFocusScope(&scope, true);
  EXPECT_TRUE(FocusManager::IsFocusScope(&scope));
  EXPECT_EQ(FocusManager::GetFocusedElement(&scope), nullptr) << "a new scope has no focused element";
  FocusManager::SetFocusedElement(&scope, &leaf);
  FocusManager::SetIsFocusScope(&scope, true);
  EXPECT_EQ(FocusManager::GetFocusedElement(&scope), &leaf) << "a second registration keeps the first";

  struct Case {
    const char* name;
    const Tovi::DependencyObject* from;
    const Tovi::DependencyObject* scope;
  };
  FocusManager::SetIsFocusScope(&root, true);
  const Case finds[] = {
      {"a leaf finds its nearest scope", &leaf, &scope},
      {"a scope starts from its parent", &scope, &root},
      {"the root has no parent", &root, nullptr},
      {"no element", nullptr, nullptr},
  };
  for (const Case& c : finds) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FocusManager::FindFocusScope(c.from), c.scope);
  }

  FocusManager::SetIsFocusScope(&root, false);
  FocusManager::SetIsFocusScope(&root, false);
  EXPECT_FALSE(FocusManager::IsFocusScope(&root));
  EXPECT_EQ(FocusManager::FindFocusScope(&scope), nullptr);
  FocusManager::SetIsFocusScope(&scope, false);
}

TEST(FocusManagerTest, TheAttachedFlagEntersAndRemovesTheScope) {
  Tovi::FrameworkElement element;
  ASSERT_TRUE(element.SetValueFromString("FocusManager.IsFocusScope", Utf8String("True"), Local));
  EXPECT_TRUE(Tovi::FocusManager::IsFocusScope(&element));
  ASSERT_TRUE(element.SetValueFromString("FocusManager.IsFocusScope", Utf8String("False"), Local));
  EXPECT_FALSE(Tovi::FocusManager::IsFocusScope(&element));
  Tovi::FocusManager::SetIsFocusScope(&element, true);
  EXPECT_TRUE(element.SetValueFromString("FocusManager.IsFocusScope", Utf8String("False"), Local));
  EXPECT_TRUE(Tovi::FocusManager::IsFocusScope(&element))
      << "an equal value is no change and reaches nothing";
  Tovi::FocusManager::SetIsFocusScope(&element, false);
}

TEST(FocusManagerTest, ADestroyedElementLeavesTheRegistry) {
  Tovi::FrameworkElement scope;
  Tovi::FocusScopeRegistry& registry = Tovi::FocusScopeRegistry::Get();
  const std::size_t before = registry.GetScopeCount();
  {
    auto focused = std::make_unique<Tovi::FrameworkElement>();
    auto inner = std::make_unique<Tovi::FrameworkElement>();
    scope.AddLogicalChild(*focused);
    Tovi::FocusManager::SetIsFocusScope(&scope, true);
    Tovi::FocusManager::SetIsFocusScope(inner.get(), true);
    Tovi::FocusManager::SetFocusedElement(&scope, focused.get());
    EXPECT_EQ(registry.GetScopeCount(), before + 2);
    inner.reset();
    focused.reset();
  }
  EXPECT_EQ(registry.GetScopeCount(), before + 1) << "the destroyed scope left";
  EXPECT_EQ(Tovi::FocusManager::GetFocusedElement(&scope), nullptr)
      << "the scope forgot the destroyed element";
  Tovi::FocusManager::SetIsFocusScope(&scope, false);
}

TEST(AttachedPropertiesTest, DestroyingAnElementReleasesAllItsHolders) {
  Tovi::FrameworkElement other;
  ASSERT_TRUE(other.SetValueFromString("Canvas.Top", Utf8String("1"), Local));
  const std::size_t before = TotalHolders();
  const std::size_t scopesBefore = Tovi::FocusScopeRegistry::Get().GetScopeCount();
  {
    Tovi::FrameworkElement element;
    for (const auto& attached : Context().GetAttachedRegisters()) {
      Read(element, attached->GetFullName());
    }
    ASSERT_TRUE(element.SetValueFromString("FocusManager.IsFocusScope", Utf8String("True"), Local));
    // A holder's own attached value goes with the holder.
    ASSERT_TRUE(Context()
                    .GetAttachedHolder(element, "Canvas.Left")
                    ->SetValueFromString("Canvas.Left", Utf8String("2"), Local));
    EXPECT_EQ(TotalHolders(), before + Tovi::kAttachedPropertyCount + 1);
    EXPECT_EQ(Tovi::FocusScopeRegistry::Get().GetScopeCount(), scopesBefore + 1);
  }
  EXPECT_EQ(TotalHolders(), before);
  for (const auto& attached : Context().GetAttachedRegisters()) {
    SCOPED_TRACE(attached->GetFullName());
    EXPECT_EQ(attached->GetHolderCount(), attached->FindHolder(other) != nullptr ? 1U : 0U);
  }
  EXPECT_EQ(Tovi::FocusScopeRegistry::Get().GetScopeCount(), scopesBefore);
  EXPECT_EQ(Read(other, "Canvas.Top"), "1.000000") << "another element keeps its values";
}

// An element is marked when a register makes its first holder, and only a
// marked one asks the registers when it goes: a holder of a register
// entered from outside, made by a read, still goes with its element.
TEST(AttachedPropertiesTest, AHolderMarksItsElementAndGoesWithIt) {
  static const Tovi::DependencyProperty kRecord{"Sample.Mark", 0, 0};
  static const Tovi::DependencyProperty* const kRecords[] = {&kRecord};
  Tovi::AttachedPropertyRegister<Tovi::AttachedPropertyInt, std::int32_t> sample(kRecords, 4);
  ASSERT_TRUE(Context().RegisterAttachedProperty(sample));
  {
    Tovi::FrameworkElement plain;
    Tovi::FrameworkElement marked;
    EXPECT_FALSE(marked.HasAttachedValues());
    EXPECT_EQ(Read(marked, "Sample.Mark"), "4");
    EXPECT_TRUE(marked.HasAttachedValues());
    EXPECT_FALSE(plain.HasAttachedValues()) << "a read of an unknown name or none marks nothing";
    EXPECT_EQ(sample.GetHolderCount(), 1U);
  }
  EXPECT_EQ(sample.GetHolderCount(), 0U);
  Context().UnregisterAttachedProperty(sample);
}

TEST(AttachedPropertiesTest, UnregisteringARegisterDestroysItsHolders) {
  static const Tovi::DependencyProperty kRecord{"Sample.Count", 0, 0};
  static const Tovi::DependencyProperty* const kRecords[] = {&kRecord};
  Tovi::AttachedPropertyRegister<Tovi::AttachedPropertyInt, std::int32_t> sample(kRecords, 3);
  ASSERT_TRUE(Context().RegisterAttachedProperty(sample));
  {
    Tovi::FrameworkElement element;
    EXPECT_EQ(Read(element, "Sample.Count"), "3") << "the register's default";
    Context().UnregisterAttachedProperty(sample);
    EXPECT_EQ(sample.GetHolderCount(), 0U);
    EXPECT_EQ(Read(element, "Sample.Count"), "<refused>");
  }
}

TEST(AttachedPropertiesTest, AMergedWorkerContextHandsItsHoldersOver) {
  Tovi::ThreadContext& own = Context();
  Tovi::ThreadContext worker;
  RecordingElement element;
  const auto left = static_cast<std::size_t>(Tovi::AttachedPropertyId::CanvasLeft);
  const auto name = static_cast<std::size_t>(Tovi::AttachedPropertyId::StoryboardTargetName);
  ASSERT_TRUE(worker.GetAttachedRegisters()[left]->GetHolder(element).SetValueFromString(
      "Left", Utf8String("7"), Local));
  ASSERT_TRUE(worker.GetAttachedRegisters()[name]->GetHolder(element).SetValueFromString(
      "TargetName", Utf8String("x"), Local));
  EXPECT_FALSE(own.HasAttachedValue(element, "Canvas.Left"));

  Tovi::MergeThreadContext(worker);
  EXPECT_EQ(worker.GetAttachedRegisters()[left]->GetHolderCount(), 0U)
      << "the worker's register is left empty";
  EXPECT_TRUE(own.HasAttachedValue(element, "Canvas.Left"));
  EXPECT_EQ(Read(element, "Canvas.Left"), "7.000000");
  EXPECT_EQ(Read(element, "Storyboard.TargetName"), "x");
  element.changes.clear();
  ASSERT_TRUE(element.SetValueFromString("Canvas.Left", Utf8String("8"), Local));
  EXPECT_EQ(element.changes, std::vector<std::string>{"Canvas.Left"}) << "the moved holder still forwards";
}

// A worker thread builds an element in its own context; the main thread
// merges that context while the worker waits, then the worker ends (its
// emptied context goes with it).
TEST(AttachedPropertiesTest, AnElementBuiltOnAWorkerIsAnsweredByTheMainRegisters) {
  constexpr auto kPatience = std::chrono::seconds(30);
  Tovi::ThreadContext& own = Context();
  std::mutex mutex;
  std::condition_variable signal;
  Tovi::ThreadContext* workerContext = nullptr;
  std::unique_ptr<RecordingElement> built;
  bool merged = false;
  std::thread worker([&] {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    auto element = std::make_unique<RecordingElement>();
    element->SetValueFromString("Canvas.Left", Utf8String("5"), Local);
    element->SetValueFromString("StringData.Value3", Utf8String("w"), Local);
    std::unique_lock lock(mutex);
    built = std::move(element);
    workerContext = &context;
    signal.notify_all();
    signal.wait_for(lock, kPatience, [&] { return merged; });
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(signal.wait_for(lock, kPatience, [&] { return workerContext != nullptr; }));
    EXPECT_FALSE(own.HasAttachedValue(*built, "Canvas.Left"));
    Tovi::MergeThreadContext(*workerContext);
    merged = true;
    signal.notify_all();
  }
  worker.join();
  const auto& queue = own.GetInitializedQueue();
  EXPECT_NE(std::find(queue.begin(), queue.end(), built.get()), queue.end())
      << "the element joined the lists";
  EXPECT_TRUE(own.HasAttachedValue(*built, "Canvas.Left"));
  EXPECT_EQ(Read(*built, "Canvas.Left"), "5.000000");
  EXPECT_EQ(Read(*built, "StringData.Value3"), "w");
  const std::size_t before = TotalHolders();
  built.reset();
  EXPECT_EQ(TotalHolders(), before - 2) << "the main registers release the worker's holders";
}

TEST(AttachedPropertiesTest, AMergeKeepsAnElementsExistingHolder) {
  Tovi::ThreadContext worker;
  Tovi::FrameworkElement element;
  ASSERT_TRUE(element.SetValueFromString("IntData.Value0", Utf8String("1"), Local));
  const auto id = static_cast<std::size_t>(Tovi::AttachedPropertyId::IntDataValue0);
  ASSERT_TRUE(worker.GetAttachedRegisters()[id]->GetHolder(element).SetValueFromString(
      "Value0", Utf8String("2"), Local));
  Tovi::MergeThreadContext(worker);
  EXPECT_EQ(Read(element, "IntData.Value0"), "1");
  EXPECT_EQ(worker.GetAttachedRegisters()[id]->GetHolderCount(), 0U);
}

TEST(AttachedPropertiesTest, DestroyingTheContextDestroysTheHolders) {
  auto element = std::make_unique<Tovi::FrameworkElement>();
  ASSERT_TRUE(element->SetValueFromString("Canvas.Left", Utf8String("3"), Local));
  Tovi::DestroyThreadContext();
  EXPECT_EQ(Tovi::GetThreadContext(), nullptr);
  element.reset();  // finds no context and no holder left to release
  Tovi::FrameworkElement fresh;
  EXPECT_EQ(Read(fresh, "Canvas.Left"), "0.000000") << "a new context has its registers again";
}

}  // namespace
