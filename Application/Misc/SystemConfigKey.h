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
inline constexpr SystemConfigKey kNetSendQueueSize{2, 0};             // "net_send_queue_size"
inline constexpr SystemConfigKey kNetRecvQueueSize{2, 1};             // "net_recv_queue_size"
inline constexpr SystemConfigKey kNetLobbyPort{2, 2};                 // "net_lobby_port"
inline constexpr SystemConfigKey kNetLobbyHost{2, 3};                 // "net_lobby_host"
inline constexpr SystemConfigKey kNetLobbyRetryCount{2, 4};           // "net_debug_lobby_retry_count"
inline constexpr SystemConfigKey kNetLobbyRetryInterval{2, 5};        // "net_debug_lobby_retry_interval"
inline constexpr SystemConfigKey kNetFrontPort{2, 6};                 // "net_debug_front_port"
inline constexpr SystemConfigKey kNetFrontHost{2, 7};                 // "net_debug_front_host"
inline constexpr SystemConfigKey kNetFrontProtocol{2, 8};             // "net_debug_front_protocol"
inline constexpr SystemConfigKey kNetAutoLogin{2, 9};                 // "net_debug_auto_login"
inline constexpr SystemConfigKey kNetTicket{2, 10};                   // "net_debug_ticket"
inline constexpr SystemConfigKey kNetWorld{2, 11};                    // "net_debug_world"
inline constexpr SystemConfigKey kNetLoginZoneId{2, 12};              // "net_debug_login_zoneid"
inline constexpr SystemConfigKey kNetLoginZoneName{2, 13};            // "net_debug_login_zonename"
inline constexpr SystemConfigKey kNetLoginCityId{2, 14};              // "net_debug_login_cityid"
inline constexpr SystemConfigKey kInstallPath{6, 2};                  // "platform_install_path"
inline constexpr SystemConfigKey kAmbientOcclusion{6, 3};             // "ambient_occlusion"
inline constexpr SystemConfigKey kDepthOfField{6, 4};                 // "depth_of_field"
}  // namespace SystemConfigKeys

}  // namespace Application::Misc
