// The command registries' teardown, a command's gesture collection and the
// keyboard's entry to the thread's global input bindings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Input/CommandBinding.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/InputGestureCollection.h"
#include "Component/source/Tovi/Input/ProcessInputBindings.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"

namespace {

using Tovi::Input::CommandEventArgs;
using Tovi::Input::CommandParameter;
using Tovi::Input::RoutedCommand;
using Yorb::Misc::Utf8String;

TEST(RoutedCommandTeardownTest, ClearRegistriesDeletesOnlyCommandsMadeByName) {
  const std::size_t before = RoutedCommand::GetLiveCommands().size();
  RoutedCommand builtIn(Utf8String("Teardown.BuiltIn"));
  RoutedCommand* once = RoutedCommand::GetOrCreate(Utf8String("Teardown.Once"));
  RoutedCommand* twice = RoutedCommand::GetOrCreate(Utf8String("Teardown.Twice"));
  ASSERT_EQ(RoutedCommand::GetOrCreate(Utf8String("Teardown.Twice")), twice);
  ASSERT_EQ(RoutedCommand::GetOrCreate(Utf8String("Teardown.BuiltIn")), &builtIn);

  RoutedCommand::ClearRegistries();
  EXPECT_FALSE(RoutedCommand::IsAlive(once));
  EXPECT_FALSE(RoutedCommand::IsAlive(twice)) << "gone whatever its uses";
  EXPECT_EQ(RoutedCommand::Find(std::string_view("Teardown.Once")), nullptr);
  EXPECT_EQ(RoutedCommand::Find(std::string_view("Teardown.Twice")), nullptr);
  EXPECT_EQ(RoutedCommand::Find(std::string_view("Teardown.BuiltIn")), &builtIn);
  EXPECT_EQ(RoutedCommand::GetLiveCommands().size(), before + 1);
  // Releasing a name that went with the teardown changes nothing.
  RoutedCommand::Release(Utf8String("Teardown.Twice"));
  RoutedCommand::ClearRegistries();  // nothing left to delete
  EXPECT_EQ(RoutedCommand::Find(std::string_view("Teardown.BuiltIn")), &builtIn);
}

TEST(RoutedCommandNameTest, TheCommandsCategoryIsItsName) {
  RoutedCommand command(Utf8String("Category.Command"));
  const Tovi::Object& object = command;
  EXPECT_STREQ(object.GetCategoryName().GetBuffer(), "Category.Command");
  Tovi::Input::NullCommand none;
  EXPECT_STREQ(static_cast<const Tovi::Object&>(none).GetCategoryName().GetBuffer(),
               "ApplicationCommands.Null");
}

TEST(InputGestureCollectionTest, ACommandsGesturesLiveWhileACollectionOwnsThem) {
  int keeperCount = 0;
  auto* shared = new Tovi::Input::KeyGesture('S', 0);
  auto* own = new Tovi::Input::KeyGesture('T', 0);
  RoutedCommand keeper(Utf8String("Gestures.Keeper"));
  {
    RoutedCommand first(Utf8String("Gestures.First"));
    Tovi::Input::InputGestureCollection& gestures = first.GetInputGestures();
    EXPECT_TRUE(gestures.IsEmpty());
    EXPECT_FALSE(gestures.IsSingleItem()) << "a command has any number of gestures";
    gestures.AddOwned(shared);
    gestures.AddOwned(own);
    keeper.GetInputGestures().AddOwned(shared);
    EXPECT_EQ(gestures.Size(), 2u);
    keeperCount = static_cast<int>(keeper.GetInputGestures().Size());
  }
  // The address sanitizer reports the own gesture if it outlived its
  // command, and a use after free if the shared one went with it.
  EXPECT_EQ(keeperCount, 1);
  ASSERT_EQ(keeper.GetInputGestures().Size(), 1u);
  EXPECT_EQ(keeper.GetInputGestures().At(0), shared);
  EXPECT_NE(shared->GetFlags() & Tovi::SharedItem::kFlagOwned, 0) << "still whole";
}

// A global binding that notes what it was offered and answers as told.
class OfferedBinding final : public Tovi::Input::InputBindingTemplate<Tovi::Input::KeyGesture> {
 public:
  OfferedBinding(RoutedCommand& command, bool accepts)
      : InputBindingTemplate(&command, new Tovi::Input::KeyGesture('K', 0), {}, nullptr, kFlagGlobal),
        accepts_(accepts) {}

  bool TranslateGlobalInput(Tovi::InputElement* sender, Tovi::RoutedEventArgs& args,
                            CommandParameter& parameter) override {
    ++offers;
    seenSender = sender;
    seenArgs = &args;
    seenParameter = &parameter;
    return accepts_;
  }

  int offers = 0;
  Tovi::InputElement* seenSender = nullptr;
  Tovi::RoutedEventArgs* seenArgs = nullptr;
  CommandParameter* seenParameter = nullptr;

 private:
  bool accepts_;
};

TEST(ProcessInputBindingsTest, HandsItsArgumentsToTheGlobalBindingsUnchanged) {
  RoutedCommand command(Utf8String("Offered.Command"));
  Tovi::RoutedEventArgs args;
  CommandParameter parameter;
  auto* sender = reinterpret_cast<Tovi::InputElement*>(&args);  // compared only
  EXPECT_FALSE(Tovi::Input::ProcessInputBindings(sender, args, parameter)) << "no bindings";

  OfferedBinding refusing(command, false);
  EXPECT_FALSE(Tovi::Input::ProcessInputBindings(sender, args, parameter));
  EXPECT_EQ(refusing.offers, 1);
  EXPECT_EQ(refusing.seenSender, sender);
  EXPECT_EQ(refusing.seenArgs, &args);
  EXPECT_EQ(refusing.seenParameter, &parameter);

  OfferedBinding accepting(command, true);
  OfferedBinding after(command, true);
  EXPECT_TRUE(Tovi::Input::ProcessInputBindings(sender, args, parameter));
  EXPECT_EQ(refusing.offers, 2);
  EXPECT_EQ(accepting.offers, 1);
  EXPECT_EQ(after.offers, 0) << "the first binding that takes the event ends the offer";
}

// Counts the executed events that reach a binding and handles them.
struct ExecutedCounter {
  int calls = 0;
  void OnExecuted(Tovi::Object*, Tovi::ExecutedRoutedEventArgs& args) {
    ++calls;
    args.handled = 1;
  }
};

TEST(CommandBindingCollectionTest, RemovingABindingItDoesNotHoldChangesNothing) {
  Tovi::StartupList events;
  Tovi::RegisterApplicationRoutedEvents(events);
  Tovi::RegisterRoutedEvents(events);
  RoutedCommand save(Utf8String("Foreign.Save"));
  Tovi::InputElement element;
  Tovi::Input::CommandBindingCollection held(element);
  Tovi::Input::CommandBindingCollection other(element);
  auto* mine = new Tovi::Input::CommandBinding(&save);
  auto* foreign = new Tovi::Input::CommandBinding(&save);
  ExecutedCounter counter;
  foreign->Executed() += Tovi::MakeHandler(counter, &ExecutedCounter::OnExecuted);
  held.AddOwned(mine);
  other.AddOwned(foreign);

  held.RemoveItem(*foreign);
  EXPECT_EQ(held.Size(), 1u);
  EXPECT_TRUE(held.Contains(*mine));
  ASSERT_TRUE(other.Contains(*foreign)) << "the binding lives on in its own collection";
  Tovi::Input::ElementCommandTarget target(element);
  EXPECT_TRUE(save.Execute(CommandParameter{}, &target, nullptr)) << "and still answers on the element";
  EXPECT_EQ(counter.calls, 1);

  // Removing it from its own collection takes its forwarders off the element.
  other.RemoveItem(*foreign);
  EXPECT_FALSE(save.Execute(CommandParameter{}, &target, nullptr));
  EXPECT_EQ(counter.calls, 1);
}

}  // namespace
