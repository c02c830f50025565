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
  // The file of the kept account ids.
  Yorb::Misc::Utf8String FileName() const;
  // "%08X_%08X.cnf" with the second id first; reads no setting.
  static Yorb::Misc::Utf8String MakeFileName(std::uint32_t first, std::uint32_t second);

  // Read accessors of the main-thread elements. Values come back as stored
  // (the table clamps neither on load nor on read); the flags answer exactly
  // 0 or 1.
  std::int32_t GetCamFpVertical() const;
  std::int32_t GetCamFpHorizontal() const;
  std::int32_t GetCamTpVertical() const;
  std::int32_t GetCamTpHorizontal() const;
  std::int32_t GetCamTpFov() const;
  std::int32_t GetDamagePlate() const;
  std::int32_t GetNamePlate() const;
  std::int32_t GetVulgar() const;
  // Colour n (the table takes n modulo 32) with 0xFF in its alpha byte for
  // a stored 24-bit colour: the stored value - 0x1000000, modulo 2^32.
  std::uint32_t GetLogColor(std::uint32_t n) const;

  std::uint32_t GetAccountHigh() const { return accountHigh_; }
  std::uint32_t GetAccountLow() const { return accountLow_; }

 private:
  static constexpr std::uint32_t kLogColourCategory = 1;
  static constexpr std::uint32_t kCameraCategory = 2;

  std::int32_t ReadFlag(std::uint32_t category, std::uint32_t id, std::int32_t fallback) const;

  std::uint32_t accountHigh_ = 0;
  std::uint32_t accountLow_ = 0;
};

}  // namespace Application::Misc
