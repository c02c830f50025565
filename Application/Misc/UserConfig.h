#pragma once

// The positions and sizes of one character's user-interface windows: six
// groups of eight windows, each with x, y, w and h, stored under the
// character's id as "ui". -1 means nothing stored.

#include <cstdint>

#include "Application/Misc/ResourceConfig.h"

namespace Application::Misc {

class UserConfig : public ResourceConfig {
 public:
  static constexpr std::uint32_t kCategoryCount = 6;
  static constexpr std::uint32_t kWindowsPerGroup = 8;
  static constexpr std::uint32_t kValuesPerWindow = 4;
  static constexpr std::int32_t kMinimum = -10000;
  static constexpr std::int32_t kMaximum = 10000;
  static constexpr std::int32_t kUnset = -1;
  static constexpr const char kFileName[] = "ui";

  UserConfig(Component::Resource::ResourceModuleInterface* resources, ConfigChangeEvent* listener);

  // The slot of a window value: group and window from 1, value 0 x, 1 y,
  // 2 w, 3 h.
  static std::uint32_t IdOf(std::uint32_t window, std::uint32_t value) {
    return (window - 1) * kValuesPerWindow + value;
  }
};

}  // namespace Application::Misc
