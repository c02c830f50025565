// Character gestures and their bindings, and an element's own input
// bindings reached from its class handlers when input is routed to it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Input/CommandBinding.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "PadInputTestSupport.h"

namespace Tovi::Input::ElementInputBindingsTest {

using Tovi::InputElement;
using Tovi::RoutedEventId;
using Tovi::Input::CharGesture;
using Tovi::Input::CommandParameter;
using Tovi::Input::InputBindingCollection;
using Tovi::Input::InputBindingTemplate;
using Tovi::Input::KeyBinding;
using Tovi::Input::KeyEventArgs;
using Tovi::Input::KeyGesture;
using Tovi::Input::RoutedCommand;
using Tovi::Input::TextInputEventArgs;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kAlt = 1;
constexpr std::uint32_t kControl = 8;
constexpr std::uint32_t kShift = 4;
constexpr std::int32_t kKeyS = 'S';

class ModifierKeyboard final : public Tovi::Input::KeyboardDevice {
 public:
  bool IsKeyDown(std::int32_t) const override { return false; }
  std::uint32_t GetModifierBit1() const override { return modifiers & kAlt; }
  std::uint32_t GetModifierBit8() const override { return modifiers & kControl; }
  std::uint32_t GetModifierBit4() const override { return modifiers & kShift; }
  Utf8String GetText() const override { return {}; }

  std::uint32_t modifiers = 0;
};

const Tovi::RoutedEvent* Event(RoutedEventId id) {
  return Tovi::RoutedEvents::Get(id);
}

TextInputEventArgs Text(const std::string& bytes) {
  return TextInputEventArgs(Event(RoutedEventId::TextInput),
                            Utf8String(bytes.data(), static_cast<int>(bytes.size())));
}

// Records the commands executed on the elements below it.
class ExecutedLog {
 public:
  void OnExecuted(Tovi::Object*, Tovi::ExecutedRoutedEventArgs& args) {
    const RoutedCommand* command = Tovi::Input::FindRoutedCommand(args);
    executed.push_back(command != nullptr ? std::string(command->GetNameView()) : std::string("?"));
    args.handled = 1;
  }

  std::vector<std::string> executed;
};

class ElementInputBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::InstallInputBindingTranslation();
    window_.AddInputChild(&field_);
    auto* binding = new Tovi::Input::CommandBinding(&save_);
    binding->Executed() += Tovi::MakeHandler(log_, &ExecutedLog::OnExecuted);
    commandBindings_.AddOwned(binding);
    auto* typed = new Tovi::Input::CommandBinding(&type_);
    typed->Executed() += Tovi::MakeHandler(log_, &ExecutedLog::OnExecuted);
    commandBindings_.AddOwned(typed);
  }

  Tovi::StartupList events_;
  ModifierKeyboard keyboard_;
  RoutedCommand save_{Utf8String("EditorCommands.Save")};
  RoutedCommand type_{Utf8String("EditorCommands.TypeA")};
  InputElement window_;
  InputElement field_;
  ExecutedLog log_;
  Tovi::Input::CommandBindingCollection commandBindings_{window_};
};

struct CharCase {
  const char* name;
  const char* characters;
  std::string typed;
  std::uint32_t heldModifiers;
  bool matches;
};

TEST_F(ElementInputBindingsTest, ACharGestureMatchesItsCharactersByteForByteWhateverTheModifiers) {
  const CharCase cases[] = {
      {"the same letter", "a", "a", 0, true},
      {"another letter case", "a", "A", 0, false},
      {"a blank", " ", " ", 0, true},
      {"a carriage return", "\r", "\r", 0, true},
      {"several characters", "ab", "ab", 0, true},
      {"a prefix of the text", "a", "ab", 0, false},
      {"more than the text", "ab", "a", 0, false},
      {"a multi-byte character", "\xc3\xa9", "\xc3\xa9", 0, true},
      {"another multi-byte character", "\xc3\xa9", "\xc3\xa8", 0, false},
      {"an empty text", "a", "", 0, false},
      {"shift held: the text decides", "A", "A", kShift, true},
      {"control and alt held: the text decides", "a", "a", kControl | kAlt, true},
      {"a gesture without characters", "", "", 0, false},
  };
  for (const CharCase& c : cases) {
    keyboard_.modifiers = c.heldModifiers;
    CharGesture gesture{Utf8String(c.characters)};
    TextInputEventArgs args = Text(c.typed);
    CommandParameter parameter;
    parameter.value4 = 7;
    EXPECT_EQ(gesture.MatchesText(&field_, parameter, args), c.matches) << c.name;
    EXPECT_EQ(parameter.value4, 7) << c.name << ": a character gesture fills nothing";
  }
  // Text arguments without characters (the core's bare kind) never match.
  CharGesture gesture{Utf8String("a")};
  Tovi::TextCompositionEventArgs bare(Event(RoutedEventId::TextInput));
  CommandParameter parameter;
  EXPECT_FALSE(gesture.MatchesText(&field_, parameter, bare));
}

TEST_F(ElementInputBindingsTest, ACharBindingTakesItsTextAndRunsItsCommand) {
  InputBindingCollection bindings;
  bindings.AddOwned(new InputBindingTemplate<CharGesture>(&type_, new CharGesture(Utf8String("a"))));

  TextInputEventArgs other = Text("b");
  EXPECT_FALSE(bindings.TranslateText(field_, other));
  EXPECT_FALSE(other.IsHandled());
  TextInputEventArgs empty = Text("");
  EXPECT_FALSE(bindings.TranslateText(field_, empty));
  EXPECT_TRUE(log_.executed.empty());

  TextInputEventArgs typed = Text("a");
  EXPECT_TRUE(bindings.TranslateText(field_, typed));
  EXPECT_TRUE(typed.IsHandled()) << "the gesture consumed the text";
  EXPECT_EQ(log_.executed, std::vector<std::string>{"EditorCommands.TypeA"});
}

TEST_F(ElementInputBindingsTest, AKeyBindingOnAnElementFiresWhenTheKeyIsRoutedToIt) {
  Tovi::Input::GetInputBindings(field_).AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, kControl)));

  KeyEventArgs plain(Event(RoutedEventId::KeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
  InputElement::RaiseEvent(plain, &field_);
  EXPECT_TRUE(log_.executed.empty()) << "control is not held";
  EXPECT_FALSE(plain.IsHandled());

  keyboard_.modifiers = kControl;
  KeyEventArgs withControl(Event(RoutedEventId::KeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
  InputElement::RaiseEvent(withControl, &field_);
  EXPECT_EQ(log_.executed, std::vector<std::string>{"EditorCommands.Save"});
  EXPECT_TRUE(withControl.IsHandled());

  // The preview is not a binding's event: only KeyDown and KeyUp are.
  KeyEventArgs preview(Event(RoutedEventId::PreviewKeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
  InputElement::RaiseEvent(preview, &field_);
  EXPECT_EQ(log_.executed.size(), 1u);
}

TEST_F(ElementInputBindingsTest, TheWindowsBindingsSeeKeysItsChildrenLeft) {
  Tovi::Input::GetInputBindings(window_).AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
  KeyEventArgs key(Event(RoutedEventId::KeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
  InputElement::RaiseEvent(key, &field_);
  EXPECT_EQ(log_.executed, std::vector<std::string>{"EditorCommands.Save"})
      << "the key bubbled to the window";
}

TEST_F(ElementInputBindingsTest, ACharBindingOnAnElementFiresForRoutedTextInput) {
  Tovi::Input::GetInputBindings(field_).AddOwned(
      new InputBindingTemplate<CharGesture>(&type_, new CharGesture(Utf8String("a"))));
  TextInputEventArgs typed = Text("a");
  InputElement::RaiseEvent(typed, &field_);
  EXPECT_EQ(log_.executed, std::vector<std::string>{"EditorCommands.TypeA"});
}

TEST_F(ElementInputBindingsTest, APadBindingOnAnElementConsumesItsButtonsWhenThePadChangeIsRouted) {
  Tovi::Input::Testing::FakePadDevice pad;
  pad.pressed = Tovi::Input::kPadL1;
  pad.state = Tovi::Input::kPadL1;
  auto& bindings = Tovi::Input::GetInputBindings(field_);
  bindings.AddOwned(
      new Tovi::Input::PadBinding(&save_, new Tovi::Input::PadGesture(Tovi::Input::kPadL1, 0, false, false)));
  bindings.AddOwned(
      new Tovi::Input::PadBinding(&type_, new Tovi::Input::PadGesture(Tovi::Input::kPadL1, 0, false, false)));
  Tovi::Input::PadEventArgs args(pad, 0, nullptr);
  args.routedEvent = Event(RoutedEventId::PadChange);
  InputElement::RaiseEvent(args, &field_);
  EXPECT_EQ(log_.executed, std::vector<std::string>{"EditorCommands.Save"})
      << "the second gesture found L1 consumed";
}

TEST_F(ElementInputBindingsTest, ADestroyedElementTakesItsBindingsAlong) {
  auto field = std::make_unique<InputElement>();
  const InputElement* address = field.get();
  Tovi::Input::GetInputBindings(*field).AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
  ASSERT_NE(Tovi::Input::FindInputBindings(*field), nullptr);
  field.reset();
  // Only the address is compared: the map no longer has it.
  EXPECT_EQ(Tovi::Input::FindInputBindings(*address), nullptr);
}

TEST_F(ElementInputBindingsTest, ACommandThatDestroysTheElementEndsTheRoute) {
  auto doomed = std::make_unique<InputElement>();
  window_.AddInputChild(doomed.get());
  Tovi::Input::GetInputBindings(*doomed).AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
  struct Destroyer {
    void OnExecuted(Tovi::Object*, Tovi::ExecutedRoutedEventArgs&) { element.reset(); }
    std::unique_ptr<InputElement>& element;
  } destroyer{doomed};
  auto* binding = new Tovi::Input::CommandBinding(&save_);
  binding->Executed() += Tovi::MakeHandler(destroyer, &Destroyer::OnExecuted);
  commandBindings_.Clear();
  commandBindings_.AddOwned(binding);

  KeyEventArgs key(Event(RoutedEventId::KeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
  InputElement::RaiseEvent(key, doomed.get());
  EXPECT_EQ(doomed, nullptr);
  EXPECT_TRUE(key.IsStopped()) << "the route ends with its element";
}

TEST_F(ElementInputBindingsTest, AClassesSharedBindingsComeBeforeTheElementsOwn) {
  struct Case {
    const char* name;
    bool classBindings;  // the shared collection is set on the element
    bool classBinding;   // and holds a binding for the key
    bool ownBinding;
    std::vector<std::string> executed;
  };
  const Case cases[] = {
      {"the class's binding alone", true, true, false, {"EditorCommands.Save"}},
      {"the class's binding first; the own one finds the key handled",
       true,
       true,
       true,
       {"EditorCommands.Save"}},
      {"an empty class collection leaves the key to the own binding",
       true,
       false,
       true,
       {"EditorCommands.TypeA"}},
      {"no class collection: the own binding", false, true, true, {"EditorCommands.TypeA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.executed.clear();
    InputBindingCollection shared;
    if (c.classBinding) {
      shared.AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
    }
    InputElement field;
    window_.AddInputChild(&field);
    field.SetClassInputBindings(c.classBindings ? &shared : nullptr);
    if (c.ownBinding) {
      Tovi::Input::GetInputBindings(field).AddOwned(new KeyBinding(&type_, new KeyGesture(kKeyS, 0)));
    }
    KeyEventArgs key(Event(RoutedEventId::KeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
    InputElement::RaiseEvent(key, &field);
    EXPECT_EQ(log_.executed, c.executed);
    EXPECT_TRUE(key.IsHandled());
    window_.RemoveInputChild(&field);
  }
}

TEST_F(ElementInputBindingsTest, AWorkersElementBindingsFollowItsElementsToTheMergingThread) {
  std::promise<std::pair<Tovi::ThreadContext*, InputElement*>> built;
  std::promise<void> merged;
  std::future<void> mergedSignal = merged.get_future();
  std::thread worker([&] {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    auto* element = new InputElement();
    Tovi::Input::GetInputBindings(*element).AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
    built.set_value({&context, element});
    // The context dies with the thread: keep it until the merge is done.
    mergedSignal.wait_for(std::chrono::seconds(10));
  });
  auto result = built.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto [workerContext, element] = result.get();
  Tovi::MergeThreadContext(*workerContext);
  merged.set_value();
  worker.join();

  ASSERT_NE(Tovi::Input::FindInputBindings(*element), nullptr);
  window_.AddInputChild(element);
  KeyEventArgs key(Event(RoutedEventId::KeyDown), kKeyS, KeyEventArgs::Kind::kPress, false);
  InputElement::RaiseEvent(key, element);
  EXPECT_EQ(log_.executed, std::vector<std::string>{"EditorCommands.Save"});
  const InputElement* address = element;
  delete element;
  EXPECT_EQ(Tovi::Input::FindInputBindings(*address), nullptr);
}

}  // namespace Tovi::Input::ElementInputBindingsTest
