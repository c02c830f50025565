#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Walks the clip records of a block; each record steps by its size field.
class ClipDataIterator : public Common::CutSceneMemoryObject {
 public:
  ClipDataIterator(const std::uint8_t* first, int count) : current_(first), left_(count > 0 ? count : 0) {}
  bool IsValid() const { return left_ > 0 && current_ != nullptr; }
  const std::uint8_t* Get() const { return IsValid() ? current_ : nullptr; }
  void Next();

 private:
  const std::uint8_t* current_;
  int left_;
};

// A block of the timeline over its BLOCK_DATA record. The records were
// checked when the runtime data was built: the name ends within its 16
// bytes and the clip records lie inside the block's chunk.
class Block : public Common::CutSceneObject {
 public:
  static constexpr const char* kIteratorCategory = "Ulka.Engine.Cut.Scheduler";

  explicit Block(const std::uint8_t* record) : record_(record) {}
  ~Block() override = default;

  virtual std::uint32_t GetStartOffset() const;
  virtual std::uint32_t GetLength() const;
  virtual const char* GetName() const;
  virtual std::uint16_t GetClipCount() const;
  virtual bool IsSkippable() const;
  virtual bool IsEndBlock() const;
  // A new iterator over the clip records; the caller deletes it. Null when
  // no memory is left.
  virtual ClipDataIterator* CreateClipIterator() const;
  // The first clip record.
  virtual const std::uint8_t* GetClipRecords() const;

  const std::uint8_t* GetRecord() const { return record_; }

 protected:
  const std::uint8_t* record_;
};

// The block of action- and motion-curve data (LIGHT_BLOCK_DATA): no name,
// never skippable, never an end block.
class LightBlock : public Block {
 public:
  static constexpr const char* kName = "Mccデータのため、ブロック名は持ちません。";

  explicit LightBlock(const std::uint8_t* record) : Block(record) {}
  std::uint32_t GetStartOffset() const override;
  std::uint32_t GetLength() const override;
  const char* GetName() const override { return kName; }
  std::uint16_t GetClipCount() const override;
  bool IsSkippable() const override { return false; }
  bool IsEndBlock() const override { return false; }
  const std::uint8_t* GetClipRecords() const override;
};

class BlockContainer : public Common::CutSceneObject {
 public:
  BlockContainer(Block** items, std::uint32_t capacity) : items_(items, capacity) {}
  ~BlockContainer() override = default;

  std::uint32_t GetCount() const { return items_.GetCount(); }
  // Null outside 0..count-1.
  Block* Get(std::int64_t index) const { return items_.Get(index); }
  bool IsSkippable(std::int64_t index) const;
  bool IsEndBlock(std::int64_t index) const;
  bool Push(Block* block) { return items_.Push(block); }
  // The first block whose name equals the text; -1 when none.
  int FindByName(const char* name) const;
  // The number of clip records of all blocks.
  std::uint32_t GetTotalClipCount() const;

 private:
  PlacedArray<Block> items_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
