#include "Component/source/Install/InstallReader.h"

#include "yorb/File/LocalFile.h"

namespace Component::Install {

namespace {
constexpr std::uint32_t kPieceUnit = 1024;

// Bytes in all parts of the split file.
std::uint64_t FileSize(const Yorb::File::DivFile& file) {
  std::uint64_t total = 0;
  for (const auto& part : file.GetPartPaths()) {
    Yorb::File::LocalFile local;
    if (local.Open(part, "rb", 0)) total += local.GetSize();
  }
  return total;
}
}  // namespace

InstallReader::InstallReader(std::int32_t slotCount) : Thread(true, "InstallReader") {
  const std::int32_t count = slotCount > 0 ? slotCount : 1;
  for (std::int32_t i = 0; i < count; ++i) slots_.push_back(std::make_unique<BlockSlot>());
}

InstallReader::~InstallReader() {
  Stop();
  Close();
}

bool InstallReader::Open(const Yorb::Misc::Utf8String& path) {
  std::int32_t expected = kClosed;
  if (!state_.compare_exchange_strong(expected, kOpening)) return false;
  Yorb::Thread::MutexLock lock(fileMutex_);
  auto fail = [this]() {
    file_.Close();
    state_.store(kClosed);
    return false;
  };
  if (!file_.Open(path, 0)) return fail();
  InstallFileHeader header;
  if (file_.Read(&header, sizeof(header)) != sizeof(header)) return fail();
  const bool swapped = header.swapped != 0;
  if (swapped) SwapInstallHeader(header);
  if (!IsInstallCheckValid(header)) return fail();
  // The slot buffers are sized by the header: a header whose sizes cannot
  // come from the encoder is refused before anything is allocated.
  const std::uint64_t pieceSize = static_cast<std::uint64_t>(header.pieceKiB) * kPieceUnit;
  const std::uint64_t largestAllowed = pieceSize * 4 + kBlockOverhead;
  if (header.blockCount != 0 && (pieceSize == 0 || header.largestBlock > largestAllowed)) return fail();
  // Each block brings its own header and the largest block lies within the
  // file: counts and sizes the file cannot hold are refused, so the work
  // and the slot memory stay bounded by the file's size.
  const std::uint64_t total = FileSize(file_);
  if (total < sizeof(header)) return fail();
  const std::uint64_t body = total - sizeof(header);
  const std::uint64_t blockHeaders =
      static_cast<std::uint64_t>(header.blockCount) * sizeof(InstallBlockHeader);
  if (blockHeaders > body || header.largestBlock > body - blockHeaders) return fail();
  for (auto& slot : slots_) {
    slot->buffer.assign(header.largestBlock, 0);
    slot->byteCount = 0;
    slot->state.store(kFree);
  }
  header_ = header;
  swapped_ = swapped;
  readIndex_.store(0);
  consumeIndex_.store(0);
  blocksRead_.store(0);
  blocksConsumed_.store(0);
  pieceSize_ = static_cast<std::uint32_t>(pieceSize);
  path_ = path;
  state_.store(kReading);
  return true;
}

void InstallReader::Close() {
  Yorb::Thread::MutexLock lock(fileMutex_);
  if (state_.load() == kClosed) return;
  file_.Close();
  state_.store(kClosed);
}

std::int32_t InstallReader::NextIndex(std::int32_t index) const {
  return index + 1 == static_cast<std::int32_t>(slots_.size()) ? 0 : index + 1;
}

void InstallReader::MarkAllRead() {
  file_.Close();
  state_.store(kAllRead);
  // An install file without blocks (or whose blocks were all unpacked before
  // the last read finished) has no release left that could move the state on.
  if (blocksConsumed_.load() == blocksRead_.load()) {
    std::int32_t expected = kAllRead;
    state_.compare_exchange_strong(expected, kAllConsumed);
  }
}

std::int32_t InstallReader::Execute() {
  Yorb::Thread::MutexLock lock(fileMutex_);
  if (state_.load() != kReading) return 0;
  if (blocksRead_.load() >= header_.blockCount) {
    MarkAllRead();
    return 0;
  }
  const std::int32_t index = readIndex_.load();
  BlockSlot& slot = *slots_[static_cast<std::size_t>(index)];
  if (slot.state.load() != kFree) return 0;
  std::int32_t expected = index;
  if (!readIndex_.compare_exchange_strong(expected, NextIndex(index))) return 0;
  slot.state.store(kFilling);
  InstallBlockHeader block;
  std::uint32_t count = 0;
  if (file_.Read(&block, sizeof(block)) == sizeof(block)) {
    if (swapped_) SwapBlockHeader(block);
    if (block.dataSize <= slot.buffer.size()) {
      count = file_.Read(slot.buffer.data(), block.dataSize);
    } else {
      // More than the header's largest block: the block is dropped and
      // counted, so the caller sees the install as failed.
      errors_.fetch_add(1);
    }
  }
  slot.byteCount = count;
  slot.state.store(kFilled);
  if (blocksRead_.fetch_add(1) + 1 >= header_.blockCount) MarkAllRead();
  return 0;
}

std::int32_t InstallReader::CountTakenBlocks() const {
  std::int32_t taken = 0;
  for (const auto& slot : slots_) taken += slot->state.load() == kUnpacking ? 1 : 0;
  return taken;
}

bool InstallReader::MayHaveBlocks() const {
  const std::int32_t state = state_.load();
  if (state == kOpening) return true;
  for (const auto& slot : slots_) {
    const std::int32_t slotState = slot->state.load();
    if (slotState == kFilled || slotState == kFilling) return true;
    if (slotState == kFree && state == kReading) return true;
  }
  return false;
}

InstallReader::BlockSlot* InstallReader::TakeFilledBlock() {
  const std::int32_t state = state_.load();
  if (state != kOpening && state != kReading && state != kAllRead) return nullptr;
  const std::int32_t index = consumeIndex_.load();
  BlockSlot& slot = *slots_[static_cast<std::size_t>(index)];
  if (slot.state.load() != kFilled) return nullptr;
  std::int32_t expected = index;
  if (!consumeIndex_.compare_exchange_strong(expected, NextIndex(index))) return nullptr;
  slot.state.store(kUnpacking);
  return &slot;
}

void InstallReader::ReleaseBlock(BlockSlot* slot) {
  if (!slot) return;
  slot->state.store(kFree);
  const std::uint32_t consumed = blocksConsumed_.fetch_add(1) + 1;
  if (state_.load() == kAllRead && consumed == blocksRead_.load()) {
    std::int32_t expected = kAllRead;
    state_.compare_exchange_strong(expected, kAllConsumed);
  }
}

}  // namespace Component::Install
