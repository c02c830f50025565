#include "Component/source/Install/InstallFileHeader.h"

namespace Component::Install {

namespace {
std::uint16_t Swap16(std::uint16_t v) {
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
std::uint32_t Swap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
}  // namespace

std::uint8_t ComputeInstallCheck(const InstallFileHeader& header) {
  const auto kib = static_cast<std::uint8_t>(header.inputKiB & 0xFF);
  const auto rest = static_cast<std::uint8_t>(header.inputRemainder & 0xFF);
  return static_cast<std::uint8_t>((kib ^ rest) & kInstallCheckMask);
}

bool IsInstallCheckValid(const InstallFileHeader& header) {
  return ComputeInstallCheck(header) == header.check;
}

void SwapInstallHeader(InstallFileHeader& header) {
  header.blockCount = Swap16(header.blockCount);
  header.pieceKiB = Swap16(header.pieceKiB);
  header.largestBlock = Swap32(header.largestBlock);
  header.inputKiB = Swap32(header.inputKiB);
  header.inputRemainder = Swap16(header.inputRemainder);
  header.swapped = header.swapped ? 0 : 1;
}

void SwapBlockHeader(InstallBlockHeader& header) {
  header.dataSize = Swap32(header.dataSize);
  header.rawSize = Swap32(header.rawSize);
}

}  // namespace Component::Install
