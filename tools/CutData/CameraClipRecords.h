#pragma once

// Cut camera data ('ccb': a camera block with embedded curves and a table of
// camera entries with their node chains) and the camera clip records.

#include <cstdint>
#include <vector>

#include "tools/CutData/EngineClipRecords.h"

namespace CutDataFiles {

struct CameraEntry {
  float verticalAperture = 10.0f;
  float horizontalAperture = 10.0f;
  float nearDistance = 0.5f;
  float farDistance = 4960.0f;
  std::vector<std::uint16_t> chainA;  // curve columns (tracks) of the nodes
  std::vector<std::uint16_t> chainB;
  std::vector<std::uint16_t> chainC;
  std::uint16_t focalColumn = 0xFFFF;  // a column without track: no curve
  std::uint16_t rollColumn = 0xFFFF;
};

struct CameraDataSpec {
  std::uint16_t switchColumn = 0;
  float timeOffset = 0.0f;
  std::vector<CurveTrack> tracks;  // column i is track i
  std::vector<CameraEntry> cameras;
};

// Offsets inside the camera data the writer produces, for tests that damage
// fields.
struct CameraDataLayout {
  std::size_t block = 0;
  std::size_t table = 0;
  std::size_t entries = 0;
};
Bytes CameraData(const CameraDataSpec& spec, CameraDataLayout* layout = nullptr);

struct CameraBindingSpec {
  std::uint16_t targetActor = 0x8000;  // bit 15: no binding
  std::int16_t jointName = -1;         // "String" table index
  float offsetTranslation[3] = {};
  float offsetRotation[3] = {};
  std::uint8_t mode = 0;
  std::uint8_t updateMode = 0;
};

struct CameraClipSpec {
  std::int32_t end = 0;
  std::int32_t source = 0;  // CameraClip: resource table index; LocalCameraClip: local resource index
  std::uint16_t creation = 0;
  std::uint16_t option = 0;
  std::uint8_t flags = 0;  // bit 0: a binding follows
  std::int16_t trackKind = 0;
  bool withBinding = false;
  CameraBindingSpec binding;
};
Bytes CameraClipRecord(const CameraClipSpec& spec);
Bytes LocalCameraClipRecord(const CameraClipSpec& spec);

}  // namespace CutDataFiles
