#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver {

class BankContainer;

// A resource object through which a bank reaches data it does not own.
class IBankSource {
 public:
  virtual ~IBankSource() = default;
  // Begins an access; false when the data is not available now.
  virtual bool Lock() = 0;
  virtual void Unlock() = 0;
  // The current data and its size (null while there is none).
  virtual void* GetData() = 0;
  virtual std::size_t GetSize() = 0;
};

// One loaded sound bank: the image and what every bank kind shares. The
// kinds read the image's tables; every count, offset and size is checked
// against the image when it is parsed, and a bank that does not fit is
// refused, so lookups never leave the image.
class Bank : public SdMemoryAllocator {
 public:
  enum Flag : std::uint8_t {
    kCommon = 0x01,
    kReady = 0x02,
    kTool = 0x04,
    kStream = 0x08,
    kStreamPaused = 0x10,
    kStreamShared = 0x20,
    kHasSource = 0x40,
    kHasRecords = 0x80,
  };
  static constexpr std::uint8_t kInitialFlags = kReady | kHasRecords;
  static constexpr std::int32_t kSoundsPerBank = 1000;
  static constexpr std::int32_t kKindDataWords = 10;

  Bank(BankContainer* container, std::int32_t handle);
  virtual ~Bank() = default;
  Bank(const Bank&) = delete;
  Bank& operator=(const Bank&) = delete;

  // Reads the image's directory; false (with a reason) for a malformed bank.
  virtual bool Parse() = 0;
  virtual std::uint8_t* GetSound(std::int32_t index) = 0;
  virtual std::uint8_t* GetSequence(std::int32_t index) = 0;
  virtual std::uint8_t* GetWave(std::uint16_t reference) = 0;
  virtual std::uint8_t* GetExtraRecord(std::int32_t index) = 0;
  virtual std::int32_t GetSoundCount() const = 0;
  // Sound index id mod 1000 of this bank, or -1.
  virtual std::int32_t FindSoundIndex(std::int32_t id) = 0;
  virtual std::uint8_t* FindSound(std::int32_t id) = 0;
  virtual std::uint8_t* FindExtraRecord(std::int32_t id) = 0;
  // Takes another image (of size bytes) and parses it.
  virtual bool AttachImage(void* image, std::size_t size) = 0;

  virtual bool ReplaceSound(std::int32_t, std::size_t, const void*) { return false; }
  virtual bool ReplaceSequence(std::int32_t, std::size_t, const void*) { return false; }
  virtual bool ReplaceWave(std::int32_t, std::size_t, const void*) { return false; }
  virtual bool ReplaceExtraRecord(std::int32_t, std::size_t, const void*) { return false; }
  virtual bool ReplaceAuxEntry(std::int32_t, std::size_t, const void*) { return false; }

  // The category record (124 bytes) of a category index; null where the
  // bank kind has none.
  virtual std::uint8_t* GetCategoryRecord(std::uint16_t) { return nullptr; }

  virtual std::int32_t GetLastChoice(std::int32_t index) = 0;
  virtual void SetLastChoice(std::int32_t index, std::int32_t value) = 0;

  // The record's bus number, its sound id and its loop flag; -1, -1 and
  // false for an index outside the table.
  virtual std::int32_t GetSoundBus(std::int32_t index);
  std::int32_t GetSoundId(std::int32_t index);
  virtual bool IsSoundLooping(std::int32_t index);

  // Builds the compact records into the block and lets the image go.
  virtual std::int32_t Compact(std::uint8_t*) { return 0; }
  std::uint8_t* GetCompactRecords() const { return compact_; }

  virtual std::uint32_t GetLoaded() const { return 0; }
  virtual void Start() {}
  bool IsReady() const { return (flags_ & kReady) != 0; }
  virtual void AttachSound(void*) {}
  virtual void Release() {}
  virtual void NotifySound() {}
  virtual std::int32_t GetSegmentCount() const { return 0; }
  virtual void ReleaseSegments(std::int32_t) {}
  bool HasRecords() const { return (flags_ & kHasRecords) != 0; }

  // The image bracket of the per-sound queries: null while compact records
  // stand in for the image or no source is set, and when the source has no
  // data now.
  std::uint8_t* LockImage();
  void UnlockImage();
  // The bracket a sound holds for its whole life.
  std::uint8_t* LockImageForSound();
  void UnlockImageForSound();
  bool RefreshToolCopy();
  bool IsToolCopyCurrent();

  // A block of the reserve region, or null.
  void* ReserveBlock(std::size_t size, std::size_t alignment);
  // Bytes the reserve region still has (before any alignment gap).
  std::size_t GetReserveLeft();

  std::uint8_t* GetImage() const { return image_; }
  std::size_t GetImageSize() const { return imageSize_; }
  std::uint32_t GetVersion() const { return version_; }
  // Words a bank kind keeps for its sounds; zero unless the kind sets them.
  std::uint32_t GetKindData(std::int32_t index) const {
    return index >= 0 && index < kKindDataWords ? kindData_[index] : 0;
  }
  std::int32_t GetBankNumber() const { return bankNumber_; }
  // The number of sounds when every sound sits at its own index in an image
  // no source can swap, so that the index of id is id mod 1000 below that
  // count (what FindSoundIndex answers then, without its call); -1 otherwise.
  std::int32_t GetDirectSoundCount() const { return source_ == nullptr ? directSoundCount_ : -1; }
  std::int32_t GetHandle() const { return handle_; }
  std::uint8_t GetFlags() const { return flags_; }
  void SetFlag(std::uint8_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  IBankSource* GetSource() const { return source_; }
  void SetSource(IBankSource* source) {
    source_ = source;
    SetFlag(kHasSource, source != nullptr);
  }
  void SetImage(void* image, std::size_t size) {
    image_ = static_cast<std::uint8_t*>(image);
    imageSize_ = size;
  }
  BankContainer* GetContainer() const { return container_; }
  const char* GetParseError() const { return parseError_; }

  // The size the image's header gives (0 without an image).
  std::uint32_t GetDeclaredSize() const;

  // The container's lists: live banks, stream banks with work, number buckets.
  enum class LinkKind { kLive, kStream, kBucket };
  static std::ptrdiff_t LinkOffset(LinkKind kind);
  ListLink liveLink;
  ListLink streamLink;
  ListLink bucketLink;

 protected:
  void SetReserveRegion(void* base, std::size_t size, bool locked);
  bool Fail(const char* reason) {
    parseError_ = reason;
    return false;
  }

  BankContainer* container_;
  std::uint8_t* image_ = nullptr;
  std::size_t imageSize_ = 0;
  IBankSource* source_ = nullptr;
  std::uint32_t version_ = 2;
  std::int32_t bankNumber_ = -1;
  std::int32_t handle_;
  std::uint8_t* compact_ = nullptr;
  std::uint32_t kindData_[kKindDataWords] = {};
  std::uint8_t flags_ = kInitialFlags;
  const char* parseError_ = nullptr;
  // Set by the bank kinds that know their sounds' order (see GetDirectSoundCount).
  std::int32_t directSoundCount_ = -1;

 private:
  std::uint8_t* reserveBase_ = nullptr;
  std::size_t reserveLeft_ = 0;
  bool reserveLocked_ = false;
  std::mutex reserveLock_;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
