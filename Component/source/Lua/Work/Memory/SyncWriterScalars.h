#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"

namespace Component::Lua::GameEngine::Work::Memory {

// A Boolean item: one bit of the byte at the offset.
class SyncWriterBoolean : public SyncWriterBase {
 public:
  explicit SyncWriterBoolean(std::uint8_t bitIndex) : bitIndex_(bitIndex) {}

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  std::uint8_t bitIndex_;
  std::uint8_t value_ = 0;
};

class SyncWriterInteger8 : public SyncWriterBase {
 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  std::uint8_t value_ = 0;
};

// A value of exactly its width in bytes, reversed on a big-endian host when
// the type is swapped at all.
class SyncWriterFixedWidth : public SyncWriterBase {
 public:
  static constexpr std::uint8_t kWidest = 8;

  // The most common writers: store and apply without a second dispatch.
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const SyncWriterLargeDataCheckerInterface* checker) final;
  void Flush() final;

 protected:
  SyncWriterFixedWidth(std::uint8_t width, bool swapped) : width_(width), swapped_(swapped) {}
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  std::uint8_t value_[kWidest] = {};
  std::uint8_t width_;
  bool swapped_;
};

class SyncWriterInteger16 : public SyncWriterFixedWidth {
 public:
  SyncWriterInteger16() : SyncWriterFixedWidth(2, true) {}
};

// 24-bit values travel big-endian and are never swapped.
class SyncWriterInteger24 : public SyncWriterFixedWidth {
 public:
  SyncWriterInteger24() : SyncWriterFixedWidth(3, false) {}
};

class SyncWriterInteger32 : public SyncWriterFixedWidth {
 public:
  SyncWriterInteger32() : SyncWriterFixedWidth(4, true) {}
};

class SyncWriterFloat : public SyncWriterFixedWidth {
 public:
  SyncWriterFloat() : SyncWriterFixedWidth(4, true) {}
};

class SyncWriterIndividualIndex : public SyncWriterFixedWidth {
 public:
  SyncWriterIndividualIndex() : SyncWriterFixedWidth(8, true) {}
};

// A fixed-length text item of declaredSize bytes: a shorter value stores
// fewer bytes, a longer one is dropped.
class SyncWriterString : public SyncWriterBase {
 public:
  explicit SyncWriterString(std::uint32_t declaredSize) : declaredSize_(declaredSize) {}

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  std::uint32_t declaredSize_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
