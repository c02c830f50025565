#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

class IScheduler;

class IMccParameter {
 public:
  virtual ~IMccParameter() = default;
  virtual std::uint16_t GetHeaderWord() const = 0;
  virtual std::uint8_t GetParameterCount() const = 0;
  virtual std::uint8_t GetHeaderByte() const = 0;
  virtual const std::uint8_t* GetExtraBlock() const = 0;
  virtual bool HasFloats(std::int32_t i) const = 0;
  virtual std::int32_t GetIntCount(std::int32_t i) const = 0;
  virtual const std::uint8_t* GetInts(std::int32_t i) const = 0;
  virtual const std::uint8_t* GetFloats(std::int32_t i) const = 0;
};

// Read-only view over a motion-curve scheduler's cut actor records: item 0
// is the header record, items 1..count the layer actors. Records come from
// cut data files, so every read stays inside the record's bytes: a field
// outside them reads as absent (0, null or false).
class MccParameter : public IMccParameter {
 public:
  // Header record fields.
  static constexpr std::uint32_t kResourceIndexOffset = 4;
  static constexpr std::uint32_t kCountOffset = 8;
  static constexpr std::uint32_t kHeaderByteOffset = 9;
  static constexpr std::uint32_t kHeaderWordOffset = 10;
  static constexpr std::uint32_t kFlagOffset = 12;
  static constexpr std::uint8_t kLoopFlag = 0x40;
  static constexpr std::uint8_t kExtraFlag = 0x80;
  static constexpr std::uint32_t kExtraOffset = 20;
  // Layer actor record fields.
  static constexpr std::uint32_t kLayerInfoOffset = 6;
  static constexpr std::uint8_t kIntCountMask = 0x3F;
  static constexpr std::uint8_t kFloatFlag = 0x40;
  static constexpr std::uint32_t kIntsOffset = 8;

  MccParameter() = default;
  explicit MccParameter(IScheduler* scheduler) : scheduler_(scheduler) {}
  void SetScheduler(IScheduler* scheduler) { scheduler_ = scheduler; }
  IScheduler* GetScheduler() const { return scheduler_; }

  std::uint16_t GetHeaderWord() const override;
  std::uint8_t GetParameterCount() const override;
  std::uint8_t GetHeaderByte() const override;
  const std::uint8_t* GetExtraBlock() const override;
  bool HasFloats(std::int32_t i) const override;
  std::int32_t GetIntCount(std::int32_t i) const override;
  const std::uint8_t* GetInts(std::int32_t i) const override;
  const std::uint8_t* GetFloats(std::int32_t i) const override;

 private:
  // The record bytes [offset, offset + length) of item `item`; null when the
  // item or the bytes are not there.
  const std::uint8_t* Field(std::int32_t item, std::uint32_t offset, std::uint32_t length) const;
  bool InRange(std::int32_t i) const { return i >= 0 && i < GetParameterCount(); }

  IScheduler* scheduler_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
