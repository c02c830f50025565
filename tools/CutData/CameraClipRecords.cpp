#include "tools/CutData/CameraClipRecords.h"

#include <algorithm>
#include <cstring>

namespace CutDataFiles {

namespace {
void PutU16At(Bytes& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void PutU32At(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void PutF32At(Bytes& out, std::size_t at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  PutU32At(out, at, bits);
}
void AppendBinding(Bytes& out, const CameraBindingSpec& binding) {
  AppendU16(out, binding.targetActor);
  AppendU16(out, static_cast<std::uint16_t>(binding.jointName));
  for (float v : binding.offsetTranslation) AppendF32(out, v);
  for (float v : binding.offsetRotation) AppendF32(out, v);
  AppendU8(out, binding.mode);
  AppendU8(out, binding.updateMode);
}
}  // namespace

Bytes CameraData(const CameraDataSpec& spec, CameraDataLayout* layout) {
  constexpr std::size_t kHeader = 16;
  constexpr std::size_t kBlockFixed = 96;
  const Bytes curves = CurveData(spec.tracks);
  const std::size_t curveSize = curves.size();
  const std::size_t padded = (curveSize + 15) & ~std::size_t{15};
  Bytes out(kHeader + kBlockFixed, 0);
  PutU16At(out, 14, static_cast<std::uint16_t>(kHeader));
  const std::size_t block = kHeader;
  PutU16At(out, block + 54, spec.switchColumn);
  PutF32At(out, block + 60, spec.timeOffset);
  PutU32At(out, block + 88, static_cast<std::uint32_t>(curveSize));
  PutU32At(out, block + 92, static_cast<std::uint32_t>(kBlockFixed + padded - 80));
  out.insert(out.end(), curves.begin(), curves.end());
  out.resize(kHeader + kBlockFixed + padded, 0);
  const std::size_t table = out.size();
  out.resize(table + 16 + 80 * spec.cameras.size(), 0);
  out[table + 6] = static_cast<std::uint8_t>(spec.cameras.size());
  for (std::size_t i = 0; i < spec.cameras.size(); ++i) {
    const CameraEntry& camera = spec.cameras[i];
    const std::size_t entry = table + 16 + 80 * i;
    PutF32At(out, entry + 32, camera.verticalAperture);
    PutF32At(out, entry + 36, camera.horizontalAperture);
    PutF32At(out, entry + 40, camera.nearDistance);
    PutF32At(out, entry + 44, camera.farDistance);
    const std::vector<std::uint16_t>* chains[3] = {&camera.chainA, &camera.chainB, &camera.chainC};
    for (int c = 0; c < 3; ++c) {
      out[entry + 48 + c] = static_cast<std::uint8_t>(chains[c]->size());
      PutU32At(out, entry + 52 + 4 * c, static_cast<std::uint32_t>(out.size() - table));
      for (std::uint16_t column : *chains[c]) AppendU16(out, column);
    }
    PutU16At(out, entry + 64, camera.focalColumn);
    PutU16At(out, entry + 66, camera.rollColumn);
  }
  if (layout != nullptr) *layout = CameraDataLayout{block, table, table + 16};
  return out;
}

namespace {

// The two camera clips differ only in the source field (a 32-bit resource
// table index against a 16-bit local resource index) and in the padding
// that stands in for an absent binding.
Bytes CameraRecordOf(const CameraClipSpec& spec, bool local) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(spec.end));
  if (local) {
    AppendU16(out, static_cast<std::uint16_t>(spec.source));
  } else {
    AppendU32(out, static_cast<std::uint32_t>(spec.source));
  }
  AppendU16(out, spec.creation);
  AppendU16(out, spec.option);
  AppendU8(out, spec.flags);
  AppendZeros(out, 1);
  AppendU16(out, static_cast<std::uint16_t>(spec.trackKind));
  AppendZeros(out, 2);
  if (spec.withBinding) {
    AppendBinding(out, spec.binding);
  } else {
    AppendZeros(out, local ? 4 : 2);
  }
  return out;
}

}  // namespace

Bytes CameraClipRecord(const CameraClipSpec& spec) {
  return CameraRecordOf(spec, false);
}

Bytes LocalCameraClipRecord(const CameraClipSpec& spec) {
  return CameraRecordOf(spec, true);
}

}  // namespace CutDataFiles
