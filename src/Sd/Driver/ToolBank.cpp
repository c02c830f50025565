#include "src/Sd/Driver/ToolBank.h"

#include <cstring>

#include "src/Dw/ResourceLoader/ContainerHeader.h"
#include "src/Sd/Driver/ActualBank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

using F = BankFormat;
constexpr Memory::AllocationTag kToolCopyTag{kSoundAlignment, kSoundDriverCategory};

}  // namespace

bool ToolBank::EntryList::Reserve(std::int32_t wanted) {
  if (wanted <= capacity) return true;
  const std::int32_t grown = wanted < 16 ? 16 : wanted * 2;
  auto* newEntries = static_cast<std::uint8_t**>(SdAllocate(sizeof(std::uint8_t*) * grown, kToolCopyTag));
  auto* newOwned = static_cast<bool*>(SdAllocate(sizeof(bool) * grown, kToolCopyTag));
  if (!newEntries || !newOwned) {
    SdFree(newEntries);
    SdFree(newOwned);
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    newEntries[i] = entries[i];
    newOwned[i] = owned[i];
  }
  SdFree(entries);
  SdFree(owned);
  entries = newEntries;
  owned = newOwned;
  capacity = grown;
  return true;
}

void ToolBank::EntryList::Clear() {
  for (std::int32_t i = 0; i < count; ++i) {
    if (owned[i]) SdFree(entries[i]);
  }
  SdFree(entries);
  SdFree(owned);
  *this = EntryList{};
}

bool ToolBank::EntryList::Replace(std::int32_t index, std::size_t size, const void* bytes) {
  if (index < 0 || !bytes || size == 0) return false;
  auto* copy = static_cast<std::uint8_t*>(SdAllocate(size, kToolCopyTag));
  if (!copy) return false;
  std::memcpy(copy, bytes, size);
  if (index >= count) {
    if (!Reserve(count + 1)) {
      SdFree(copy);
      return false;
    }
    index = count++;
  } else if (owned[index]) {
    SdFree(entries[index]);
  }
  entries[index] = copy;
  owned[index] = true;
  return true;
}

ToolBank::ToolBank(BankContainer* container, std::int32_t handle, const void* image, std::size_t size)
    : Bank(container, handle) {
  flags_ |= kTool;
  CopyImage(image, size);
}

ToolBank::~ToolBank() {
  sounds_.Clear();
  sequences_.Clear();
  waves_.Clear();
  extras_.Clear();
  aux_.Clear();
  ReleaseImage();
}

bool ToolBank::CopyImage(const void* image, std::size_t size) {
  using Container = Dw::ResourceLoader::ContainerHeader;
  Container header;
  if (!image || !Container::Read(image, size, header)) return false;
  const std::uint64_t total = static_cast<std::uint32_t>(header.totalSize);
  if (total < Container::kSize || total > size) return false;
  auto* copy = static_cast<std::uint8_t*>(SdAllocate(static_cast<std::size_t>(total), kToolCopyTag));
  if (!copy) return false;
  std::memcpy(copy, image, static_cast<std::size_t>(total));
  SetImage(copy, static_cast<std::size_t>(total));
  return true;
}

void ToolBank::ReleaseImage() {
  SdFree(image_);
  image_ = nullptr;
  imageSize_ = 0;
}

bool ToolBank::Parse() {
  // The image's own tables are checked by the in-place reader first.
  ActualBank reader(nullptr, handle_, image_, imageSize_);
  if (!reader.Parse()) return Fail(reader.GetParseError());
  version_ = reader.GetVersion();
  bankNumber_ = reader.GetBankNumber();
  sounds_.Clear();
  sequences_.Clear();
  waves_.Clear();
  extras_.Clear();
  const std::int32_t sounds = reader.GetSoundCount();
  const std::int32_t sequences = reader.GetSequenceCount();
  const std::int32_t waves = reader.GetWaveCount();
  if (!sounds_.Reserve(sounds) || !sequences_.Reserve(sequences) || !waves_.Reserve(waves) ||
      !extras_.Reserve(sounds))
    return Fail("out of memory");
  for (std::int32_t i = 0; i < sounds; ++i) {
    sounds_.entries[i] = reader.GetSound(i);
    sounds_.owned[i] = false;
  }
  sounds_.count = sounds;
  for (std::int32_t i = 0; i < sequences; ++i) {
    sequences_.entries[i] = reader.GetSequence(i);
    sequences_.owned[i] = false;
  }
  sequences_.count = sequences;
  for (std::int32_t i = 0; i < waves; ++i) {
    waves_.entries[i] = reader.GetWave(static_cast<std::uint16_t>(i));
    waves_.owned[i] = false;
  }
  waves_.count = waves;
  if (version_ > 1) {
    for (std::int32_t i = 0; i < sounds; ++i) {
      extras_.entries[i] = reader.GetExtraRecord(i);
      extras_.owned[i] = false;
    }
    extras_.count = sounds;
  }
  if (container_) container_->AddToBuckets(this);
  lastChoices_.fill(F::kNoChoice);
  return true;
}

std::uint8_t* ToolBank::GetWave(std::uint16_t reference) {
  if (reference & F::kWaveCommon) {
    Bank* common = container_ ? container_->GetCommonBank() : nullptr;
    return common && common != this ? common->GetWave(reference & ~F::kWaveCommon) : nullptr;
  }
  if (reference & F::kWaveNone) return waves_.Get(0);
  return waves_.Get(reference);
}

std::int32_t ToolBank::FindSoundIndex(std::int32_t id) {
  if (id < 0) return -1;
  const auto wanted = static_cast<std::uint16_t>(id % kSoundsPerBank);
  LockImage();
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < sounds_.count; ++i) {
    const std::uint8_t* record = sounds_.entries[i];
    if (record && ReadLe<std::uint16_t>(record + F::kSoundIndex) == wanted) {
      found = i;
      break;
    }
  }
  UnlockImage();
  return found;
}

std::uint8_t* ToolBank::FindSound(std::int32_t id) {
  return sounds_.Get(FindSoundIndex(id));
}

std::uint8_t* ToolBank::FindExtraRecord(std::int32_t id) {
  return extras_.Get(FindSoundIndex(id));
}

bool ToolBank::AttachImage(void* image, std::size_t size) {
  if (container_) container_->RemoveFromBuckets(this);
  sounds_.Clear();
  sequences_.Clear();
  waves_.Clear();
  extras_.Clear();
  ReleaseImage();
  if (!CopyImage(image, size)) return Fail("image does not fit");
  return Parse();
}

bool ToolBank::ReplaceSound(std::int32_t index, std::size_t size, const void* bytes) {
  // A record is read 16 bytes at a time.
  return size >= 16 && sounds_.Replace(index, size, bytes);
}

bool ToolBank::ReplaceSequence(std::int32_t index, std::size_t size, const void* bytes) {
  return sequences_.Replace(index, size, bytes);
}

bool ToolBank::ReplaceWave(std::int32_t index, std::size_t size, const void* bytes) {
  return size >= F::kWaveHeaderSize && waves_.Replace(index, size, bytes);
}

bool ToolBank::ReplaceExtraRecord(std::int32_t index, std::size_t size, const void* bytes) {
  return size >= F::kExtraRecordSize && extras_.Replace(index, size, bytes);
}

bool ToolBank::ReplaceAuxEntry(std::int32_t index, std::size_t size, const void* bytes) {
  return aux_.Replace(index, size, bytes);
}

std::int32_t ToolBank::GetLastChoice(std::int32_t index) {
  if (index < 0 || index >= kLastChoices) return -1;
  return lastChoices_[static_cast<std::size_t>(index)];
}

void ToolBank::SetLastChoice(std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= kLastChoices) return;
  lastChoices_[static_cast<std::size_t>(index)] = value;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
