#pragma once

// Records of the engine's sync, binding, effect, transform, light, fog and
// movement clips (the bytes after the 16-byte clip header), and the curve
// data those clips read (animation data with named tracks).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Animation/AnimationFiles.h"

namespace CutDataFiles {

using Bytes = std::vector<std::uint8_t>;

// Little-endian appenders.
void AppendU8(Bytes& out, std::uint8_t value);
void AppendU16(Bytes& out, std::uint16_t value);
void AppendU32(Bytes& out, std::uint32_t value);
void AppendF32(Bytes& out, float value);
void AppendZeros(Bytes& out, std::size_t count);

// Curve data ------------------------------------------------------------------

// A curve through the points (frame, value), straight between them (Hermite
// keys whose slopes are the slopes of the segments).
AnimationFiles::Curve LinearCurve(const std::string& name,
                                  const std::vector<std::pair<float, float>>& points);
AnimationFiles::Curve ConstantCurve(const std::string& name, float value);

struct CurveTrack {
  std::string name;  // "TransForm", "MoveRatio", "Color", ...
  std::vector<AnimationFiles::Curve> curves;
};
// An animation file whose single motion has one node per track.
Bytes CurveData(const std::vector<CurveTrack>& tracks);
// An entry of the "@FCURVE" table over curve data: its size at 16, the data
// from 32.
Bytes CurveTableEntry(const Bytes& data);

// Records ---------------------------------------------------------------------

// ClipSyncClip: count (bit 15: wait for all) and the clip indices.
Bytes ClipSyncRecord(bool all, const std::vector<std::int16_t>& clips);
// FrameSyncClip: frames to wait and the largest random extra.
Bytes FrameSyncRecord(std::int32_t frames, std::uint16_t maximumExtra);
// BindActorClip: whether to set the shown state, and the state.
Bytes BindActorRecord(std::uint8_t setShown, std::uint8_t shown);
// UnbindActorClip: the header only.
Bytes UnbindActorRecord();

struct EffectClipSpec {
  std::int32_t end = 0;
  std::int32_t identifier = 0;
  std::int32_t curveLength = 0;
  std::uint16_t resource = 0;  // local resource with TransForm and MoveRatio
  std::uint8_t flags = 0;      // 1 keep, 2 run past the end, 4 flag answer
  std::uint8_t noCompose = 0;
  std::int32_t entries = 0;  // 12-byte entries after the record
};
Bytes EffectRecord(const EffectClipSpec& spec);

struct TransformClipSpec {
  std::int32_t end = 0;
  std::uint8_t mode = 0;   // 1 relative
  std::uint8_t flags = 0;  // 8 rotation, 16 rotate offsets, 32 yaw only, 64 scale, 128 face
  std::uint16_t resource = 0;
  std::int32_t curveLength = 0;
};
Bytes TransformRecord(const TransformClipSpec& spec);

struct FogParamClipSpec {
  std::int32_t resource = 0;
  std::int32_t end = 0;
  std::int32_t direction = 0;
  std::string source;  // at most 31 characters
};
Bytes FogParamRecord(const FogParamClipSpec& spec);

struct SetPosClipSpec {
  float translation[3] = {};
  float rotation[3] = {};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::uint8_t enableTranslation[3] = {};
  std::uint8_t enableRotation[3] = {};
  std::uint8_t enableScale[3] = {};
};
Bytes SetPosRecord(const SetPosClipSpec& spec);

struct MovePosClipSpec {
  std::int32_t end = 0;
  std::uint16_t curve = 0;  // "@FCURVE" index of the MoveRatio data
  float translation[3] = {};
  float rotation[3] = {};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::uint8_t enable[9] = {};  // translation, rotation, scale x y z
  std::uint8_t absolute = 0;
  std::uint8_t ownFrame = 0;
  std::uint8_t face = 0;
  std::uint8_t yawOnly = 0;
};
Bytes MovePosRecord(const MovePosClipSpec& spec);

struct AutoMoveClipSpec {
  std::int32_t points = 0;
  float speed = 1.0f;
  float turn = 1.0f;
  std::uint8_t fromCurrent = 0;
  std::uint8_t level = 0;
  std::uint16_t curve = 0;  // "@FCURVE" index of the TracePoint data
};
Bytes AutoMoveRecord(const AutoMoveClipSpec& spec);

}  // namespace CutDataFiles
