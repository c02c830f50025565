#pragma once

#include <cstdint>

namespace Component::Patch {

// Codes the patch stages leave on the caller's error stack, above the codes of
// the layers below them (file, HTTP, signature, applier). The owner maps them
// to messages.
namespace StageError {

using Code = std::int32_t;

// Version check.
inline constexpr Code kCheckBusy = 20440;
inline constexpr Code kCreateRequestFailed = 20441;
inline constexpr Code kOpenRequestFailed = 20442;
inline constexpr Code kSendRequestFailed = 20443;
inline constexpr Code kOpenBodyFailed = 20444;
inline constexpr Code kWriteBodyFailed = 20445;
inline constexpr Code kReadBodyFailed = 20446;
inline constexpr Code kUnexpectedStatus = 20447;
inline constexpr Code kBadHeader = 20448;
inline constexpr Code kCreatePartFailed = 20449;
inline constexpr Code kWritePartFailed = 20450;
inline constexpr Code kMalformedBody = 20451;
inline constexpr Code kParseBodyFailed = 20452;
inline constexpr Code kWrongState = 20453;
inline constexpr Code kCheckNeverRan = 20454;
inline constexpr Code kRequestFailed = 20455;
inline constexpr Code kCheckCanceled = 20456;
inline constexpr Code kCreateBodyDirectoryFailed = 20457;
inline constexpr Code kServerGone = 20458;
inline constexpr Code kPartDigestFailed = 20459;
inline constexpr Code kSignatureFailed = 20460;

// Download.
inline constexpr Code kDownloadFailed = 20490;  // also: busy
inline constexpr Code kDownloadNoTask = 20492;
inline constexpr Code kDownloadNoFileList = 20493;
inline constexpr Code kDownloadIncomplete = 20494;
inline constexpr Code kDownloadNeverRan = 20495;
inline constexpr Code kDownloadCanceled = 20496;
inline constexpr Code kDownloadEmptyList = 20497;
inline constexpr Code kDownloadIdleLimit = 20498;

// Installation.
inline constexpr Code kInstallFailed = 20520;
inline constexpr Code kInstallBusy = 20521;
inline constexpr Code kInstallUnsupportedType = 20522;
inline constexpr Code kInstallNeverRan = 20523;
inline constexpr Code kInstallEntriesLeft = 20524;
inline constexpr Code kInstallCanceled = 20525;
inline constexpr Code kInstallRefused = 20526;

}  // namespace StageError

}  // namespace Component::Patch
