#include "Application/Misc/GameConfig.h"

namespace Application::Misc {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::int32_t kColourMax = 0xFFFFFF;

std::int32_t LogColourDefault(std::uint32_t index) {
  // index 0 is logcolor01.
  if (index == 0) return 0xF3F3F3;
  if (index == 1) return 0xF3AAAA;
  if (index == 2) return 0xF391C2;
  if (index == 3) return 0x91E2F3;
  if (index <= 11) return 0xD2F391;
  if (index == 12) return 0xA88AE5;
  if (index == 13) return 0xE5DD7E;
  return 0;
}

}  // namespace

GameConfig::GameConfig(Component::Resource::ResourceModuleInterface* resources, ConfigChangeEvent* listener,
                       const std::int32_t* language)
    : ResourceConfig(resources, kCategoryCount, listener) {
  const Utf8String empty;
  RegisterString(Utf8String("log_filter"), 0, 0, empty);
  RegisterInt(Utf8String("log_windows"), 0, 1, 1, 8, 1);
  RegisterString(Utf8String("log_tab_name"), 0, 2, empty);
  RegisterInt(Utf8String("nohide_action"), 0, 3, 0, 1, 0);
  RegisterInt(Utf8String("nohide_macro"), 0, 4, 0, 1, 0);
  RegisterInt(Utf8String("macro_lines"), 0, 5, 1, 3, 1);
  for (std::uint32_t i = 0; i < kLogColourCount; ++i) {
    RegisterInt(Utf8String::Format("logcolor%02u", i + 1), 1, i, 0, kColourMax, LogColourDefault(i));
  }
  // Japanese players keep the camera axes as they are; other languages
  // default to the inverted ones.
  const std::int32_t camera = language != nullptr && *language != 0 ? 1 : 0;
  RegisterInt(Utf8String("cam_fp_vertical"), 2, 0, 0, 1, camera);
  RegisterInt(Utf8String("cam_fp_horizontal"), 2, 1, 0, 1, camera);
  RegisterInt(Utf8String("cam_tp_vertical"), 2, 2, 0, 1, camera);
  RegisterInt(Utf8String("cam_tp_horizontal"), 2, 3, 0, 1, camera);
  RegisterInt(Utf8String("cam_tp_fov"), 2, 4, 18, 28, 18);
  RegisterInt(Utf8String("damage_plate"), 2, 5, 0, 1, 1);
  RegisterInt(Utf8String("name_plate"), 2, 6, 0, 1, 1);
  RegisterInt(Utf8String("vulgar"), 2, 7, 0, 1, 1);
  RegisterString(Utf8String("keyconfig"), 2, 8, empty);
  RegisterInt(Utf8String("music_volume"), 3, 0, 0, 100, 100);
  RegisterInt(Utf8String("sys_volume"), 3, 1, 0, 100, 100);
  RegisterInt(Utf8String("se_volume"), 3, 2, 0, 100, 100);
  RegisterInt(Utf8String("chara_shadow"), 4, 0, 0, 1, 0);
  RegisterInt(Utf8String("chara_foot_effect"), 4, 1, 0, 1, 0);
  RegisterInt(Utf8String("chara_bone_physics"), 4, 2, 0, 1, 0);
  RegisterInt(Utf8String("map_far_bg"), 4, 3, 0, 1, 1);
}

Yorb::Misc::Utf8String GameConfig::MakeFileName(std::uint32_t first, std::uint32_t second) {
  return Yorb::Misc::Utf8String::Format("%08X_%08X.cnf", second, first);
}

Yorb::Misc::Utf8String GameConfig::FileName() const {
  return MakeFileName(accountHigh_, accountLow_);
}

std::int32_t GameConfig::ReadFlag(std::uint32_t category, std::uint32_t id, std::int32_t fallback) const {
  return GetInt(category, id, fallback) != 0 ? 1 : 0;
}

std::int32_t GameConfig::GetCamFpVertical() const {
  return ReadFlag(kCameraCategory, 0, 0);
}
std::int32_t GameConfig::GetCamFpHorizontal() const {
  return ReadFlag(kCameraCategory, 1, 0);
}
std::int32_t GameConfig::GetCamTpVertical() const {
  return ReadFlag(kCameraCategory, 2, 0);
}
std::int32_t GameConfig::GetCamTpHorizontal() const {
  return ReadFlag(kCameraCategory, 3, 0);
}
std::int32_t GameConfig::GetCamTpFov() const {
  return GetInt(kCameraCategory, 4, 18);
}
std::int32_t GameConfig::GetDamagePlate() const {
  return ReadFlag(kCameraCategory, 5, 1);
}
std::int32_t GameConfig::GetNamePlate() const {
  return ReadFlag(kCameraCategory, 6, 1);
}
std::int32_t GameConfig::GetVulgar() const {
  return ReadFlag(kCameraCategory, 7, 1);
}

std::uint32_t GameConfig::GetLogColor(std::uint32_t n) const {
  constexpr std::uint32_t kAlphaBorrow = 0x1000000u;
  return static_cast<std::uint32_t>(GetInt(kLogColourCategory, n, 0)) - kAlphaBorrow;
}

bool GameConfig::LoadForAccount(std::uint32_t high, std::uint32_t low) {
  accountHigh_ = high;
  accountLow_ = low;
  return Load(kResourceId, FileName());
}

bool GameConfig::SaveForAccount() {
  return Save(kResourceId, FileName());
}

}  // namespace Application::Misc
