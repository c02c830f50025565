#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Install/InstallFileHeader.h"
#include "yorb/File/DivFile.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/Thread.h"

namespace Component::Install {

// Loads the compressed blocks of an install file into a small ring of
// reusable slots; unpackers take filled slots and give them back.
class InstallReader : public Yorb::Thread::Thread {
 public:
  enum State : std::int32_t {
    kClosed = 0,
    kOpening = 1,
    kReading = 2,
    kAllRead = 3,
    kAllConsumed = 4,
  };
  enum SlotState : std::int32_t {
    kNoBuffer = 0,
    kFree = 1,
    kFilling = 2,
    kFilled = 3,
    kUnpacking = 4,
  };

  struct BlockSlot {
    std::atomic<std::int32_t> state{kNoBuffer};
    std::uint32_t byteCount = 0;
    std::vector<std::uint8_t> buffer;
  };

  // A block may hold three pieces plus their compression overhead and names;
  // anything announcing more than this per piece size is not an install file.
  static constexpr std::uint32_t kBlockOverhead = 64 * 1024;

  explicit InstallReader(std::int32_t slotCount);
  ~InstallReader() override;

  bool Open(const Yorb::Misc::Utf8String& path);
  // Closes the file when open; the unpackers then find no more blocks.
  void Close();

  // A filled block now owned by the caller, or null.
  BlockSlot* TakeFilledBlock();
  void ReleaseBlock(BlockSlot* slot);

  std::int32_t GetReaderState() const { return state_.load(); }
  const InstallFileHeader& GetHeader() const { return header_; }
  std::uint32_t GetPieceSize() const { return pieceSize_; }
  // Pack chunks and block headers were written in the other byte order.
  bool IsSwapped() const { return swapped_; }
  // Blocks unpackers have taken and not yet given back.
  std::int32_t CountTakenBlocks() const;
  // A block is ready or being read, or a free slot can still get one.
  bool MayHaveBlocks() const;
  // Blocks refused because they announced more than a slot holds.
  std::uint32_t GetErrorCount() const { return errors_.load(); }

 protected:
  std::int32_t Execute() override;

 private:
  void MarkAllRead();
  std::int32_t NextIndex(std::int32_t index) const;

  Yorb::File::DivFile file_;
  Yorb::Thread::Mutex fileMutex_{5};
  Yorb::Misc::Utf8String path_;
  InstallFileHeader header_{};
  bool swapped_ = false;
  std::vector<std::unique_ptr<BlockSlot>> slots_;
  std::atomic<std::int32_t> readIndex_{0};
  std::atomic<std::int32_t> consumeIndex_{0};
  std::atomic<std::uint32_t> blocksRead_{0};
  std::atomic<std::uint32_t> blocksConsumed_{0};
  std::uint32_t pieceSize_ = 0;
  std::atomic<std::int32_t> state_{kClosed};
  std::atomic<std::uint32_t> errors_{0};
};

}  // namespace Component::Install
