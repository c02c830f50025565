#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"

namespace Component::Lua::GameEngine::Work::Memory {

// A whole array item of expectedSize bytes. Below kLargeValueBytes a value
// comes in one piece; from there on in chunks that end in a marker byte, a
// first chunk restarting the collection. A piece that would take the value
// past its size drops it, and chunks are then ignored up to the next first
// chunk.
class SyncWriterArray : public SyncWriterBase {
 public:
  explicit SyncWriterArray(std::uint32_t expectedSize);

  // Collects without a further dispatch.
  void Receive(const std::uint8_t* data, std::uint16_t size,
               const SyncWriterLargeDataCheckerInterface* checker) final;
  bool IsReady() override;
  std::uint32_t GetExpectedSize() const { return expectedSize_; }
  std::size_t GetCollectedSize() const { return collected_; }

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface* checker) final;
  void Apply() override;
  bool IsComplete() const { return IsDirty() && collected_ >= expectedSize_; }
  // The collected bytes (GetCollectedSize of them).
  std::uint8_t* CollectedBytes() { return bytes_.get(); }
  void ClearCollected() {
    collected_ = 0;
    prepared_ = 0;
  }
  // Whether a kind of array has prepared the value collected so far (its
  // elements swapped or handed on); every received piece clears it.
  bool IsPrepared() const { return prepared_ != 0; }
  void MarkPrepared() { prepared_ = 1; }

 private:
  bool IsChunked() const { return expectedSize_ >= kChunkedFrom; }
  void RefuseValue(std::uint32_t received);

  static constexpr std::uint32_t kChunkedFrom = 94;

  std::uint32_t expectedSize_;
  std::uint32_t collected_ = 0;
  std::unique_ptr<std::uint8_t[]> bytes_;
  bool discarding_ = false;
  std::uint8_t prepared_ = 0;
};

// An array of 2- or 4-byte elements (short, int, float) whose elements are
// reversed once per value on a big-endian host.
template <class Element>
class SyncWriterArrayEndianAdjust : public SyncWriterArray {
 public:
  explicit SyncWriterArrayEndianAdjust(std::uint32_t expectedSize) : SyncWriterArray(expectedSize) {}

  bool IsReady() override;
};

extern template class SyncWriterArrayEndianAdjust<std::int16_t>;
extern template class SyncWriterArrayEndianAdjust<std::int32_t>;
extern template class SyncWriterArrayEndianAdjust<float>;

// Collects parts of an array item and hands the inner whole-array writer an
// image of the full array with the part placed at its first element (the
// rest zero). A part that would reach past the array is dropped.
class SyncWriterArrayPartial : public SyncWriterBase {
 public:
  SyncWriterArrayPartial(std::unique_ptr<SyncWriterArray> inner, std::uint32_t fullSize,
                         std::uint8_t elementBits);

  void Receive(const std::uint8_t* data, std::uint16_t size,
               const SyncWriterLargeDataCheckerInterface* checker) override;
  void SetPartial(std::uint32_t firstElement, std::uint32_t ignored,
                  const SyncWriterLargeDataCheckerInterface* checker) override;
  bool IsReady() override { return inner_->IsReady(); }
  void Flush() override { inner_->Flush(); }
  void Bind() override;

  SyncWriterArray& GetInner() const { return *inner_; }

 protected:
  bool Store(const std::uint8_t*, std::uint16_t, const SyncWriterLargeDataCheckerInterface*) override {
    return false;
  }
  void Apply() override {}

 private:
  std::unique_ptr<SyncWriterArray> inner_;
  std::vector<std::uint8_t> accumulated_;
  std::vector<std::uint8_t> image_;
  std::uint32_t fullSize_;
  std::uint8_t elementBits_;
  bool discarding_ = false;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
