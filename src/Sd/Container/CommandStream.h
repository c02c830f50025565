#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Container {

// A sound's command stream: 16-bit opcodes with inline little-endian
// operands, no header and no length.
enum Opcode : std::uint16_t {
  kEnd = 0,
  kVolume = 1,
  kPitch = 2,
  kWait = 3,
  kModulation = 4,
  kReleaseTime = 5,
  kPan = 6,
  kKeyOn = 7,
  kRandomVolume = 8,
  kRandomPitch = 9,
  kRandomPan = 10,
  kKeyOff = 12,
  kLoopStart = 13,
  kLoopEnd = 14,
  kChangeWave = 15,
  kHalt = 16,
  kWaitPerPass = 17,
  kRandomVolumeFactor = 18,
  kVolumeFactor = 19,
  kRandomVolumeValue = 20,
  kAddVolume = 21,
  kRandomPanValue = 22,
  kAddPan = 23,
  kModulationWave = 24,
  kModulationDepth = 25,
  kAddModulationDepth = 26,
  kModulationPeriod = 27,
  kAddModulationPeriod = 28,
  kModulationOff = 29,
  kRandomPitchFactor = 30,
  kRandomPitchFactorB = 31,
  kScalePitchFactorB = 32,
  kFrontRearPan = 33,
  kRandomWait = 34,
  kFader = 35,
  kKeyOffRelease = 36,
  kJumpIfPass = 37,
  kNop = 38,
  kOpcodeCount = 39,
};

inline constexpr std::size_t kOpcodeBytes = 2;

// The size of an instruction with its operands; 0 for an opcode that is not
// defined (11 and 39 on).
constexpr std::size_t InstructionSize(std::uint16_t op) {
  switch (op) {
    case kEnd:
    case kKeyOn:
    case kKeyOff:
    case kLoopEnd:
    case kHalt:
    case kKeyOffRelease:
    case kNop:
      return 2;
    case kWait:
    case kReleaseTime:
    case kChangeWave:
    case kWaitPerPass:
    case kVolumeFactor:
    case kAddVolume:
    case kAddPan:
    case kModulationOff:
    case kScalePitchFactorB:
      return 6;
    case kModulation:
      return 14;
    case kVolume:
    case kPitch:
    case kPan:
    case kRandomVolume:
    case kRandomPitch:
    case kRandomPan:
    case kLoopStart:
    case kRandomVolumeFactor:
    case kRandomVolumeValue:
    case kRandomPanValue:
    case kModulationWave:
    case kModulationDepth:
    case kAddModulationDepth:
    case kModulationPeriod:
    case kAddModulationPeriod:
    case kRandomPitchFactor:
    case kRandomPitchFactorB:
    case kFrontRearPan:
    case kRandomWait:
    case kFader:
    case kJumpIfPass:
      return 10;
    default:
      return 0;
  }
}

}  // namespace YORB::Ulka::Engine::Sd::Container
