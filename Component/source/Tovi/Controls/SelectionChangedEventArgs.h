#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Controls {

// A selector's "SelectionChanged": the item indices that became selected
// and those that stopped being selected (each list holds at most one).
struct SelectionChangedEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;

  std::vector<std::int32_t> addedItems;
  std::vector<std::int32_t> removedItems;
};

}  // namespace Tovi::Controls
