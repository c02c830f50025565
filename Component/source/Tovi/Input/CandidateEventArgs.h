#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Input {

// One input-method candidate event, as the input-method layer fills it and
// raises it (the unnamed candidate event) on the candidate list: show it,
// fill it with the candidates and the selected one, or close it.
struct CandidateEventArgs : Tovi::CandidateEventArgs {
  enum class Action : std::uint8_t { kShow = 0, kUpdate = 1, kClose = 2 };

  using Tovi::CandidateEventArgs::CandidateEventArgs;
  CandidateEventArgs(const RoutedEvent* event, Action what) : Tovi::CandidateEventArgs(event), action(what) {}

  Action action = Action::kShow;
  // The candidates' texts (UTF-8, NUL-terminated), owned by the raiser for
  // the event's length; null, or a null text, reads as none and as empty.
  const std::vector<const char*>* candidates = nullptr;
  std::uint32_t selected = 0;
};

}  // namespace Tovi::Input
