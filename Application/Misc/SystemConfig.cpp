#include "Application/Misc/SystemConfig.h"

#include <climits>
#include <cstring>

#include "yorb/File/LocalFile.h"

namespace Application::Misc {

namespace {

Utf8String WithoutTrailingSeparator(const Utf8String& path) {
  std::uint32_t length = path.GetByteLength();
  if (length == 0) return path;
  char last = path.GetByteAt(length - 1);
  if (last != '\\' && last != '/') return path;
  return Utf8String(path.GetBuffer(), static_cast<int>(length - 1));
}

// First line of the file (line break kept); "0000.00.00.0000" when it cannot
// be opened, unchanged when it is empty.
bool ReadVersionFile(const Utf8String& path, Utf8String& version) {
  Yorb::File::LocalFile file;
  if (!file.Open(path, "rt")) {
    version = SystemConfig::kMissingVersion;
    return false;
  }
  Utf8String line;
  if (file.ReadLine(line)) version = line;
  file.Close();
  return true;
}

constexpr std::int32_t kIntMin = -2147483647;
constexpr std::int32_t kIntMax = 2147483647;

}  // namespace

SystemConfig::SystemConfig() : Config(kCategoryCount) {
  RegisterKeys();
  OnLoaded();
}

SystemConfig::~SystemConfig() = default;

void SystemConfig::RegisterKeys() {
  // Category 0: debug.
  RegisterInt("debuglock", 0, 0, 0, 1, 0);
  RegisterInt("debuginfo", 0, 1, 0, 3, 1);
  RegisterInt("debuginfo_mode", 0, 2, 0, -1, 16);
  RegisterInt("debugflag", 0, 3, 0, 1, 1);
  RegisterInt("debugmenu", 0, 4, 0, 1, 1);
  RegisterInt("debugmenu_x", 0, 5, 0, 5120, 100);
  RegisterInt("debugmenu_y", 0, 6, 0, 3840, 100);
  RegisterInt("debugsafearea", 0, 7, 0, 1, 0);
  RegisterInt("debugcharamake_regionoff", 0, 8, 0, 1, 0);
  RegisterInt("debugnowloading_off", 0, 9, 0, 1, 0);
  RegisterInt("debugcharaselect_test", 0, 10, 0, 1, 0);
  RegisterInt("debugcharadelete_waittime", 0, 11, 5, 30, 30);
  RegisterInt("debug_bootup_debugmenu", 0, 12, 0, 1, 1);
  RegisterInt("debug_bootup_autodebug", 0, 13, 0, 30, 0);
  RegisterInt("debug_bootup_effect", 0, 14, 0, 1, 1);
  for (std::uint32_t i = 0; i < 5; ++i) {
    Utf8String name;
    name.AssignFormat("debug_bootup_debugstrparam%u", i + 1);
    RegisterString(name, 0, 15 + i, "");
  }
  for (std::uint32_t i = 0; i < 5; ++i) {
    Utf8String name;
    name.AssignFormat("debug_bootup_debugintparam%u", i + 1);
    RegisterInt(name, 0, 20 + i, 0, 1000, 0);
  }
  RegisterInt("debuglogo_off", 0, 25, 0, 1, 0);
  RegisterInt("debugmemory_collect", 0, 26, 0, 1, 1);

  // Category 1: program.
  RegisterInt("number_file", 1, 0, 0, 1, 1);
  RegisterString("root_path", 1, 1, "/app_home/d:/talmere");
  RegisterString("path_file", 1, 2, "/client/program/include/path.dat");
  RegisterString("boot_path", 1, 3, "c:\\talmere");
  RegisterInt("host_access", 1, 4, 0, 1, 0);
  RegisterInt("file_priority_queue_size", 1, 5, 100, 5000, 100);
  RegisterInt("file_queue_size", 1, 6, 100, 5000, 1000);
  // Registered twice in the program's list; the second registration holds.
  RegisterInt("gamemode", 1, 7, 0, 7, 2);
  RegisterInt("gamemode", 1, 7, 0, 7, 3);
  RegisterInt("server_domain", 1, 8, 0, 3, 3);
  RegisterInt("demo_cut_scene_no", 1, 9, kIntMin, kIntMax, 31653927);
  RegisterInt("init_campos_x", 1, 10, kIntMin, kIntMax, 0);
  RegisterInt("init_campos_y", 1, 11, kIntMin, kIntMax, 0);
  RegisterInt("init_campos_z", 1, 12, kIntMin, kIntMax, 0);
  RegisterInt("enable_init_campos", 1, 13, 0, 1, 0);
  RegisterInt("enable_mayagrid", 1, 14, 0, 1, 0);
  RegisterInt("enable_mayacamera", 1, 15, 0, 1, 0);
  RegisterInt("enable_debug_control", 1, 16, 0, 1, 0);
  RegisterInt("readable_version", 1, 17, 0, 15, 15);
  RegisterInt("load_defaultmap", 1, 18, 0, 1, 0);
  RegisterInt("load_default_map_no", 1, 19, -1, kIntMax, -1);
  RegisterInt("load_default_weather_no", 1, 20, -1, kIntMax, -1);
  RegisterInt("load_default_chara_no", 1, 21, -1, 22, -1);
  RegisterInt("enable_multiple_boot", 1, 22, 0, 1, 0);
  RegisterInt("enable_warp_fade", 1, 23, 0, 1, 1);
  RegisterInt("enable_force_debug_layout", 1, 24, 0, 1, 0);
  RegisterInt("opt_thread_limit", 1, 25, 0, 128, 0);
  RegisterInt("opt_use_affinity", 1, 26, 0, 1, 0);

  // Category 2: network.
  RegisterInt("net_send_queue_size", 2, 0, 100, 5000, 100);
  RegisterInt("net_recv_queue_size", 2, 1, 100, 5000, 100);
  RegisterInt("net_lobby_port", 2, 2, 0, 54995, 54994);
  RegisterString("net_lobby_host", 2, 3, "lobby.velmora.example");
  RegisterInt("net_debug_lobby_retry_count", 2, 4, 0, 600, 30);
  RegisterInt("net_debug_lobby_retry_interval", 2, 5, 1, 10, 5);
  RegisterInt("net_debug_front_port", 2, 6, 0, 54992, 54992);
  RegisterString("net_debug_front_host", 2, 7, "front.velmora.example");
  RegisterString("net_debug_front_protocol", 2, 8, "TCP");
  RegisterString("net_debug_auto_login", 2, 9, "disable");
  RegisterString("net_debug_ticket", 2, 10, "00000");
  RegisterString("net_debug_world", 2, 11, "");
  RegisterInt("net_debug_login_zoneid", 2, 12, 0, 5000, 0);
  RegisterString("net_debug_login_zonename", 2, 13, "_");
  RegisterInt("net_debug_login_cityid", 2, 14, 0, 5000, 0);

  // Category 3: view. The clear colour's default lies outside its range.
  RegisterInt("view_queue_size", 3, 0, 100, 5000, 3000);
  RegisterInt("view_clear_color", 3, 1, 0, 0xFFFFFF, static_cast<std::int32_t>(0xAAAAAAAAu));

  // Category 4: patch.
  RegisterString("patch_info_url", 4, 0, "https://www.velmora.example/information/");
  RegisterString("patch_debug_install_dir", 4, 1, ".");
  RegisterInt("patch_debug_use_test_cert", 4, 2, 0, 1, 0);
  RegisterString("patch_debug_repository_boot", 4, 3, ".");
  RegisterString("patch_debug_repository_game", 4, 4, ".");
  RegisterInt("patch_news", 4, 5, 0, 1, 0);

  // Category 5: background.
  RegisterInt("enable_bg_debug_information", 5, 0, 0, 2, 0);
  static const char* const kLayouts[] = {"weather", "low",    "field", "town",
                                         "dungeon", "indoor", "etc",   "liner"};
  for (std::uint32_t i = 0; i < 8; ++i) {
    Utf8String name;
    name.AssignFormat("enable_create_%s_layout", kLayouts[i]);
    RegisterInt(name, 5, 1 + i, 0, 1, 1);
  }
  static const char* const kParts[] = {"plate",      "parts",        "effect",    "sound",    "timeline",
                                       "triggerbox", "collisionbox", "attribute", "screenenv"};
  for (std::uint32_t i = 0; i < 9; ++i) {
    Utf8String name;
    name.AssignFormat("enable_create_bg_%s", kParts[i]);
    RegisterInt(name, 5, 9 + i, 0, 2, 1);
  }
  RegisterInt("enable_reference_texture", 5, 18, 0, 1, 1);
  RegisterInt("enable_geometry_instancing", 5, 19, 0, 1, 1);
  RegisterInt("enable_weather_control", 5, 20, 0, 1, 1);
  RegisterInt("enable_prt_control", 5, 21, 0, 1, 0);
  RegisterInt("enable_distance_clip_control", 5, 22, 0, 1, 1);
  RegisterInt("enable_seamless_control", 5, 23, 0, 1, 1);
  RegisterInt("enable_bgmodel_clip_near", 5, 24, 0, 1, 1);
  RegisterInt("enable_bgmodel_clip_far", 5, 25, 0, 1, 1);
  RegisterInt("enable_add_point_light", 5, 26, 0, 1, 1);
  RegisterInt("seamless_range", 5, 27, 64, 320, 128);
  RegisterInt("common_clip_range", 5, 28, 32, 320, 64);
  RegisterInt("character_shadow_type", 5, 29, 0, 1, 1);
  RegisterInt("character_texture_resolution", 5, 30, 0, 1, 1);

  // Category 6: platform.
  RegisterString("platform_movie_file", 6, 0, "");
  RegisterString("platform_install_image", 6, 1, "");
  RegisterString("platform_install_path", 6, 2, "");
  RegisterInt("ambient_occlusion", 6, 3, 0, 1, 0);
  RegisterInt("depth_of_field", 6, 4, 0, 1, 0);
}

void SystemConfig::OnLoaded() {
  initialCamera_[0] = GetInt(SystemConfigKeys::kInitialCameraX, 0);
  initialCamera_[1] = GetInt(SystemConfigKeys::kInitialCameraY, 0);
  initialCamera_[2] = GetInt(SystemConfigKeys::kInitialCameraZ, 0);
  cameraCopied_ = 1;
}

void SystemConfig::SetRegion(std::int32_t region, bool notify) {
  region_ = region;
  if (notify && regionChanged_ != nullptr) regionChanged_(region);
}

void SystemConfig::SetDownloadsFolder(const Utf8String& folder) {
  downloadsFolder_ = WithoutTrailingSeparator(folder);
}

void SystemConfig::SetUserFolder(const Utf8String& folder) {
  userFolder_ = WithoutTrailingSeparator(folder);
}

void SystemConfig::SetCisFolder(const Utf8String& folder) {
  cisFolder_ = WithoutTrailingSeparator(folder);
}

void SystemConfig::SetPadSettings(const void* settings) {
  std::memcpy(padSettings_, settings, sizeof padSettings_);
}

void SystemConfig::SetInstallPath(const Utf8String& path) {
  SetString(SystemConfigKeys::kInstallPath, WithoutTrailingSeparator(path));
}

const Utf8String& SystemConfig::GetInstallPath() const {
  static const Utf8String empty;
  return GetString(SystemConfigKeys::kInstallPath, empty);
}

std::int32_t SystemConfig::GetLoginLanguageCode() const {
  switch (language_) {
    case 0:
      return 0;
    case 1:
      return region_ == 3 ? 2 : 1;
    case 2:
      return 4;
    case 3:
      return 3;
    default:
      return 1;
  }
}

bool SystemConfig::LoadVersions() {
  Utf8String boot = GetInstallPath();
  boot += "/boot.ver";
  Utf8String game = GetInstallPath();
  game += "/game.ver";
  bool bootOpened = ReadVersionFile(boot, bootVersion_);
  bool gameOpened = ReadVersionFile(game, gameVersion_);
  return bootOpened && gameOpened;
}

}  // namespace Application::Misc
