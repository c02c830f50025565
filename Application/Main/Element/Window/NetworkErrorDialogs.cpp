#include "Application/Main/Element/Window/NetworkErrorDialogs.h"

#include <charconv>
#include <deque>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/MessageDialogManager.h"

namespace Application::Main::Element::Window {

namespace {

// The dialog's answer is told apart by the low byte of the row's action.
constexpr std::uint16_t kResultMask = 0xFF;
// Message dialogs of network errors carry no parameter of their own.
constexpr std::int32_t kNoParameter = 0;

}  // namespace

NetworkErrorDialogs::NetworkErrorDialogs(TalmereElementContainer& container, MessageDialogManager& dialogs)
    : container_(container), dialogs_(dialogs) {}

void NetworkErrorDialogs::Show(std::int32_t code, const std::vector<std::string>& parameters) {
  std::deque<std::int32_t> numbers;
  for (const std::string& parameter : parameters) {
    std::int32_t number = 0;
    const char* end = parameter.data() + parameter.size();
    const auto [at, error] = std::from_chars(parameter.data(), end, number);
    if (error == std::errc() && at == end && !parameter.empty()) numbers.push_back(number);
  }
  dialogs_.ShowError(code, this, kNoParameter, numbers.empty() ? nullptr : &numbers);
}

void NetworkErrorDialogs::OnMessageDialogResult(std::int32_t /*button*/, std::uint16_t action,
                                                std::int32_t /*parameter*/) {
  container_.OnMessageDialogResult(static_cast<std::uint8_t>(action & kResultMask));
}

}  // namespace Application::Main::Element::Window
