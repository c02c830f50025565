// A dictionary's template entries read for a control, ".Triggers" and all,
// then events raised on the control and a bounded run of timer passes on an
// injected clock. Input: the markup, then optionally a zero byte and
// control bytes (each picks an event, a property write or a clock step).
// Whatever the markup, reading, firing and animating neither crash nor leak,
// and the control's teardown takes every trigger, action and timeline down.

#include <cstdint>
#include <cstring>
#include <memory>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Templates/TriggerMarkup.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

constexpr std::size_t kMaxSteps = 64;
constexpr std::uint8_t kRoutedEventCount = 79;

void EnsureRegistration() {
  static const auto registration = Tovi::Registration::RegisterToolkit({});
  static_cast<void>(registration);
}

// A look-up's root: its element is the templated control.
class ControlRoot final : public Tovi::Markup::MarkupObject {
 public:
  ControlRoot(Tovi::Markup::XamlControlContainer& container, Tovi::FrameworkElement* control)
      : MarkupObject(nullptr, container, Yorb::Misc::Utf8String("Control")) {
    SetElement(control);
  }
  ~ControlRoot() override { SetElement(nullptr); }
};

void ReadEntries(const Component::Xml::DOM_Node& dictionary, Tovi::Controls::Control& control,
                 Tovi::Markup::XamlControlContainer& container) {
  ControlRoot root(container, &control);
  Yorb::Misc::Utf8String type("Control");
  for (std::size_t i = 0; i < dictionary.GetChildCount(); ++i) {
    const Component::Xml::DOM_Node* entry = dictionary.GetChildAt(i);
    if (entry == nullptr || !entry->IsElement()) {
      continue;
    }
    Tovi::Markup::XamlFrameworkTemplate reader(root, nullptr, &type, control.GetTemplate(),
                                               &Tovi::Templates::ReadTriggerElement);
    reader.ProcessChildren(*entry);
  }
}

void Drive(Tovi::Controls::Control& control, const std::uint8_t* steps, std::size_t count) {
  Tovi::Threading::ClockTime now = Tovi::Threading::Timer::GetCurrentTime() + 1000;
  for (std::size_t i = 0; i < count && i < kMaxSteps; ++i) {
    const std::uint8_t step = steps[i];
    if (step < 0x80) {
      if (const Tovi::RoutedEvent* event =
              Tovi::RoutedEvents::Get(static_cast<std::uint8_t>(step % kRoutedEventCount))) {
        Tovi::RoutedEventArgs args(event);
        Tovi::InputElement::RaiseEvent(args, &control);
      }
    } else if (step < 0xC0) {
      control.SetValueFromString("Width", Yorb::Misc::Utf8String(step & 1 ? "150" : "50"), Tovi::Local);
    } else {
      now += static_cast<Tovi::Threading::ClockTime>(step - 0xBF) * 8;
      Tovi::Threading::Timer::ProcessTimers(now);
    }
  }
  // A last stretch of passes lets running timelines reach their ends.
  for (int pass = 0; pass < 8; ++pass) {
    now += 100;
    Tovi::Threading::Timer::ProcessTimers(now);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  EnsureRegistration();
  const void* split = std::memchr(data, 0, size);
  const std::size_t markupSize =
      split != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(split) - data) : size;
  const std::string markup(reinterpret_cast<const char*>(data), markupSize);
  {
    Tovi::Markup::XamlControlContainer container;
    auto control = std::make_unique<Tovi::Controls::Control>();
    control->SetTemplate(std::make_unique<Tovi::Controls::ControlTemplate>(
        control.get(), static_cast<Tovi::FrameworkElement*>(nullptr)));
    {
      Component::Xml::DOMParser parser;
      parser.Parse(markup.c_str(), -1);
      const Component::Xml::DOM_Node* document =
          parser.GetDocument() != nullptr ? parser.GetDocument()->GetDocumentElement() : nullptr;
      if (document != nullptr) {
        ReadEntries(*document, *control, container);
      }
    }
    if (split != nullptr) {
      Drive(*control, data + markupSize + 1, size - markupSize - 1);
    }
    control.reset();
  }
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  return 0;
}
