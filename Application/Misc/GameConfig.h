#pragma once

// The player's game settings (log window, camera, sound volumes, character
// detail), stored per account as "%08X_%08X.cnf" (account low word first).
// On the benchmark path it is never loaded and its defaults apply.

#include <cstdint>

#include "Application/Misc/ResourceConfig.h"

namespace Application::Misc {

class GameConfig : public ResourceConfig {
 public:
  static constexpr std::uint32_t kCategoryCount = 5;
  // 6 + 32 + 9 + 3 + 4 keys by category.
  static constexpr std::uint32_t kKeyCount = 54;
  static constexpr std::uint32_t kResourceId = 0;
  static constexpr std::uint32_t kLogColourCount = 32;

  // language: the language the camera defaults depend on (0 Japanese); null
  // counts as Japanese.
  GameConfig(Component::Resource::ResourceModuleInterface* resources, ConfigChangeEvent* listener,
             const std::int32_t* language);

  bool LoadForAccount(std::uint32_t high, std::uint32_t low);
  bool SaveForAccount();
  Yorb::Misc::Utf8String FileName() const;
  static Yorb::Misc::Utf8String FileName(std::uint32_t high, std::uint32_t low);

  std::uint32_t GetAccountHigh() const { return accountHigh_; }
  std::uint32_t GetAccountLow() const { return accountLow_; }

 private:
  std::uint32_t accountHigh_ = 0;
  std::uint32_t accountLow_ = 0;
};

}  // namespace Application::Misc
