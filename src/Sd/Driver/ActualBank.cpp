#include "src/Sd/Driver/ActualBank.h"

#include <cstring>

#include "src/Dw/ResourceLoader/ContainerHeader.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

using Container = Dw::ResourceLoader::ContainerHeader;
using F = BankFormat;

// Bytes a sound record needs: its header (readers copy at least 16 bytes)
// and the entries of its kind.
std::uint64_t RecordSize(const std::uint8_t* record, std::uint32_t version) {
  const std::uint64_t count = record[F::kEntryCount];
  const std::uint8_t kind = record[F::kKind];
  std::uint64_t body = count * F::kTrackEntrySize;
  if (kind == F::kKindRandom || kind == F::kKindOrder) body = count * F::kChoiceEntrySize;
  if (kind == F::kKindCycle) body = count * F::kChoiceEntrySize + F::kCycleGapSize;
  const std::uint64_t size = F::RecordHeaderSize(version) + body;
  return size < 16 ? 16 : size;
}

}  // namespace

ActualBank::ActualBank(BankContainer* container, std::int32_t handle, void* image, std::size_t size)
    : Bank(container, handle) {
  SetImage(image, size);
}

std::uint32_t ActualBank::TableEntry(std::uint32_t table, std::int32_t index) const {
  return ReadLe<std::uint32_t>(image_ + table + static_cast<std::size_t>(index) * 4);
}

bool ActualBank::ReadDirectory(bool streamed) {
  streamed_ = streamed;
  // Until the order is noted again, look-ups go through FindSoundIndex.
  directSoundCount_ = -1;
  Container header;
  if (!image_ || !Container::Read(image_, imageSize_, header)) return Fail("smaller than a container header");
  if (!header.HasMagic()) return Fail("no \"KVDB\" container");
  if (header.version > F::kMaxVersion) return Fail("format version above 3");
  if (!header.HasTag(F::kTag)) return Fail("not an \"SSCF\" bank");
  version_ = header.version;
  const std::uint32_t h = header.headerSize;
  if (!FitsWithin(h, F::kDirectoryFieldsEnd, imageSize_)) return Fail("directory outside the image");
  const std::uint8_t* directory = image_ + h;
  soundCount_ = ReadLe<std::uint16_t>(directory + F::kSoundCount);
  sequenceCount_ = ReadLe<std::uint16_t>(directory + F::kSequenceCount);
  waveCount_ = ReadLe<std::uint16_t>(directory + F::kWaveCount);
  bankNumber_ = ReadLe<std::uint16_t>(directory + F::kBankNumber);
  sequenceTable_ = ReadLe<std::uint32_t>(directory + F::kSequenceTable);
  waveTable_ = ReadLe<std::uint32_t>(directory + F::kWaveTable);
  extraTable_ = ReadLe<std::uint32_t>(directory + F::kExtraTable);
  categoryTable_ = version_ == 3 ? ReadLe<std::uint32_t>(directory + F::kCategoryTable) : 0;
  inMemorySize_ = ReadLe<std::uint16_t>(directory + F::kInMemorySize);
  totalSize_ = static_cast<std::uint32_t>(header.totalSize);
  soundTable_ = static_cast<std::uint32_t>(h + F::DirectorySize(version_));

  if (!FitsWithin(soundTable_, std::uint64_t{soundCount_} * 4, imageSize_))
    return Fail("sound table outside the image");
  for (std::int32_t i = 0; i < soundCount_; ++i) {
    const std::uint32_t offset = TableEntry(soundTable_, i);
    if (!FitsWithin(offset, 16, imageSize_) ||
        !FitsWithin(offset, RecordSize(image_ + offset, version_), imageSize_))
      return Fail("sound record outside the image");
  }
  if (sequenceCount_ != 0) {
    if (!FitsWithin(sequenceTable_, std::uint64_t{sequenceCount_} * 4, imageSize_))
      return Fail("sequence table outside the image");
    for (std::int32_t i = 0; i < sequenceCount_; ++i) {
      if (TableEntry(sequenceTable_, i) >= imageSize_) return Fail("sequence outside the image");
    }
  }
  if (waveCount_ != 0) {
    if (!FitsWithin(waveTable_, std::uint64_t{waveCount_} * 4, imageSize_))
      return Fail("wave table outside the image");
    for (std::int32_t i = 0; i < waveCount_; ++i) {
      const std::uint32_t offset = TableEntry(waveTable_, i);
      if (!FitsWithin(offset, F::kWaveHeaderSize, imageSize_)) return Fail("wave record outside the image");
      const std::uint8_t* wave = image_ + offset;
      std::uint64_t size =
          std::uint64_t{F::kWaveHeaderSize} + ReadLe<std::uint32_t>(wave + F::kWaveExtraSize);
      // A streamed wave's samples are read from its file, not from the image.
      if (!streamed && ReadLe<std::uint32_t>(wave + F::kWaveCodec) != F::kCodecNone)
        size += ReadLe<std::uint32_t>(wave + F::kWaveDataSize);
      if (!FitsWithin(offset, size, imageSize_)) return Fail("wave data outside the image");
    }
  }
  // Extra records are looked up with their bounds checked (a version-1
  // bank's extra-table word is the first sound-table entry).
  if (categoryTable_ != 0 && categoryTable_ > imageSize_) return Fail("category table outside the image");
  return true;
}

bool ActualBank::Parse() {
  if (!ReadDirectory(false)) return false;
  NoteIndexOrder();
  if (container_) container_->AddToBuckets(this);
  for (std::int32_t i = 0; i < soundCount_; ++i) SetLastChoice(i, F::kNoChoice);
  return true;
}

void ActualBank::NoteIndexOrder() {
  sortedIndices_ = true;
  for (std::int32_t i = 0; i < soundCount_ && sortedIndices_; ++i)
    sortedIndices_ = ReadLe<std::uint16_t>(ImageSound(i) + F::kSoundIndex) == i;
  directSoundCount_ = sortedIndices_ ? soundCount_ : -1;
}

std::uint8_t* ActualBank::ImageSound(std::int32_t index) const {
  if (!image_ || soundCount_ == 0) return nullptr;
  if (index < 0 || index >= soundCount_) index = 0;
  return image_ + TableEntry(soundTable_, index);
}

std::uint8_t* ActualBank::GetSound(std::int32_t index) {
  if (compact_ && !IsToolCopyCurrent()) {
    if (soundCount_ == 0) return nullptr;
    if (index < 0 || index >= soundCount_) index = 0;
    return compact_ + static_cast<std::size_t>(index) * F::kCompactRecordSize;
  }
  return ImageSound(index);
}

std::uint8_t* ActualBank::GetSequence(std::int32_t index) {
  if (!image_ || sequenceCount_ == 0) return nullptr;
  if (index < 0 || index >= sequenceCount_) index = 0;
  return image_ + TableEntry(sequenceTable_, index);
}

std::uint8_t* ActualBank::GetWave(std::uint16_t reference) {
  if (reference & F::kWaveCommon) {
    Bank* common = container_ ? container_->GetCommonBank() : nullptr;
    return common && common != this ? common->GetWave(reference & ~F::kWaveCommon) : nullptr;
  }
  std::int32_t index = reference & ~F::kWaveNone;
  if (!image_ || waveCount_ == 0) return nullptr;
  if (index >= waveCount_) index = 0;
  return image_ + TableEntry(waveTable_, index);
}

std::uint8_t* ActualBank::GetExtraRecord(std::int32_t index) {
  if (index < 0 || index >= soundCount_) return nullptr;
  if (compact_) return compact_ + static_cast<std::size_t>(index) * F::kCompactRecordSize + 16;
  if (!image_ || extraTable_ == 0) return nullptr;
  if (!FitsWithin(extraTable_, (std::uint64_t(index) + 1) * 4, imageSize_)) return nullptr;
  const std::uint32_t offset = TableEntry(extraTable_, index);
  if (offset == 0 || !FitsWithin(offset, F::kExtraRecordSize, imageSize_)) return nullptr;
  return image_ + offset;
}

std::int32_t ActualBank::FindSoundIndex(std::int32_t id) {
  if (id < 0) return -1;
  const auto wanted = static_cast<std::uint16_t>(id % kSoundsPerBank);
  // Every sound at its own index, in an image no source can swap: no search.
  if (sortedIndices_ && !source_) return wanted < soundCount_ ? wanted : -1;
  const bool compact = compact_ != nullptr;
  if (!compact) LockImage();
  std::int32_t found = -1;
  // Sounds usually sit at their own index: look there first. The first
  // match in table order still wins, so the guess holds only when no
  // earlier sound carries the same index, which the scan below settles.
  auto indexAt = [&](std::int32_t i) -> std::int32_t {
    const std::uint8_t* record =
        compact ? compact_ + static_cast<std::size_t>(i) * F::kCompactRecordSize : ImageSound(i);
    return record ? ReadLe<std::uint16_t>(record + F::kSoundIndex) : -1;
  };
  if (wanted < soundCount_ && indexAt(wanted) == wanted && (compact || image_)) {
    bool earlier = false;
    if (!sortedIndices_) {
      for (std::int32_t i = 0; i < wanted && !earlier; ++i) earlier = indexAt(i) == wanted;
    }
    if (!earlier) {
      if (!compact) UnlockImage();
      return wanted;
    }
  }
  for (std::int32_t i = 0; i < soundCount_; ++i) {
    const std::uint8_t* record =
        compact ? compact_ + static_cast<std::size_t>(i) * F::kCompactRecordSize : ImageSound(i);
    if (!record) break;
    if (ReadLe<std::uint16_t>(record + F::kSoundIndex) == wanted) {
      found = i;
      break;
    }
  }
  if (!compact) UnlockImage();
  return found;
}

std::uint8_t* ActualBank::FindSound(std::int32_t id) {
  const std::int32_t index = FindSoundIndex(id);
  return index < 0 ? nullptr : GetSound(index);
}

std::uint8_t* ActualBank::FindExtraRecord(std::int32_t id) {
  const std::int32_t index = FindSoundIndex(id);
  return index < 0 ? nullptr : GetExtraRecord(index);
}

bool ActualBank::AttachImage(void* image, std::size_t size) {
  if (container_) container_->RemoveFromBuckets(this);
  SetImage(image, size);
  return Parse();
}

std::int32_t ActualBank::GetLastChoice(std::int32_t index) {
  const std::uint8_t* record = GetSound(index);
  return record ? ReadLe<std::uint16_t>(record + F::kLastChoice) : -1;
}

void ActualBank::SetLastChoice(std::int32_t index, std::int32_t value) {
  if (std::uint8_t* record = GetSound(index))
    WriteLe<std::uint16_t>(record + F::kLastChoice, static_cast<std::uint16_t>(value));
}

std::int32_t ActualBank::Compact(std::uint8_t* records) {
  if (records) {
    for (std::int32_t i = 0; i < soundCount_; ++i) {
      std::uint8_t* out = records + static_cast<std::size_t>(i) * F::kCompactRecordSize;
      std::memset(out, 0, F::kCompactRecordSize);
      if (const std::uint8_t* record = ImageSound(i)) std::memcpy(out, record, 16);
      WriteLe<std::uint16_t>(out + F::kLastChoice, F::kNoChoice);
      if (const std::uint8_t* extra = GetExtraRecord(i)) std::memcpy(out + 16, extra, F::kExtraRecordSize);
    }
    if (soundCount_ != 0) compact_ = records;
  }
  image_ = nullptr;
  return soundCount_;
}

std::uint8_t* ActualBank::GetCategoryRecord(std::uint16_t categoryIndex) {
  if (!image_ || streamed_ || version_ != 3 || categoryTable_ == 0) return nullptr;
  if (!FitsWithin(categoryTable_, (std::uint64_t{categoryIndex} + 1) * 4, imageSize_)) return nullptr;
  const std::uint32_t offset = TableEntry(categoryTable_, categoryIndex);
  if (offset == 0 || offset >= imageSize_) return nullptr;
  return image_ + offset;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
