#pragma once

#include <cstdint>

namespace Application::Main::Menu::Bootup::Patch {

// The steps of a patch run; the values are what the patch screen and the
// saved failed step hold.
enum class PatchSequence : std::int32_t {
  Idle = 0,
  Starting = 1,
  VersionCheck = 2,
  PortMapping = 3,
  Download = 4,
  DownloadFinished = 5,
  Install = 6,
  Error = 7,
  Finished = 8,
};

// The interlocked cancel word (2 is never produced).
enum PatchCancelState : std::int32_t {
  kCancelIdle = 0,
  kCancelRunning = 1,
  kCancelRequested = 3,
  kCancelled = 4,
};

// Codes the control pushes.
namespace PatchErrors {
inline constexpr std::int32_t kVersionCheckStart = 40000;
inline constexpr std::int32_t kVersionCheckFetch = 40003;
inline constexpr std::int32_t kVersionCheckNoResult = 40005;
inline constexpr std::int32_t kVersionCheckUnknown = 40006;
inline constexpr std::int32_t kAnnounceKey = 40007;
inline constexpr std::int32_t kPeerId = 40008;
inline constexpr std::int32_t kPeerClient = 40009;
inline constexpr std::int32_t kDownloadStart = 40010;
inline constexpr std::int32_t kDownloadFetch = 40011;
inline constexpr std::int32_t kDownloadFailed = 40012;
inline constexpr std::int32_t kListFile = 40013;
inline constexpr std::int32_t kMarkerCreate = 40014;
inline constexpr std::int32_t kInstallStart = 40015;
inline constexpr std::int32_t kInstallFetch = 40016;
inline constexpr std::int32_t kInstallFailed = 40017;
inline constexpr std::int32_t kMarkerRemove = 40018;
inline constexpr std::int32_t kBootHookRefused = 40019;
inline constexpr std::int32_t kEndHookRefused = 40020;
inline constexpr std::int32_t kFreeSpace = 40022;
inline constexpr std::int32_t kRepositoryHookRefused = 40026;
inline constexpr std::int32_t kClusterSize = 40027;
// Dialog codes.
inline constexpr std::int32_t kDialogDiskSpace = 11031;
inline constexpr std::int32_t kDialogGeneric = 11014;
inline constexpr std::int32_t kDialogPatchError = 11000;
inline constexpr std::int32_t kDialogFileSystem = 11013;
// The installer's code for a failed entry a later patch may still mend.
inline constexpr std::int32_t kInstallEntryPending = 20524;
}  // namespace PatchErrors

}  // namespace Application::Main::Menu::Bootup::Patch
