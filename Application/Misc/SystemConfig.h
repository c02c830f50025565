#pragma once

// The application's system configuration: a table of 7 categories with the
// program's registered keys and defaults, plus the run-time values start-up
// fills in (folders, language, region, version texts, pad settings). No code
// loads it from or saves it to a file.

#include <cstdint>

#include "Application/Misc/SystemConfigKey.h"
#include "Application/Misc/UserFolders.h"
#include "yorb/Crypt/Cert.h"
#include "yorb/Misc/Config.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Misc {

class SystemConfig : public Yorb::Misc::Config {
 public:
  using RegionChangeCallback = void (*)(int region);
  static constexpr std::uint32_t kCategoryCount = 7;
  static constexpr const char kMissingVersion[] = "0000.00.00.0000";

  SystemConfig();

  using Yorb::Misc::Config::GetInt;
  using Yorb::Misc::Config::GetString;
  using Yorb::Misc::Config::SetInt;
  using Yorb::Misc::Config::SetString;
  std::int32_t GetInt(SystemConfigKey key, std::int32_t defaultValue) const {
    return GetInt(key.category, key.id, defaultValue);
  }
  void SetInt(SystemConfigKey key, std::int32_t value) { SetInt(key.category, key.id, value); }
  const Utf8String& GetString(SystemConfigKey key, const Utf8String& defaultText) const {
    return GetString(key.category, key.id, defaultText);
  }
  void SetString(SystemConfigKey key, const Utf8String& text) { SetString(key.category, key.id, text); }
  ~SystemConfig() override;

  // Written directly by start-up: the window's client size.
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;

  std::uint32_t GetLanguage() const { return language_; }
  void SetLanguage(std::uint32_t language) { language_ = language; }
  std::int32_t GetRegion() const { return region_; }
  // With `notify`, an installed region-change callback hears the new value.
  void SetRegion(std::int32_t region, bool notify);
  void SetRegionChangeCallback(RegionChangeCallback callback) { regionChanged_ = callback; }
  std::int32_t GetUpnpMode() const { return upnpMode_; }
  void SetUpnpMode(std::int32_t mode) { upnpMode_ = mode; }
  std::int32_t GetExternalPort() const { return externalPort_; }
  void SetExternalPort(std::int32_t port) { externalPort_ = port; }
  bool GetPatchFlag() const { return patchFlag_; }
  void SetPatchFlag(bool flag) { patchFlag_ = flag; }
  bool IsLatest() const { return latest_; }
  void SetLatest() { latest_ = true; }

  std::uint32_t GetAccountHigh() const { return accountHigh_; }
  std::uint32_t GetAccountLow() const { return accountLow_; }
  void SetAccount(std::uint32_t high, std::uint32_t low) {
    accountHigh_ = high;
    accountLow_ = low;
  }

  const Utf8String& GetBootVersion() const { return bootVersion_; }
  const Utf8String& GetGameVersion() const { return gameVersion_; }
  // The folder setters strip one trailing separator.
  const Utf8String& GetDownloadsFolder() const { return downloadsFolder_; }
  void SetDownloadsFolder(const Utf8String& folder);
  const Utf8String& GetUserFolder() const { return userFolder_; }
  void SetUserFolder(const Utf8String& folder);
  const Utf8String& GetCisFolder() const { return cisFolder_; }
  void SetCisFolder(const Utf8String& folder);

  void SetPadSettings(const void* settings);
  const std::uint8_t* GetPadSettings() const { return padSettings_; }
  Yorb::Crypt::Cert& GetCertificate() { return certificate_; }

  // The string key "platform_install_path" (6, 2), one trailing separator stripped.
  void SetInstallPath(const Utf8String& path);
  const Utf8String& GetInstallPath() const;
  std::int32_t GetLoginLanguageCode() const;
  // Reads the first line of "/boot.ver" and "/game.ver" under the install
  // path; true only when both files were opened.
  bool LoadVersions();

  std::int32_t GetInitialCameraX() const { return initialCamera_[0]; }
  std::int32_t GetInitialCameraY() const { return initialCamera_[1]; }
  std::int32_t GetInitialCameraZ() const { return initialCamera_[2]; }
  bool IsCameraCopied() const { return cameraCopied_ != 0; }

 protected:
  void OnLoaded() override;

 private:
  void RegisterKeys();

  std::int32_t initialCamera_[3] = {};
  std::int32_t cameraCopied_ = 0;
  std::uint32_t language_ = 0;
  std::int32_t region_ = -1;
  std::int32_t upnpMode_ = 0;
  std::int32_t externalPort_ = 0;
  bool patchFlag_ = true;
  bool latest_ = false;
  RegionChangeCallback regionChanged_ = nullptr;
  std::uint32_t accountHigh_ = 0;
  std::uint32_t accountLow_ = 0;
  Utf8String bootVersion_;
  Utf8String gameVersion_;
  Utf8String downloadsFolder_;
  Utf8String userFolder_;
  Utf8String cisFolder_;
  std::uint8_t padSettings_[kPadConfigSize] = {};
  Yorb::Crypt::Cert certificate_;
};

}  // namespace Application::Misc
