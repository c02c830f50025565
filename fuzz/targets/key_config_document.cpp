// Key-configuration documents from any bytes: the input is read as the
// markup of slot 0 (root "TalmereKeyConfig"), and every binding it made is
// offered key, mouse and poll input.
//
// Checked: every binding has a gesture and a command; key-axis and polled
// vectors stay within -100..100 per component; reading the same document
// twice leaves the same number of bindings (a read replaces the slot).

#include <cstdint>
#include <cstdio>
#include <string>

#include "Application/Main/ToviInterface/AxisBindings.h"
#include "Application/Main/ToviInterface/TalmereKeyConfig.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

namespace Keys = Application::Main::ToviInterface;

constexpr std::size_t kMaxDocument = 1u << 14;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key_config_document: %s\n", what);
  __builtin_trap();
}

void CheckVector(const Tovi::Input::CommandParameter& parameter) {
  if (parameter.value1 < -100 || parameter.value1 > 100 || parameter.value2 < -100 ||
      parameter.value2 > 100) {
    Fail("an axis vector left -100..100");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxDocument) return 0;
  Tovi::InstallThreadContext();
  {
    Keys::TalmereKeyConfig config(nullptr);
    const auto* text = reinterpret_cast<const char*>(data);
    config.LoadMarkup(0, text, static_cast<std::uint32_t>(size));
    Tovi::Input::InputBindingCollection* bindings = config.GetBindings(0);
    const std::size_t count = bindings->Size();
    for (std::size_t i = 0; i < count; ++i) {
      Tovi::Input::InputBinding* binding = bindings->At(i);
      if (binding == nullptr || binding->GetGesture() == nullptr || binding->GetCommand() == nullptr) {
        Fail("a binding without its gesture or command");
      }
      Tovi::Input::CommandParameter parameter;
      const std::int32_t keys[] = {'W', 'A', 'S', 'D', 0x26, static_cast<std::int32_t>(size & 0xFF)};
      for (const std::int32_t key : keys) {
        Tovi::Input::KeyEventArgs press(nullptr, key, Tovi::Input::KeyEventArgs::Kind::kPress, false);
        if (auto* keyAxis = dynamic_cast<Keys::TalmereKeyAxisGesture*>(binding->GetGesture());
            keyAxis != nullptr && keyAxis->MatchesKey(nullptr, parameter, press)) {
          CheckVector(parameter);
        }
      }
      if (auto* axis = dynamic_cast<Keys::TalmereAxisBinding*>(binding)) {
        axis->Poll(nullptr, Tovi::Input::KeyboardDevice::GetCurrent(), nullptr);
        CheckVector(axis->GetParameter());
      }
    }
    config.LoadMarkup(0, text, static_cast<std::uint32_t>(size));
    if (config.GetBindings(0)->Size() != count) Fail("a second read gave another number of bindings");
  }
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  return 0;
}
