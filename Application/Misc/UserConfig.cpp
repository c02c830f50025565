#include "Application/Misc/UserConfig.h"

namespace Application::Misc {

UserConfig::UserConfig(Component::Resource::ResourceModuleInterface* resources, ConfigChangeEvent* listener)
    : ResourceConfig(resources, kCategoryCount, listener) {
  static constexpr char kLetters[kValuesPerWindow] = {'x', 'y', 'w', 'h'};
  for (std::uint32_t group = 1; group <= kCategoryCount; ++group) {
    for (std::uint32_t window = 1; window <= kWindowsPerGroup; ++window) {
      for (std::uint32_t value = 0; value < kValuesPerWindow; ++value) {
        RegisterInt(Yorb::Misc::Utf8String::Format("ui_%u_%u_%c", group, window, kLetters[value]), group - 1,
                    IdOf(window, value), kMinimum, kMaximum, kUnset);
      }
    }
  }
}

}  // namespace Application::Misc
