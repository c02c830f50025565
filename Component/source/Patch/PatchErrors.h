#pragma once

#include <cstdint>

namespace Component::Patch {

// Codes the patch reader and applier leave on the calling thread's error
// stack (the owner maps them to messages).
namespace PatchError {

using Code = std::int32_t;

// Reading a ZuDudez file.
inline constexpr Code kShortRead = 20600;
inline constexpr Code kSignatureShort = 20628;
inline constexpr Code kSignatureMismatch = 20629;
inline constexpr Code kFileHeaderInvalid = 20630;
inline constexpr Code kFileHeaderListener = 20631;
inline constexpr Code kBlockDataListener = 20632;
inline constexpr Code kBlockHeaderListener = 20633;
inline constexpr Code kEntryBeginListener = 20634;
inline constexpr Code kOption1Listener = 20635;
inline constexpr Code kOptionsDoneListener = 20636;
inline constexpr Code kEntryEndListener = 20637;
inline constexpr Code kEntryInvalid = 20638;
inline constexpr Code kOpenFailed = 20639;
inline constexpr Code kCrcCheckFailed = 20641;
inline constexpr Code kCrcReadFailed = 20642;
inline constexpr Code kCrcMismatch = 20643;
inline constexpr Code kUnexpectedTag = 20644;
inline constexpr Code kPayloadShort = 20645;
inline constexpr Code kSizeShort = 20646;
inline constexpr Code kTagShort = 20647;
inline constexpr Code kSizeMismatch = 20648;
inline constexpr Code kPeekFailed = 20649;
inline constexpr Code kOptionsInvalid = 20651;
inline constexpr Code kChunkHeaderFailed = 20652;
inline constexpr Code kOption2Listener = 20653;
inline constexpr Code kEndOfFile = 20654;
inline constexpr Code kUnsupportedVersion = 20696;
inline constexpr Code kFreeSpaceListener = 20702;
inline constexpr Code kFreeSpaceInvalid = 20703;
inline constexpr Code kAddDirectoryInvalid = 20704;
inline constexpr Code kDeleteDirectoryInvalid = 20705;
inline constexpr Code kPathTooLong = 20706;
inline constexpr Code kAddDirectoryListener = 20707;
inline constexpr Code kDeleteDirectoryListener = 20708;
inline constexpr Code kFileHeaderTooLarge = 20712;

// Applying one.
inline constexpr Code kFileHeaderRefused = 20550;
inline constexpr Code kEntryRefused = 20551;
inline constexpr Code kDigestFailed = 20552;
inline constexpr Code kCheckEntryRefused = 20553;
inline constexpr Code kTargetTooLarge = 20554;
inline constexpr Code kClusterSizeUnavailable = 20555;
inline constexpr Code kFreeSpaceUnavailable = 20556;
inline constexpr Code kNotEnoughSpace = 20557;
inline constexpr Code kCheckFailed = 20558;
inline constexpr Code kCheckResultRefused = 20559;
inline constexpr Code kCanceled = 20601;
inline constexpr Code kMoveStoredFailed = 20603;
inline constexpr Code kUnknownCompression = 20604;
inline constexpr Code kOpenTemporaryFailed = 20605;
inline constexpr Code kOpenSecondTemporaryFailed = 20606;
inline constexpr Code kTemporarySizeUnavailable = 20607;
inline constexpr Code kTemporaryTooLarge = 20608;
inline constexpr Code kInflateStartFailed = 20609;
inline constexpr Code kInflateReadFailed = 20610;
inline constexpr Code kInflateInputFailed = 20611;
inline constexpr Code kInflateWriteFailed = 20612;
inline constexpr Code kInflateFailed = 20613;
inline constexpr Code kFinishFailed = 20614;
inline constexpr Code kRemoveTemporaryFailed = 20615;
inline constexpr Code kCreateTemporaryFailed = 20616;
inline constexpr Code kWriteBlockFailed = 20617;
inline constexpr Code kMoveTargetFailed = 20618;
inline constexpr Code kNewDigestMismatch = 20619;
inline constexpr Code kOldFileMissing = 20620;
inline constexpr Code kRootMissing = 20621;
inline constexpr Code kPatchFileMissing = 20622;
inline constexpr Code kOldDigestMismatch = 20623;
inline constexpr Code kDeleteFailed = 20624;
inline constexpr Code kRestoreAttributesFailed = 20625;
inline constexpr Code kSetAttributesFailed = 20626;
inline constexpr Code kDeleteDigestMismatch = 20627;
inline constexpr Code kNewSizeUnavailable = 20709;
inline constexpr Code kNewFileTooLarge = 20710;
// A path of the patch that is not a plain relative path below the root:
// empty, absolute, a drive form, a NUL byte, or an empty, "." or ".." part.
inline constexpr Code kUnsafePath = 20711;
// A symbolic link where the patch would write, delete or descend.
inline constexpr Code kLinkInPath = 20713;

}  // namespace PatchError

}  // namespace Component::Patch
