// The pending command targets: records tied to their bindings, kept by a
// template lookup's end, resolved or dropped by a form's end, and handed
// over with a worker's state.

#include "Component/source/Tovi/Markup/PendingCommandTargets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "tests/Component/source/Tovi/Markup/InputMarkupTestSupport.h"

namespace Tovi::Markup::pending_command_targets_test {

using input_markup_support::Form;
using Yorb::Misc::Utf8String;

PendingCommandTargetList& Pending() {
  return MarkupThreadState::Get().GetPendingTargets();
}

// A form whose one binding waits for an element named "Later".
constexpr const char* kWaitingForLater =
    "<Panel Name=\"Host\"><Panel.InputBindings>"
    "<KeyBinding Key=\"A\" CommandTarget=\"{Binding ElementName=Later}\"/>"
    "</Panel.InputBindings></Panel>";

Input::KeyBinding* NewKeyBinding() {
  return new Input::KeyBinding(nullptr, new Input::KeyGesture('A', 0));
}

TEST(PendingCommandTargetsTest, AFormsEndDropsWhatItCannotResolve) {
  {
    Form form(kWaitingForLater);
    EXPECT_TRUE(Pending().IsEmpty());
    EXPECT_EQ(form.Binding("Host")->GetCommandTarget(), nullptr);
  }
  EXPECT_TRUE(Pending().IsEmpty());
}

TEST(PendingCommandTargetsTest, ATemplatesEndKeepsTheRecordForTheNextFormOfTheThread) {
  Form lookup(kWaitingForLater, /*keepUnresolved=*/true);
  ASSERT_EQ(Pending().Size(), 1U);
  EXPECT_STREQ(Pending().GetName(0).GetBuffer(), "Later");
  Input::InputBinding* binding = lookup.Binding("Host");
  {
    Form next("<Panel Name=\"Later\"/>");
    EXPECT_TRUE(Pending().IsEmpty());
    EXPECT_EQ(binding->GetCommandTarget(), next.Find("Later"));
    binding->SetCommandTarget(nullptr);
  }
}

// The record once held the address of the binding's target field: a
// binding destroyed while its record waited was written to by the next
// form's end.
TEST(PendingCommandTargetsTest, ARecordNeverOutlivesItsBinding) {
  {
    Form lookup(kWaitingForLater, /*keepUnresolved=*/true);
    ASSERT_EQ(Pending().Size(), 1U);
  }
  // The element and its collection are gone; the waiting record still
  // holds the binding, so the next form's end writes into a live one and
  // then lets it go.
  ASSERT_EQ(Pending().Size(), 1U);
  EXPECT_EQ(Pending().GetBinding(0).GetHolderCount(), 1U);
  {
    Form next("<Panel Name=\"Later\"/>");
    EXPECT_TRUE(Pending().IsEmpty());
  }

  // A binding destroyed outright takes its records with it.
  Input::InputBindingCollection collection;
  Input::KeyBinding* binding = NewKeyBinding();
  collection.AddOwned(binding);
  Pending().Add(Utf8String("First"), *binding);
  Pending().Add(Utf8String("Second"), *binding);
  ASSERT_EQ(Pending().Size(), 2U);
  delete binding;
  EXPECT_TRUE(Pending().IsEmpty());
  EXPECT_EQ(collection.Size(), 0U);
  {
    Form next("<Panel Name=\"First\"/>");
    EXPECT_TRUE(Pending().IsEmpty());
  }
}

TEST(PendingCommandTargetsTest, NamesTheTableLacksResolveAsPathsFromTheFirstElement) {
  Form form(
      "<Panel Name=\"Root\"><Panel Name=\"Host\"><Panel.InputBindings>"
      "<KeyBinding Key=\"A\" CommandTarget=\"{Binding ElementName=Outer:Inner}\"/>"
      "<KeyBinding Key=\"B\" CommandTarget=\"{Binding ElementName=Inner:Outer}\"/>"
      "</Panel.InputBindings></Panel><Panel Name=\"Outer\"><Panel Name=\"Inner\"/></Panel></Panel>");
  Input::InputBindingCollection* bindings = form.Bindings("Host");
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->Size(), 2U);
  EXPECT_EQ(bindings->At(0)->GetCommandTarget(), form.Find("Inner"));
  EXPECT_EQ(bindings->At(1)->GetCommandTarget(), nullptr);
}

TEST(PendingCommandTargetsTest, AWorkersRecordsMoveOverWithoutLettingTheBindingGo) {
  Input::InputBindingCollection collection;
  Input::KeyBinding* binding = NewKeyBinding();
  collection.AddOwned(binding);
  {
    MarkupThreadState ui;
    {
      MarkupThreadState worker;
      worker.GetPendingTargets().Add(Utf8String("Later"), *binding);
      EXPECT_EQ(binding->GetHolderCount(), 2U);
      ui.MergeFrom(worker);
      EXPECT_TRUE(worker.GetPendingTargets().IsEmpty());
    }
    ASSERT_EQ(ui.GetPendingTargets().Size(), 1U);
    EXPECT_EQ(&ui.GetPendingTargets().GetBinding(0), binding);
    EXPECT_EQ(binding->GetHolderCount(), 2U);
  }
  // The state's end let the binding go; the collection still owns it.
  EXPECT_EQ(binding->GetHolderCount(), 1U);
  EXPECT_EQ(collection.At(0), binding);
}

}  // namespace Tovi::Markup::pending_command_targets_test
