#pragma once

#include <cstddef>
#include <cstdint>

namespace Component::Install {

// The 16 bytes at the start of an install file. Fields are kept in the order
// and widths of the file; the struct is read and written as raw bytes.
struct InstallFileHeader {
  std::uint16_t blockCount = 0;
  std::uint16_t pieceKiB = 0;
  std::uint32_t largestBlock = 0;
  std::uint32_t inputKiB = 0;
  std::uint16_t inputRemainder = 0;
  std::uint8_t swapped = 0;
  std::uint8_t check = 0;
};
static_assert(sizeof(InstallFileHeader) == 16, "the file header is 16 bytes");
static_assert(offsetof(InstallFileHeader, largestBlock) == 4);
static_assert(offsetof(InstallFileHeader, inputKiB) == 8);
static_assert(offsetof(InstallFileHeader, inputRemainder) == 12);
static_assert(offsetof(InstallFileHeader, swapped) == 14);
static_assert(offsetof(InstallFileHeader, check) == 15);

// Precedes every block's data.
struct InstallBlockHeader {
  std::uint32_t dataSize = 0;
  std::uint32_t rawSize = 0;
};
static_assert(sizeof(InstallBlockHeader) == 8, "the block header is 8 bytes");

// Only bits other than bit 2 take part in the check byte.
constexpr std::uint8_t kInstallCheckMask = 0xFB;

// Check byte of the unswapped values.
std::uint8_t ComputeInstallCheck(const InstallFileHeader& header);
bool IsInstallCheckValid(const InstallFileHeader& header);
// Byte-swaps the multi-byte fields and toggles the byte-order flag.
void SwapInstallHeader(InstallFileHeader& header);
void SwapBlockHeader(InstallBlockHeader& header);

}  // namespace Component::Install
