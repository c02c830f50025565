#pragma once

// Records of the engine's object, pack, light-add, environment-map, sound,
// value, post-effect, shadow, physics, IK, placement, wind and sound-control
// clips: the bytes after the 16-byte clip header, little-endian, at the
// offsets the clips read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CutDataFiles::LibraryClips {

using Bytes = std::vector<std::uint8_t>;

// Fields by their offset in the whole record (header included); the result
// is the part after the header, zero-filled where nothing was set.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::size_t recordSize) : bytes_(recordSize > 16 ? recordSize - 16 : 0, 0) {}
  RecordBuilder& U8(std::size_t at, std::uint8_t value);
  RecordBuilder& U16(std::size_t at, std::uint16_t value);
  RecordBuilder& U32(std::size_t at, std::uint32_t value);
  RecordBuilder& I32(std::size_t at, std::int32_t value) {
    return U32(at, static_cast<std::uint32_t>(value));
  }
  RecordBuilder& I16(std::size_t at, std::int16_t value) {
    return U16(at, static_cast<std::uint16_t>(value));
  }
  RecordBuilder& F32(std::size_t at, float value);
  // The text and its NUL (the record grows when needed).
  RecordBuilder& Text(std::size_t at, const std::string& text);
  // The text in a fixed field (cut to size, zero-padded).
  RecordBuilder& Field(std::size_t at, const std::string& text, std::size_t size);
  RecordBuilder& Raw(std::size_t at, const Bytes& data);
  std::size_t RecordSize() const { return bytes_.size() + 16; }
  const Bytes& Get() const { return bytes_; }

 private:
  void Ensure(std::size_t at, std::size_t width);
  Bytes bytes_;
};

// An indexed-table entry (a light or curve table): the name in 16 bytes, the
// data size at 16 and the data from 32.
Bytes TableEntry(const std::string& name, const Bytes& data);

// Object and pack clips ---------------------------------------------------------

Bytes LoadRecord(std::uint16_t packId, bool byName, const std::string& name);  // Load and Unload
Bytes ShowHideRecord(bool show, bool tree);
Bytes KillRecord(const std::vector<std::int16_t>& clips);
Bytes LightAddRecord(std::int32_t end, std::int32_t kind, std::uint16_t light, std::uint8_t flags,
                     std::uint8_t attachActor);
Bytes EnvMapRecord(std::int32_t end, const std::string& base,
                   const std::vector<std::pair<std::int32_t, std::string>>& keys);

// Sound, text, value and fade clips ---------------------------------------------

struct SoundEffectSpec {
  std::uint8_t version = 6;
  std::int32_t end = 0;
  std::int32_t resource = 0;
  std::int32_t number = 0;
  std::uint32_t percent = 100;
  float parameter = 0.0f;
  std::uint8_t hasLabel = 0;
  std::uint8_t fadeOut = 0;
  std::uint8_t flags = 0;  // 1 keep running, 2 use the float
  std::int32_t fadeInFrames = 0;
  std::int32_t fadeOutFrames = 0;
  std::int16_t fallbackActor = -1;  // versions 5 and later
  std::string label;                // versions 5 and earlier
  std::int16_t labelString = -1;    // version 6 and later
  std::int32_t message = 0;         // version 6 and later
  float value = 0.0f;               // version 6 and later, flag 2
};
Bytes SoundEffectRecord(const SoundEffectSpec& spec);
Bytes MessageRecord(std::int32_t end, const std::string& text, std::uint32_t message);
Bytes FadeScreenRecord(std::int32_t end, std::uint16_t curves);
struct RandomBand {
  std::int16_t minimum;
  std::int16_t maximum;
  float threshold;
};
Bytes RandomRecord(const std::vector<RandomBand>& bands);
Bytes NumberValueRecord(std::int32_t first, std::int32_t second, std::int32_t end, bool endless);
Bytes StringValueRecord(const std::string& first, const std::string& second, std::int32_t end, bool endless);

// Post-effect and shadow clips ----------------------------------------------------
// Fixed values go where the table of each kind says; a keyed record carries
// the curve table index in place of the first value.

Bytes DepthOfFieldRecord(std::int32_t end, std::uint32_t flags, const std::vector<float>& values,
                         std::uint16_t curves = 0);
struct GlareSpec {
  std::int32_t end = 0;
  std::uint8_t enable = 0, keyed = 0, use[3] = {}, useMode = 0;
  std::int8_t mode = 0;
  float values[3] = {};
  std::uint16_t curves = 0;
};
Bytes GlareRecord(const GlareSpec& spec);
Bytes LatitudeRecord(std::int32_t end, bool keyed, bool useFirst, bool useSecond, float first, float second,
                     std::uint16_t curves = 0);
Bytes BlurRecord(std::int32_t end, bool enable, bool keyed, const std::vector<std::uint8_t>& use,
                 const std::vector<float>& values, std::uint16_t curves = 0);
Bytes ColorCorrectionRecord(std::int32_t end, std::uint32_t flags, std::int8_t mode,
                            const std::vector<float>& values, std::uint16_t curves = 0);
Bytes VolumetricLightRecord(std::int32_t end, std::uint32_t flags, std::int8_t mode1, std::int8_t mode2,
                            const std::vector<float>& unkeyed, const std::vector<float>& values,
                            std::uint16_t curves = 0);
Bytes LutRecordVersion0(bool enable, const Bytes& table);
Bytes LutRecord(std::int32_t end, bool enable, const Bytes& table, bool keyed, std::uint16_t curves = 0);
struct FogEntry {
  std::uint32_t mask = 0;
  float values[11] = {};
};
Bytes FogRecord(std::int32_t end, std::uint32_t flags, std::int8_t count, const float (&header)[4],
                const std::vector<FogEntry>& entries, std::uint16_t curves = 0);
Bytes CrossFadeRecord(std::int32_t end, std::uint8_t kind, std::int16_t cameraClip);
// ShadowClip by data version (0 and 1, 2, 3 and later): values by flag bit.
Bytes ShadowRecord(std::uint8_t version, std::int32_t end, std::uint32_t flags,
                   const std::vector<std::pair<unsigned, float>>& values, std::uint16_t curves = 0);
Bytes ShadowDirectionRecord(std::int32_t end, std::uint32_t flags, float x, float y, float z,
                            std::uint16_t curves = 0);
Bytes ShadowOnOffRecord(std::uint8_t s1, std::uint8_t s2, std::uint8_t s3, std::uint8_t s4);
Bytes IndividualShadowRecord(bool endAtStart, std::uint8_t keep2, std::uint8_t keep3, std::uint8_t keep1,
                             float f2, float f3, float f1, std::int32_t actor, std::int32_t end);
Bytes SwitchRecord(std::uint8_t value);  // CullingOnOff, Clipping, FootSeOnOff, SelectSkip, RootMove

// Physics and IK clips ----------------------------------------------------------

struct PhysicsEntrySpec {
  std::int32_t fadeTicks = 0;
  std::uint8_t flags = 0;
  std::uint8_t curve = 0;
  std::string name;
};
// oldForm: the entries of PhysicsEnableClip data versions 0 and 1.
Bytes PhysicsRecord(const std::vector<PhysicsEntrySpec>& entries, bool oldForm = false);
struct IKTargetSpec {
  std::uint8_t version = 2;
  std::int32_t end = 0;
  float position[3] = {};
  float weight = 1.0f;
  std::uint8_t targetActor = 0;
  std::uint8_t kind = 0;
  std::uint8_t hold = 0;
  std::string joint, chain;                         // version 1
  std::int16_t jointString = -1, chainString = -1;  // other versions
};
Bytes IKTargetRecord(const IKTargetSpec& spec);
struct IKLimitEntrySpec {
  std::int16_t name = -1;
  float vectors[8][3] = {};
};
Bytes IKTargetLimitRecord(bool hasEntries, std::int16_t controller, std::int16_t joint,
                          const float (&angles)[6], const std::vector<IKLimitEntrySpec>& entries);

// Placement clips ---------------------------------------------------------------

Bytes PushPopRecord(std::int32_t end, bool hold);
struct GlobalPosSpec {
  std::uint8_t version = 2;
  bool useRotation = false, useScale = false, fromLayout = false;
  float translation[3] = {}, rotation[3] = {}, scale[3] = {1, 1, 1}, offset[3] = {};
  std::uint16_t objectName = 0xFFFF;
  std::string blockName;
};
Bytes SetGlobalPosRecord(const GlobalPosSpec& spec);
Bytes ConstrainRecord(std::int32_t target, const float (&translation)[3], const float (&rotation)[3],
                      const std::string& joint);
Bytes UnconstrainRecord(std::int32_t first, std::int32_t actor);
Bytes BGActionRecord(std::int32_t number, const std::string& block);

// Wind clips --------------------------------------------------------------------

Bytes WindRecord(std::int32_t end, bool keepRunning);
Bytes WindParamRecord(std::int32_t end, const std::string& target,
                      const std::vector<std::pair<std::int32_t, std::string>>& keys);

// Sound-control, camera, effect, skip and motion clips ----------------------------

Bytes BGMStopRecord(std::int32_t fadeFrames, std::uint8_t flag, std::uint16_t number,
                    const std::vector<std::int16_t>& clips);
Bytes BGMVolumeRecord(std::int32_t end, std::uint8_t flag, std::uint8_t percent, std::uint16_t number,
                      bool startFirst, std::uint8_t startPercent);
Bytes SEVolumeRecord(std::int32_t end, std::int32_t percent, const std::vector<std::int16_t>& clips);
Bytes SwitchCameraRecord(std::int16_t cameraClip);
Bytes EffectTurnOffRecord(const std::vector<std::int16_t>& clips, bool flag);
Bytes MotionRecord(std::int32_t end, std::int32_t resource);

}  // namespace CutDataFiles::LibraryClips
