#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/SoundBlockPool.h"
#include "src/Sd/Layout/LayoutText.h"
#include "src/Sd/Layout/SoundObject.h"

namespace YORB::Ulka::Engine::Sd::Layout {

class LayoutManager;

// A numbered container of sound-layout objects: its sound objects and its
// obstructions in creation order, updated every frame.
class SoundPage final : public Sd::SoundPage, public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kGroups = 64;
  static constexpr std::int32_t kAllGroups = -1;
  static constexpr std::int32_t kAutomaticId = -1;

  // Makes an object of a kind code (1-10) with no record of its own; the
  // object kinds install it. Null: no kind can be made.
  using KindFactory = SoundObject* (*)(std::int32_t kind, SoundPage* page, std::int32_t id);
  static void SetKindFactory(KindFactory factory);
  static KindFactory GetKindFactory();
  // Makes an object from a record of size bytes (its kind from the header);
  // copy: the object owns a copy, else it uses the record in place. Null for
  // an unknown kind or a record shorter than its kind's.
  using RecordFactory = SoundObject* (*)(void* record, std::size_t size, SoundPage* page, std::int32_t id,
                                         bool copy);
  static void SetRecordFactory(RecordFactory factory);
  // Writes the record of a positional one-shot of a bank's sound into out
  // (size bytes): the bank's layout record for the sound (null: the kind's
  // default), made to wait for Play; false when out is too small.
  static constexpr std::size_t kPositionalRecordSize = 128;
  using PositionalRecordSource = bool (*)(const std::uint8_t* bankRecord, std::int32_t bank,
                                          std::int32_t sound, void* out, std::size_t size);
  static void SetPositionalRecordSource(PositionalRecordSource source);
  // Page 0 takes objects of one kind (the point sound of its positional
  // one-shots) from a pool of blocks of blockSize bytes, one per allowed
  // sound object, built in place by the factory (its record copy inside the
  // block). Objects of any other kind come from the heap and never enter the
  // pool. Kind 0: no pool.
  using PooledRecordFactory = SoundObject* (*)(void* block, void* record, std::size_t size, SoundPage* page,
                                               std::int32_t id, bool copy);
  static void SetPooledKind(std::int32_t kind, std::size_t blockSize, PooledRecordFactory factory);
  static constexpr std::int32_t kPooledPage = 0;

  SoundPage(LayoutManager* manager, std::int32_t id, std::int32_t maxSounds, std::int32_t maxObstructions);
  ~SoundPage() override;
  SoundPage(const SoundPage&) = delete;
  SoundPage& operator=(const SoundPage&) = delete;

  std::int32_t GetId() const { return id_; }
  LayoutManager* GetManager() const { return manager_; }
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  void SetGroupEnabled(bool enabled, std::int32_t group) override;
  bool IsGroupEnabled(std::int32_t group) const;
  bool IsEnabled() const { return enabled_; }
  void StopGroupTimed(std::int32_t group, const SoundTime* fade) override;
  void StopGroup(std::int32_t group, std::int32_t fadeMs);

  SoundObject* FindObject(std::int32_t id) const;
  bool HasObject(std::int32_t id) const { return FindObject(id) != nullptr; }
  // The object, or null when the kind is unknown, the page is full or there
  // is no memory. Id -1 takes the next automatic id.
  SoundObject* CreateObjectOfKind(std::int32_t kind, std::int32_t id);
  // Takes an object made elsewhere (a kind's own constructor); false when
  // the page is full (the object is then deleted).
  bool AddObject(SoundObject* object);
  // An object from a record: its id, or 0 when it could not be made (an
  // object of the same id is gone then). Id -1 takes the next automatic id;
  // automatic ids start at 1, so 0 always means failure for them. A record
  // not 16-byte aligned is always copied.
  std::int32_t CreateObjectFromRecord(void* record, std::size_t size, std::int32_t id, bool copy,
                                      std::int32_t playParam1, std::int32_t playParam2);
  // A tool record (header included): type 3 makes the object it carries
  // (copied); false for any other type.
  bool ApplyObjectCommand(const void* record, std::size_t size);
  // A positional one-shot of a bank's sound on this page: the point sound of
  // the bank's layout record for the sound (the default one when the bank has
  // none), waiting for Play.
  std::int32_t PlayPositional(std::int32_t bank, std::int32_t soundIndex, std::int32_t id,
                              std::int32_t playParam1, std::int32_t playParam2);
  // The record of the index-th object (sound objects in creation order, then
  // obstructions) copied out: its size, 0 when it does not fit, -1 past the
  // last object.
  std::int32_t GetObjectRecord(std::int32_t index, void* buffer, std::int32_t size);

  // Per-object operations by id; a missing object does nothing or answers
  // the value given.
  static constexpr std::int32_t kNoObjectToPlay = 5;
  void SetObjectActive(std::int32_t id, bool on);
  bool IsObjectActive(std::int32_t id) const;
  std::int32_t PlayObject(std::int32_t id, std::int32_t fadeMs, float volume, float startVolume);
  void SetObjectVolume(std::int32_t id, float volume, std::int32_t fadeMs);
  void SetObjectPitch(std::int32_t id, float pitch, std::int32_t fadeMs);
  void SetObjectPosition(std::int32_t id, const Vec4& position);
  void SetObjectPositionQuietly(std::int32_t id, const Vec4& position);
  void PauseObject(std::int32_t id, std::int32_t fadeMs);
  void ResumeObject(std::int32_t id, std::int32_t fadeMs);
  bool IsObjectValid(std::int32_t id) const;
  bool IsObjectPaused(std::int32_t id) const;
  void SetObjectNonPositional(std::int32_t id, bool on);
  void SetObjectHicutScale(std::int32_t id, float scale);
  void ReleaseObject(std::int32_t id);
  std::int32_t GetObjectBus(std::int32_t id) const;
  void SetObjectSendLevel(std::int32_t id, float level);
  void AttachToObject(std::int32_t id, SoundEndObserver* observer);

  // withLock: take the page lock (false when the caller holds it already).
  bool RemoveObject(std::int32_t id, bool withLock);
  // The sound objects of the ids (sorted ascending) lose their voice table
  // slot: a paused one is left alone, a looped one stops its sound and keeps
  // its place, any other is removed. One walk of the page.
  void EvictObjects(const std::int32_t* ids, std::size_t count);
  void StopObject(std::int32_t id, std::int32_t fadeMs);
  void StopBus(std::int32_t bus, std::int32_t fadeMs);
  void StopBank(std::int32_t bank, std::int32_t fadeMs);
  void PauseAll(bool pause, std::int32_t fadeMs);
  void PauseAllTimed(bool pause, const SoundTime* fade);
  void PauseBus(std::int32_t bus, bool pause, std::int32_t fadeMs);
  void PauseBank(std::int32_t bank, bool pause, std::int32_t fadeMs);
  void TranslateAll(const Vec4& offset, bool positioned);
  bool IsBankUnused(std::int32_t bank) const;
  bool Update(std::int32_t elapsedMs);
  void GetCounts(std::int32_t& sounds, std::int32_t& soundHighWater, std::int32_t& obstructions,
                 std::int32_t& obstructionHighWater);

  // The obstruction passes: every participating obstruction whose bounds
  // meet the box (or contain the point; boards are skipped then) is handed
  // to the manager's candidates. Nothing when the page is disabled.
  void CollectObstructionsInBox(const Vec4& min, const Vec4& max);
  void CollectObstructionsAt(const Vec4& point);
  // The page's section of the layout text (after its "PageID" line).
  void WriteText(std::string& out);
  // Reads the section up to "[EndOfSoundPage]" (or the end of the file);
  // false at the first line refused.
  bool ReadText(LayoutLineReader& lines);

  // Every object's debug drawing.
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc);

  // The next automatic object id.
  std::int32_t NextAutomaticId() const { return nextId_; }
  // Page 0's object pool: its blocks, and how many are free (0 and 0
  // without a pool).
  std::size_t GetPoolBlockCount() const { return pool_.GetCount(); }
  std::size_t GetFreePoolBlockCount() const { return pool_.GetBase() != nullptr ? pool_.CountFree() : 0; }
  bool IsPooled(const SoundObject* object) const;

 private:
  bool IsParticipating(const SoundObject& object) const;
  void DestroyAt(std::int32_t index);
  // Destroys an object: in place with its block back in the pool when it
  // came from it, else deleted.
  void DestroyObject(SoundObject* object);
  // Page 0 builds its pool when a pooled kind is installed (at creation, or
  // at the first pooled object when the kinds came later).
  bool EnsurePool();
  // Stops and removes every sound object (and deletes every obstruction)
  // the test selects.
  template <typename Select>
  void StopWhere(Select select, std::int32_t fadeMs, bool obstructionsToo);
  template <typename Select>
  void PauseWhere(Select select, bool pause, std::int32_t fadeMs);
  void Compact();

  LayoutManager* manager_;
  std::int32_t id_;
  std::int32_t nextId_ = 1;
  bool enabled_ = true;
  std::uint64_t groupMask_ = 0xFFFFFFFFull;
  std::int32_t soundHighWater_ = 0;
  std::int32_t obstructionHighWater_ = 0;
  std::int32_t maxSounds_;
  std::int32_t maxObstructions_;
  // Sound objects and obstructions together, in creation order.
  SoundObject** objects_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t count_ = 0;
  // While the page updates its objects, removed ones are only marked (an
  // object's voice request may evict another object of this page).
  bool updating_ = false;
  bool* removed_ = nullptr;
  // The objects' ids beside them: look-ups by id (every eviction and commit)
  // scan these instead of reaching into each object.
  std::int32_t* ids_ = nullptr;
  BlockPool pool_;
  mutable std::recursive_mutex lock_;
};

// A handle to a page by id: every operation takes the facade lock and the
// manager's main lock; id 0 names no page.
class PageController {
 public:
  PageController() = default;
  PageController(std::int32_t id, LayoutManager* manager) : id_(id), manager_(manager) {}

  std::int32_t GetPageId() const { return id_; }
  bool HasObject(std::int32_t objectId) const;
  SoundObject* FindObject(std::int32_t objectId) const;
  std::int32_t SetGroupEnabled(bool enabled, std::int32_t group) const;
  void StopObject(std::int32_t objectId, std::int32_t fadeMs) const;
  void StopGroup(std::int32_t group) const;
  void SetObjectVolume(std::int32_t objectId, float volume, std::int32_t fadeMs) const;
  void SetObjectPosition(std::int32_t objectId, const Vec4& position) const;
  // CreateObjectFromRecord with no play parameters; 0 without a page.
  std::int32_t CreateObject(void* record, std::size_t size, std::int32_t objectId, bool copy) const;

 private:
  template <typename Action>
  void WithPage(Action action) const;

  std::int32_t id_ = 0;
  LayoutManager* manager_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
