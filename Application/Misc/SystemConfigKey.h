#pragma once

#include <cstdint>

namespace Application::Misc {

// A key of the system configuration table: its category and its id within it.
// Callers name the keys they read or write instead of passing bare numbers.
struct SystemConfigKey {
  std::uint32_t category;
  std::uint32_t id;
};

namespace SystemConfigKeys {
inline constexpr SystemConfigKey kGameMode{1, 7};                     // "gamemode"
inline constexpr SystemConfigKey kInitialCameraX{1, 10};              // "init_campos_x"
inline constexpr SystemConfigKey kInitialCameraY{1, 11};              // "init_campos_y"
inline constexpr SystemConfigKey kInitialCameraZ{1, 12};              // "init_campos_z"
inline constexpr SystemConfigKey kEnableMultipleBoot{1, 22};          // "enable_multiple_boot"
inline constexpr SystemConfigKey kThreadLimit{1, 25};                 // "opt_thread_limit"
inline constexpr SystemConfigKey kUseAffinity{1, 26};                 // "opt_use_affinity"
inline constexpr SystemConfigKey kCharacterTextureResolution{5, 30};  // "character_texture_resolution"
inline constexpr SystemConfigKey kInstallPath{6, 2};                  // "platform_install_path"
inline constexpr SystemConfigKey kAmbientOcclusion{6, 3};             // "ambient_occlusion"
inline constexpr SystemConfigKey kDepthOfField{6, 4};                 // "depth_of_field"
}  // namespace SystemConfigKeys

}  // namespace Application::Misc
