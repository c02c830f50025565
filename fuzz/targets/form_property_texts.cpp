// The widget form's value texts: arbitrary texts through the readers of
// every value kind (a form whose text box and button take the text, then
// ReadProperty of each property into a recording receiver) and arbitrary
// numbers through the set-property processors. Every real text a processor
// writes equals printf's "%f", and reads back to the same value.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Application/Main/Element/FormElement.h"
#include "Application/Main/Element/PropertyText.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Text = Yorb::Misc::Utf8String;
namespace Element = Application::Main::Element;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

class Receiver : public Element::GetPropertyProcessorInterface {
 public:
  std::int32_t SetInt(std::int32_t) override { return ++calls; }
  std::int32_t SetBool(bool) override { return ++calls; }
  std::int32_t SetText(const Text&) override { return ++calls; }
  std::int32_t SetFloat(float) override { return ++calls; }
  std::int32_t SetFloat2(float, float) override { return ++calls; }
  std::int32_t SetFloat4(float, float, float, float) override { return ++calls; }
  std::int32_t calls = 0;
};

void CheckRealText(float value) {
  char expected[64];
  std::snprintf(expected, sizeof expected, "%f", static_cast<double>(value));
  const Text text = Element::RealText(value);
  Check(std::strcmp(text.GetBuffer(), expected) == 0);
  if (std::isfinite(value)) {
    const float back = Element::ReadRealText(text);
    Check(std::fabs(static_cast<double>(back) - static_cast<double>(value)) <=
          1e-6 + 1e-6 * std::fabs(static_cast<double>(value)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The routed events the window's close raises, once per process.
  static Tovi::StartupList events;
  static const bool registered = [] {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(events);
    Tovi::RegisterRoutedEvents(events);
    return true;
  }();
  Check(registered);
  Tovi::InstallThreadContext();
  if (size < 16) return 0;
  float reals[4];
  std::memcpy(reals, data, sizeof reals);
  for (const float value : reals) CheckRealText(value);
  std::int32_t integer = 0;
  std::memcpy(&integer, data, sizeof integer);
  Check(Element::ReadIntText(Element::IntText(integer)) == integer);
  const Text four = Element::Real4Text(reals[0], reals[1], reals[2], reals[3]);
  float parts[4];
  Element::ReadRealsText(four, parts, 4);

  const Text text(reinterpret_cast<const char*>(data + 16), static_cast<int>(size - 16));
  Element::ReadIntText(text);
  Element::ReadRealsText(text, parts, 4);

  Element::FormElement element(0xC0000100u, nullptr, nullptr, nullptr);
  auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
  auto* window = new Tovi::Controls::Window();
  Tovi::Controls::Button button;
  Tovi::Controls::TextBox box;
  form->ReplaceName(Text("Window_Fuzz"), window);
  form->SetRootWindow(window);
  form->AdoptElement(*window);
  form->ReplaceName(Text("Button"), &button);
  form->ReplaceName(Text("TextBox"), &box);
  element.AdoptForm(std::move(form));

  static const char* const kProperties[] = {"Text",       "Width",  "IsEnabled",  "Margin",
                                            "Visibility", "Anime",  "Foreground", "RenderTransformOrigin",
                                            "Tag",        "Nothing"};
  Receiver receiver;
  for (const char* property : kProperties) {
    const Text name(property);
    for (const char* control : {"Button", "TextBox", "Window_Fuzz"}) {
      element.SetProperty(Text(control), name, text, 0);
      element.ReadProperty(Text(), Text(control), name, receiver);
    }
    const Text controlName("TextBox");
    Element::SetPropertyProcessor processor(element, 0, controlName, name);
    processor.SetFloat4(reals[0], reals[1], reals[2], reals[3]);
    processor.SetFloat2(reals[0], reals[1]);
    processor.SetInt(integer);
    processor.SetText(text);
  }
  const Text buttonName("Button");
  Element::SendStoryboardCommandProcessor command(element, 0, buttonName, text);
  command.SendText(text);
  command.SendInt2(integer, integer);
  Tovi::ProcessDeferredDeletes();
  return 0;
}
