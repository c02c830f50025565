// The toolkit's registration: the order of its steps and tables, the
// registries it fills and empties, the close at the first desktop window and
// the defaults it builds. The routed events and commands are doubles that
// keep registries the way the real ones do (made on first use, inside the
// start-up list).

#include "Component/source/Tovi/Registration/ToolkitRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/ClassTables.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/Data/DefalutConverter.h"
#include "Component/source/Tovi/Data/IValueConverter.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Registration/PropertyTableOrder.h"
#include "Component/source/Tovi/Registration/StandardSteps.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace {

using Tovi::PropertyRegistry;
using Tovi::StartupList;
using Tovi::Registration::RegisterToolkit;
using Tovi::Registration::ToolkitSteps;
using Yorb::Misc::Utf8String;

// What happened, in order, across the doubles.
using Log = std::vector<std::string>;

// A name registry as the routed events and the command list keep one: it
// says at its end which names it still held.
class NameRegistry {
 public:
  NameRegistry(Log& log, std::string label) : log_(log), label_(std::move(label)) {
    log_.push_back("make " + label_);
  }
  ~NameRegistry() {
    std::string left;
    for (const std::string& name : names_) {
      left += " " + name;
    }
    log_.push_back("end " + label_ + ":" + left);
  }
  void Add(const std::string& name) { names_.push_back(name); }
  void Remove(const std::string& name) { names_.erase(std::find(names_.begin(), names_.end(), name)); }
  std::size_t GetCount() const { return names_.size(); }

 private:
  Log& log_;
  std::string label_;
  std::vector<std::string> names_;
};

// A static that joins a registry while it lives.
class Member {
 public:
  Member(Log& log, NameRegistry& registry, std::string name)
      : log_(log), registry_(registry), name_(std::move(name)) {
    registry_.Add(name_);
    log_.push_back("build " + name_);
  }
  ~Member() { registry_.Remove(name_); }

 private:
  Log& log_;
  NameRegistry& registry_;
  std::string name_;
};

// The doubles of the five steps over two registries made on first use.
struct Doubles {
  Log log;
  NameRegistry* events = nullptr;
  NameRegistry* commands = nullptr;

  NameRegistry& Events(StartupList& list) {
    if (events == nullptr) {
      events = &list.Make<NameRegistry>(log, "events");
    }
    return *events;
  }
  NameRegistry& Commands(StartupList& list) {
    if (commands == nullptr) {
      commands = &list.Make<NameRegistry>(log, "commands");
    }
    return *commands;
  }

  ToolkitSteps Steps() {
    ToolkitSteps steps;
    steps.applicationCommands = [this](StartupList& list) {
      list.Make<Member>(log, Commands(list), "TalmereCommands.MoveCharacter");
    };
    steps.applicationDeviceEvents = [this](StartupList& list) {
      for (int id = 74; id <= 78; ++id) {
        list.Make<Member>(log, Events(list), "event" + std::to_string(id));
      }
    };
    steps.applicationPropertyTables = [this](StartupList& list, PropertyRegistry& registry) {
      list.Make<Tovi::RecordOnlyPropertyInfo>(LogControlRecords(), registry);
      log.push_back("build log control table");
    };
    steps.routedEvents = [this](StartupList& list) { list.Make<Member>(log, Events(list), "Loaded"); };
    steps.routedCommands = [this](StartupList& list) {
      list.Make<Member>(log, Commands(list), "NullCommand");
      // A command made by name during the run is never released: the
      // command list keeps it to its end.
      Commands(list).Add("MadeByName");
    };
    return steps;
  }

  static Tovi::PropertyRecords LogControlRecords() {
    static const Tovi::DependencyProperty kLines{"LogLines", 0, Tovi::MetaInheritable};
    static const Tovi::DependencyProperty* const kRecords[] = {&kLines};
    return kRecords;
  }
};

// The first desktop window closes the registration; the desktop itself
// comes later, this double stands in for its constructor.
class DesktopWindowDouble : public Tovi::Test::WindowDouble {
 public:
  explicit DesktopWindowDouble(PropertyRegistry& registry) { registry.Close(); }
};

std::vector<std::string> FirstNames(const std::vector<Tovi::PropertyRecords>& tables) {
  std::vector<std::string> names;
  for (const Tovi::PropertyRecords& records : tables) {
    names.emplace_back(records.front()->name);
  }
  return names;
}

TEST(ToolkitRegistrationTest, WithoutRegistrationTheClassRecordsAreUnknown) {
  ASSERT_TRUE(Tovi::ClassTableDirectory::Get().IsEmpty());
  Tovi::Controls::Window window;
  const Tovi::DependencyProperty* property = nullptr;
  EXPECT_EQ(window.FindProperty("Name", property), nullptr);
  EXPECT_EQ(window.FindProperty("Left", property), nullptr);
  EXPECT_FALSE(window.SetValueFromString("Name", Utf8String("w"), Tovi::Local));

  PropertyRegistry registry;
  auto registration = RegisterToolkit({}, registry);
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(window.FindProperty("Name", property), nullptr)
      << "an object attaches the tables when it is built";
  Tovi::Controls::Window later;
  EXPECT_NE(later.FindProperty("Name", property), nullptr);
  EXPECT_NE(later.FindProperty("Left", property), nullptr);
}

TEST(ToolkitRegistrationTest, StepsRunApplicationFirstThenEventsCommandsAndTables) {
  PropertyRegistry registry;
  Doubles doubles;
  auto registration = RegisterToolkit(doubles.Steps(), registry);
  ASSERT_NE(registration, nullptr);
  const Log expected{"make commands",
                     "build TalmereCommands.MoveCharacter",
                     "make events",
                     "build event74",
                     "build event75",
                     "build event76",
                     "build event77",
                     "build event78",
                     "build log control table",
                     "build Loaded",
                     "build NullCommand"};
  EXPECT_EQ(doubles.log, expected);
}

TEST(ToolkitRegistrationTest, PropertyTablesAreListedInStartUpOrder) {
  PropertyRegistry registry;
  Doubles doubles;
  auto registration = RegisterToolkit(doubles.Steps(), registry);
  ASSERT_NE(registration, nullptr);
  // Each table's first record names it: the application's log control
  // first, then the toolkit's in their order.
  const std::vector<std::string> expected{
      "LogLines",                    // the application's log control
      "ActualHeight",                // FrameworkElement
      "Parent",                      // AnchorElement
      "Left",                        // Window
      "Content",                     // ContentControl
      "Text",                        // ContentLabel
      "Name",                        // DependencyObject
      "HorizontalContentAlignment",  // Control
      "DesiredSize",                 // UIElement
      "VisualOffset",                // Visual
      "ToviIsAutoSetSkin",           // Style
      "Property",                    // Condition
  };
  EXPECT_EQ(FirstNames(registry.GetListedTables()), expected);

  // The order list keeps the place of every table; the built ones are
  // those listed above, in the same order.
  std::vector<std::string> built;
  for (const auto& slot : Tovi::Registration::GetPropertyTableOrder()) {
    if (slot.table) {
      built.emplace_back(slot.className);
    }
  }
  const std::vector<std::string> builtExpected{
      "FrameworkElement", "AnchorElement", "Window", "ContentControl", "ContentLabel", "DependencyObject",
      "Control",          "UIElement",     "Visual", "Style",          "Condition"};
  EXPECT_EQ(built, builtExpected);
  EXPECT_EQ(Tovi::Registration::GetPropertyTableOrder().size(), 59u);
}

TEST(ToolkitRegistrationTest, RegistriesAreFullAfterRegistrationAndEmptyAtTeardown) {
  PropertyRegistry registry;
  Doubles doubles;
  auto registration = RegisterToolkit(doubles.Steps(), registry);
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(doubles.events->GetCount(), 6u);
  EXPECT_EQ(doubles.commands->GetCount(), 3u);
  EXPECT_EQ(registry.GetListedTables().size(), 12u);
  for (std::size_t slot = 0; slot < Tovi::kClassTableCount; ++slot) {
    EXPECT_NE(Tovi::ClassTableDirectory::Get().Find(static_cast<Tovi::ClassTable>(slot)), nullptr) << slot;
  }

  const std::size_t built = doubles.log.size();
  registration.reset();
  // The registries were made before the statics that use them, so they end
  // after them: the events' registry empty, the command list holding only the
  // command made by name.
  const Log ends(doubles.log.begin() + static_cast<std::ptrdiff_t>(built), doubles.log.end());
  const Log expectedEnds{"end events:", "end commands: MadeByName"};
  EXPECT_EQ(ends, expectedEnds);
  EXPECT_TRUE(registry.GetListedTables().empty()) << "every table left the list when it died";
  EXPECT_TRUE(Tovi::ClassTableDirectory::Get().IsEmpty());
}

TEST(ToolkitRegistrationTest, OneRegistrationAtATimeAndAnotherAfterTeardown) {
  PropertyRegistry registry;
  auto first = RegisterToolkit({}, registry);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(RegisterToolkit({}, registry), nullptr) << "the class tables have one place each";
  first.reset();
  auto second = RegisterToolkit({}, registry);
  ASSERT_NE(second, nullptr) << "a teardown frees the places";
  Tovi::Test::WindowDouble window;
  Utf8String text;
  EXPECT_TRUE(window.SetValueFromString("Name", Utf8String("w"), Tovi::Local));
  EXPECT_TRUE(window.GetValueAsString("name", text));
  EXPECT_STREQ(text.GetBuffer(), "w");
}

TEST(ToolkitRegistrationTest, TheFirstDesktopWindowFixesTheInheritableNames) {
  PropertyRegistry registry;
  Doubles doubles;
  auto registration = RegisterToolkit(doubles.Steps(), registry);
  ASSERT_NE(registration, nullptr);
  const std::vector<std::string> expected{
      "LogLines",  // the application's log control
      "Anchor",
      "DataContext",
      "ToviImagePartsIndex",
      "ToviStyleFile",
      "ToviStyle",  // FrameworkElement
      "HorizontalContentAlignment",
      "VerticalContentAlignment",
      "FontSize",
      "FontType",
      "FontStretch",
      "FontStyle",
      "FontWeight",
      "FontHeightSpacing",
      "Foreground",
      "FontEdgeColor",
      "FontEdge",
      "Background",  // Control
      "IsRoutedInputEventInactive",
      "IsEnabled",  // UIElement
  };
  EXPECT_EQ(registry.GetInheritableNames(), expected) << "the names listed so far while open";
  EXPECT_TRUE(registry.GetClosedInheritableNames().empty());

  DesktopWindowDouble desktop(registry);
  EXPECT_FALSE(registry.IsOpen());
  EXPECT_EQ(registry.GetClosedInheritableNames(), expected);
  EXPECT_TRUE(registry.GetListedTables().empty()) << "the close frees the list";

  // A table built after the close adds no names; nor does a second desktop.
  static const Tovi::DependencyProperty kLate{"LateInheritable", 0, Tovi::MetaInheritable};
  static const Tovi::DependencyProperty* const kLateRecords[] = {&kLate};
  const Tovi::RecordOnlyPropertyInfo late(kLateRecords, registry);
  EXPECT_FALSE(late.IsListed());
  DesktopWindowDouble second(registry);
  EXPECT_EQ(registry.GetClosedInheritableNames(), expected);
}

TEST(ToolkitRegistrationTest, DefaultsHoldTheSentinelAndTheNames) {
  PropertyRegistry registry;
  auto registration = RegisterToolkit({}, registry);
  ASSERT_NE(registration, nullptr);
  const Tovi::Registration::ToolkitDefaults& defaults = registration->GetDefaults();
  ASSERT_EQ(defaults.unresolvedReference.GetByteLength(), 2);
  EXPECT_EQ(static_cast<unsigned char>(defaults.unresolvedReference.GetByteAt(0)), 0xC2u);
  EXPECT_EQ(static_cast<unsigned char>(defaults.unresolvedReference.GetByteAt(1)), 0xA0u);
  for (const Utf8String& directory : defaults.baseDirectories) {
    EXPECT_EQ(directory.GetByteLength(), 0);
  }
  EXPECT_STREQ(defaults.controlTemplateTypeName.GetBuffer(), "ControlTemplate");
  EXPECT_STREQ(defaults.dataTemplateTypeName.GetBuffer(), "DataTemplate");
  EXPECT_STREQ(defaults.selectedContentPartName.GetBuffer(), "SelectedContent");
  EXPECT_STREQ(defaults.headerPartName.GetBuffer(), "Header");
  EXPECT_EQ(Tovi::Registration::kNoRect, Tovi::RectTemplate<float>{});
}

// A keyboard with one key held.
class OneKeyDevice final : public Tovi::Input::KeyboardDevice {
 public:
  bool IsKeyDown(std::int32_t key) const override { return key == 65; }
  std::uint32_t GetModifierBit1() const override { return 1; }
  std::uint32_t GetModifierBit8() const override { return 0; }
  std::uint32_t GetModifierBit4() const override { return 0; }
  Utf8String GetText() const override { return Utf8String("a"); }
};

TEST(ToolkitRegistrationTest, TeardownLeavesTheNullKeyboardDevice) {
  PropertyRegistry registry;
  auto registration = RegisterToolkit({}, registry);
  ASSERT_NE(registration, nullptr);
  EXPECT_TRUE(Tovi::Input::KeyboardDevice::IsCurrentNull()) << "no device was built yet";
  EXPECT_FALSE(Tovi::Input::KeyboardDevice::GetCurrent().IsKeyDown(65));
  // The application's device outlives the toolkit's teardown here; the
  // teardown still hands the toolkit back the null device.
  auto device = std::make_unique<OneKeyDevice>();
  EXPECT_TRUE(Tovi::Input::KeyboardDevice::GetCurrent().IsKeyDown(65));
  registration.reset();
  EXPECT_TRUE(Tovi::Input::KeyboardDevice::IsCurrentNull());
  EXPECT_FALSE(Tovi::Input::KeyboardDevice::GetCurrent().IsKeyDown(65));
}

}  // namespace

namespace {

// The program's own steps: the real routed events and commands fill their
// registries in the order the client relies on, and the teardown leaves the
// event registry empty and the command list holding only a command made by
// name and never released.
TEST(StandardStepsTest, RealEventsAndCommandsComeAndGoWithTheRegistration) {
  PropertyRegistry registry;
  const std::size_t eventsBefore = Tovi::RoutedEvent::GetRegisteredCount();
  const std::size_t commandsBefore = Tovi::Input::RoutedCommand::GetLiveCommands().size();
  auto registration = RegisterToolkit(Tovi::Registration::GetStandardSteps(), registry);
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(Tovi::RoutedEvent::GetRegisteredCount(), eventsBefore + 72u) << "named events only";
  const std::vector<Tovi::Input::RoutedCommand*> live = Tovi::Input::RoutedCommand::GetLiveCommands();
  ASSERT_EQ(live.size(), commandsBefore + 111u);
  EXPECT_STREQ(live[commandsBefore]->GetCommandName().GetBuffer(), "TalmereCommands.MoveCharacter")
      << "the application's first command is built first";
  EXPECT_NE(Tovi::RoutedEvent::Find(Utf8String("ButtonBase.Click")), nullptr);
  EXPECT_NE(Tovi::Input::RoutedCommand::Find(Utf8String("Slider.MinimizeValue")), nullptr);
  EXPECT_EQ(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::MouseDown)->GetId(), 8);
  EXPECT_NE(Tovi::Data::FindConverter(Tovi::Data::DefalutConverter::kRegistryName), nullptr)
      << "markup names the default converter";

  Tovi::Input::RoutedCommand* madeByName =
      Tovi::Input::RoutedCommand::GetOrCreate(Utf8String("Test.MadeByName"));
  registration.reset();
  EXPECT_EQ(Tovi::RoutedEvent::GetRegisteredCount(), eventsBefore);
  EXPECT_EQ(Tovi::RoutedEvent::Find(Utf8String("Click")), nullptr);
  EXPECT_EQ(Tovi::Data::FindConverter(Tovi::Data::DefalutConverter::kRegistryName), nullptr);
  const std::vector<Tovi::Input::RoutedCommand*> left = Tovi::Input::RoutedCommand::GetLiveCommands();
  ASSERT_EQ(left.size(), commandsBefore + 1u);
  EXPECT_EQ(left.back(), madeByName);
  Tovi::Input::RoutedCommand::Release(Utf8String("Test.MadeByName"));
  EXPECT_EQ(Tovi::Input::RoutedCommand::GetLiveCommands().size(), commandsBefore);
}

}  // namespace
