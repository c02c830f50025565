#pragma once

// The screen-environment kind (type 13): a typed window onto one set of
// full-screen rendering parameters in the definition record (latitude, glare,
// depth of field, shadow, colour correction, blur, volumetric light, fog
// layers, LUT colour correction, plane filter). Getters and setters read and
// write the layout image in place: every user of the image sees a change at
// once. Which blocks and fields a data version has is the consumer's rule;
// the accessors answer defaults for an absent block and for a table index
// past the stored count. Each instance is a box volume in the physics scene.

#include <cstdint>

#include "src/Lay/Library/Kinds/BoxKinds.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

enum class ScreenEnvBlock : std::uint32_t {
  kLatitude = 0,
  kGlare,
  kDepthOfField,
  kShadow,
  kColorCorrection,
  kBlur,
  kVolumetricLight,
  kFog,
  kLutColorCorrection,
  kPlaneFilter,
};
inline constexpr std::uint32_t kScreenEnvBlockCount = 10;

namespace ScreenEnvRecord {
inline constexpr std::uint32_t kFirstBlock = 0x14;
inline constexpr std::uint32_t kBlockHeaderSize = 0x10;
inline constexpr std::uint32_t kHeaderWord = 0x08;
inline constexpr std::uint8_t kVolumetricLightValid = 0x02;  // record flags byte
inline constexpr std::uint32_t kGlareDirectionSize = 32;
inline constexpr std::uint32_t kFogEntrySize = 48;
inline constexpr std::uint32_t kLutSize = 768;
inline constexpr std::uint32_t kVolumeCollisionGroup = 14;
}  // namespace ScreenEnvRecord

class IScreenEnvBaseObject : public ILayoutBaseObject {
 public:
  virtual bool HasBlock(ScreenEnvBlock block) const = 0;
  virtual void NotifyParametersChanged() = 0;
  virtual Kinds::IKindRigidBody* CreateVolume(ILayoutInstanceObject* instance,
                                              const Math::Matrix* parent) = 0;
};

class ScreenEnvBaseObject : public Kinds::KindBaseObject<IScreenEnvBaseObject, 13> {
 public:
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;
  void NotifyParametersChanged() override { NotifyListeners1(); }
  // A box volume of the instance's scale, its bottom on the instance's origin;
  // the instance's property takes it. Null without instance or physics.
  Kinds::IKindRigidBody* CreateVolume(ILayoutInstanceObject* instance, const Math::Matrix* parent) override;

  // The record header's data-version byte: which blocks and fields a
  // consumer reads (the accessors do not test it).
  std::uint8_t GetDataVersion() const { return Field<std::uint8_t>(kRecordVersion); }
  // The block pointer is set and the block's header lies inside the image.
  bool HasBlock(ScreenEnvBlock block) const override { return BlockAt(block) != nullptr; }
  std::uint32_t GetHeaderWord(ScreenEnvBlock block) const {
    return Read<std::uint32_t>(block, ScreenEnvRecord::kHeaderWord);
  }

  // Field access by block offset: 0 / false / (0, 0, 0, 1) for an absent
  // block or a field outside the image; setters of an absent block do nothing.
  float GetFloat(ScreenEnvBlock block, std::uint32_t offset) const { return Read<float>(block, offset); }
  void SetFloat(ScreenEnvBlock block, std::uint32_t offset, float value) { Write(block, offset, value); }
  std::int32_t GetInt(ScreenEnvBlock block, std::uint32_t offset) const {
    return Read<std::int32_t>(block, offset);
  }
  void SetInt(ScreenEnvBlock block, std::uint32_t offset, std::int32_t value) { Write(block, offset, value); }
  std::uint8_t GetByte(ScreenEnvBlock block, std::uint32_t offset) const {
    return Read<std::uint8_t>(block, offset);
  }
  void SetByte(ScreenEnvBlock block, std::uint32_t offset, std::uint8_t value) {
    Write(block, offset, value);
  }
  bool GetFlag(ScreenEnvBlock block, std::uint32_t offset, std::uint32_t bit) const {
    return (GetByte(block, offset) >> bit & 1u) != 0;
  }
  // Sets or clears only its own bit.
  void SetFlag(ScreenEnvBlock block, std::uint32_t offset, std::uint32_t bit, bool on);
  // A block's bytes from its header to the end of the image (`size` of
  // them; null and 0 for an absent block), for a caller that reads and
  // writes many of its fields in turn. Writable as for SetFloat.
  std::uint8_t* GetBlockBytes(ScreenEnvBlock block, std::size_t& size) const;
  // The fog-layer entry table as GetFogEntryFloat finds it when the block
  // holds `count` entries; null when there is none or it leaves the image.
  std::uint8_t* GetFogEntryTable(std::int32_t count) const;
  // Three floats at `offset` and a fourth component (1.0 unless taken from `wOffset`).
  Math::Vector GetVector3(ScreenEnvBlock block, std::uint32_t offset, std::uint32_t wOffset = 0) const;
  void SetVector3(ScreenEnvBlock block, std::uint32_t offset, const Math::Vector& value,
                  std::uint32_t wOffset = 0);

  // Latitude.
  float GetLatitudeMin() const { return GetFloat(ScreenEnvBlock::kLatitude, 0x10); }
  void SetLatitudeMin(float v) { SetFloat(ScreenEnvBlock::kLatitude, 0x10, v); }
  float GetLatitudeMax() const { return GetFloat(ScreenEnvBlock::kLatitude, 0x14); }
  void SetLatitudeMax(float v) { SetFloat(ScreenEnvBlock::kLatitude, 0x14, v); }
  // Glare.
  bool HasGlare() const { return HasBlock(ScreenEnvBlock::kGlare); }
  std::uint32_t GetGlareHeaderWord() const { return GetHeaderWord(ScreenEnvBlock::kGlare); }
  bool IsGlareEnabled() const { return GetFlag(ScreenEnvBlock::kGlare, 0x25, 0); }
  void SetGlareEnabled(bool on) { SetFlag(ScreenEnvBlock::kGlare, 0x25, 0, on); }
  float GetGlareThreshold() const { return GetFloat(ScreenEnvBlock::kGlare, 0x10); }
  void SetGlareThreshold(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x10, v); }
  float GetGlareBrightness() const { return GetFloat(ScreenEnvBlock::kGlare, 0x14); }
  void SetGlareBrightness(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x14, v); }
  std::uint8_t GetGlareType() const { return GetByte(ScreenEnvBlock::kGlare, 0x24); }
  void SetGlareType(std::uint8_t v) { SetByte(ScreenEnvBlock::kGlare, 0x24, v); }
  float GetGlareColorSaturation() const { return GetFloat(ScreenEnvBlock::kGlare, 0x18); }
  void SetGlareColorSaturation(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x18, v); }
  float GetGlareLatitudeMin() const { return GetFloat(ScreenEnvBlock::kGlare, 0x1C); }
  void SetGlareLatitudeMin(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x1C, v); }
  float GetGlareLatitudeMax() const { return GetFloat(ScreenEnvBlock::kGlare, 0x20); }
  void SetGlareLatitudeMax(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x20, v); }
  bool IsGlareMultiDirectionLatitude() const { return GetFlag(ScreenEnvBlock::kGlare, 0x25, 1); }
  void SetGlareMultiDirectionLatitude(bool on) { SetFlag(ScreenEnvBlock::kGlare, 0x25, 1, on); }
  float GetGlareDirectionScalar() const { return GetFloat(ScreenEnvBlock::kGlare, 0x30); }
  void SetGlareDirectionScalar(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x30, v); }
  // 0 when the table does not lie inside the image.
  std::int32_t GetGlareDirectionCount() const;
  // False (output untouched) for an index past the count.
  bool GetGlareDirection(std::int32_t index, Math::Vector& out) const;
  bool SetGlareDirection(std::int32_t index, const Math::Vector& value);
  float GetGlareDirectionFloat(std::int32_t index, std::uint32_t offset) const;  // 0x10 or 0x14
  float GetGlareExtraScalar1() const { return GetFloat(ScreenEnvBlock::kGlare, 0x34); }
  float GetGlareExtraScalar2() const { return GetFloat(ScreenEnvBlock::kGlare, 0x38); }
  void SetGlareExtraScalar1(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x34, v); }
  void SetGlareExtraScalar2(float v) { SetFloat(ScreenEnvBlock::kGlare, 0x38, v); }
  // Depth of field.
  bool IsDoFEnabled() const { return GetFlag(ScreenEnvBlock::kDepthOfField, 0x2C, 0); }
  void SetDoFEnabled(bool on) { SetFlag(ScreenEnvBlock::kDepthOfField, 0x2C, 0, on); }
  float GetDoFFocusDistance() const { return GetFloat(ScreenEnvBlock::kDepthOfField, 0x10); }
  void SetDoFFocusDistance(float v) { SetFloat(ScreenEnvBlock::kDepthOfField, 0x10, v); }
  float GetDoFValue(std::uint32_t offset) const { return GetFloat(ScreenEnvBlock::kDepthOfField, offset); }
  // Shadow.
  bool IsShadowEnabled() const { return GetFlag(ScreenEnvBlock::kShadow, 0x5C, 0); }
  void SetShadowEnabled(bool on) { SetFlag(ScreenEnvBlock::kShadow, 0x5C, 0, on); }
  bool IsShadowDirectionFixed() const { return GetFlag(ScreenEnvBlock::kShadow, 0x5C, 1); }
  float GetShadowBias() const { return GetFloat(ScreenEnvBlock::kShadow, 0x1C); }
  void SetShadowBias(float v) { SetFloat(ScreenEnvBlock::kShadow, 0x1C, v); }
  Math::Vector GetShadowDirection() const { return GetVector3(ScreenEnvBlock::kShadow, 0x10); }
  void SetShadowDirection(const Math::Vector& v) { SetVector3(ScreenEnvBlock::kShadow, 0x10, v); }
  // Red, green, blue at 0x20-0x28 and alpha at 0x34.
  Math::Vector GetShadowColor() const { return GetVector3(ScreenEnvBlock::kShadow, 0x20, 0x34); }
  void SetShadowColor(const Math::Vector& v) { SetVector3(ScreenEnvBlock::kShadow, 0x20, v, 0x34); }
  float GetShadowScalarG() const { return GetFloat(ScreenEnvBlock::kShadow, 0x60); }
  // Colour correction.
  bool IsColorCorrectionEnabled() const { return GetFlag(ScreenEnvBlock::kColorCorrection, 0x3C, 0); }
  void SetColorCorrectionEnabled(bool on) { SetFlag(ScreenEnvBlock::kColorCorrection, 0x3C, 0, on); }
  bool GetColorCorrectionHSV(Math::Vector& out) const;
  float GetColorCorrectionBrightness() const { return GetFloat(ScreenEnvBlock::kColorCorrection, 0x1C); }
  float GetColorCorrectionContrast() const { return GetFloat(ScreenEnvBlock::kColorCorrection, 0x20); }
  bool IsColorCorrectionGrayScaleNoise() const { return GetFlag(ScreenEnvBlock::kColorCorrection, 0x3C, 1); }
  std::int32_t GetVignettingBlendType() const { return GetInt(ScreenEnvBlock::kColorCorrection, 0x2C); }
  // Blur.
  bool IsBlurEnabled() const { return GetFlag(ScreenEnvBlock::kBlur, 0x2C, 0); }
  Math::Vector GetBlurColor() const { return GetVector3(ScreenEnvBlock::kBlur, 0x10); }
  // (x, y, 0, 1).
  Math::Vector GetBlurPosition() const {
    return {GetFloat(ScreenEnvBlock::kBlur, 0x1C), GetFloat(ScreenEnvBlock::kBlur, 0x20), 0.0f, 1.0f};
  }
  float GetBlurScale() const { return GetFloat(ScreenEnvBlock::kBlur, 0x24); }
  float GetBlurAlpha() const { return GetFloat(ScreenEnvBlock::kBlur, 0x28); }
  // Volumetric light (valid only with the record flag).
  bool IsVolumetricLightValid() const {
    return (Field<std::uint8_t>(kRecordFlags) & ScreenEnvRecord::kVolumetricLightValid) != 0;
  }
  bool IsVolumetricLightEnabled() const { return GetFlag(ScreenEnvBlock::kVolumetricLight, 0x64, 0); }
  // Fog layers.
  bool IsFogEnabled() const { return GetFlag(ScreenEnvBlock::kFog, 0x18, 0); }
  std::int32_t GetFogEntryCount() const;
  // x, y, z and the stored fourth component; (0, 0, 0, 1) past the count.
  Math::Vector GetFogVectorA(std::int32_t index) const { return FogVector(index, 0x00, 0x24); }
  Math::Vector GetFogVectorB(std::int32_t index) const { return FogVector(index, 0x10, 0x28); }
  bool SetFogVectorA(std::int32_t index, const Math::Vector& v) { return SetFogVector(index, 0x00, 0x24, v); }
  float GetFogEntryScalar(std::int32_t index, std::uint32_t scalar) const;  // scalars 1 to 3
  // The float at `offset` (0x00 to 0x2C) of fog entry `index`: 0 / false
  // past the count, outside the entry or outside the image.
  float GetFogEntryFloat(std::int32_t index, std::uint32_t offset) const;
  bool SetFogEntryFloat(std::int32_t index, std::uint32_t offset, float value);
  float GetFogTableScalar(std::uint32_t scalar) const {  // scalars 1 to 4
    return scalar >= 1 && scalar <= 4 ? GetFloat(ScreenEnvBlock::kFog, 0x1C + 4 * (scalar - 1)) : 0.0f;
  }
  // LUT colour correction: the 768-byte table in the image (null when absent).
  bool IsLutEnabled() const { return GetFlag(ScreenEnvBlock::kLutColorCorrection, 0x14, 0); }
  const std::uint8_t* GetLutTable() const;
  // Copies 768 bytes into the table already in the image; false without one.
  bool SetLutTable(const std::uint8_t* table);
  // Plane filter.
  bool IsPlaneFilterEnabled() const { return GetFlag(ScreenEnvBlock::kPlaneFilter, 0x19, 0); }
  std::uint8_t GetPlaneFilterVariant() const { return GetByte(ScreenEnvBlock::kPlaneFilter, 0x18); }
  float GetPlaneIntensity() const { return GetFloat(ScreenEnvBlock::kPlaneFilter, 0x10); }
  float GetDefocusRatio() const { return GetFloat(ScreenEnvBlock::kPlaneFilter, 0x14); }

 private:
  Record BlockAt(ScreenEnvBlock block) const;
  template <class T>
  T Read(ScreenEnvBlock block, std::uint32_t offset) const {
    T value{};
    return ReadField(GetImage(), BlockAt(block), offset, value) ? value : T{};
  }
  template <class T>
  void Write(ScreenEnvBlock block, std::uint32_t offset, const T& value) {
    if (std::uint8_t* at = Writable(BlockAt(block), offset, sizeof(T))) std::memcpy(at, &value, sizeof(T));
  }
  // The image bytes [record + offset, + size) for writing; null outside the image.
  std::uint8_t* Writable(Record record, std::uint32_t offset, std::size_t size) const;
  Record TableEntry(ScreenEnvBlock block, std::uint32_t tableField, std::uint32_t countField,
                    std::uint32_t entrySize, std::int32_t index) const;
  Math::Vector FogVector(std::int32_t index, std::uint32_t offset, std::uint32_t wOffset) const;
  bool SetFogVector(std::int32_t index, std::uint32_t offset, std::uint32_t wOffset, const Math::Vector& v);
};

class IScreenEnvInstanceObjectProperty {
 public:
  virtual ~IScreenEnvInstanceObjectProperty() = default;
  virtual bool CreateVolumeFromStoredTransform() = 0;
  virtual void GetWorldToVolumeMatrix(Math::Matrix& out) const = 0;
};

class ScreenEnvInstanceObjectProperty : public BoxInstancePropertyBase<13>,
                                        public IScreenEnvInstanceObjectProperty {
 public:
  ~ScreenEnvInstanceObjectProperty() override;

  // Moved by its parent only: the volume keeps its pose until then.
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  void OnInstanceTransformChanged(ILayoutInstanceObject*) override {}
  bool RebuildRigidBody() override { return CreateVolumeFromStoredTransform(); }
  // The base object hears of the release, then the volume goes.
  void Release() override { ReleaseVolume(); }
  void ReleaseVolume() {
    BaseInstanceReleased();
    SetRigidBody(nullptr);
  }

  bool CreateVolumeFromStoredTransform() override;
  void GetWorldToVolumeMatrix(Math::Matrix& out) const override;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
