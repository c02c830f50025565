#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "src/Memory/SpinLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Layout/LayoutText.h"
#include "src/Sd/Layout/LayoutVector.h"
#include "src/Sd/Layout/SoundPage.h"
#include "src/Sd/Layout/VoiceRanks.h"

namespace YORB::Ulka::Engine::Sd::Layout {

class SoundObject;
class ListenerManager;
class ILayoutSoundPort;

// One slot of a bus's voice table; object id -1 marks an empty slot.
struct VoiceEntry {
  std::uint32_t priority = 0;
  float volume = 0.0f;
  std::int32_t page = 0;
  std::int32_t object = -1;
  std::uint16_t abGroup = 0;
  // The object keeps its place on its page when it loses the slot.
  std::uint8_t looped = 0;
};

// The layout's counts as the tool shows them: pages, then the largest
// current and high-water counts of any page, then three listener values.
struct LayoutStatistics {
  std::int32_t pages = 0;
  std::int32_t pageHighWater = 0;
  std::int32_t maxPages = 0;
  std::int32_t sounds = 0;
  std::int32_t soundHighWater = 0;
  std::int32_t maxSounds = 0;
  std::int32_t obstructions = 0;
  std::int32_t obstructionHighWater = 0;
  std::int32_t maxObstructions = 0;
  std::int32_t listeners = 0;
  std::int32_t listenerHighWater = 0;
  std::int32_t maxListeners = 0;
};

// What a sound object asks of its bus's voice table in one frame.
struct VoiceRequest {
  SoundObject* object = nullptr;
  std::uint8_t bus = 0;
  std::uint32_t priority = 0;
  float volume = 0.0f;
};

// The sound layout: its pages and, per bus, which objects may hold a voice
// in this frame.
//
// Locks: the main lock guards the page table, the voice-table lock the
// tables. `Update` takes main, then each page, then voice-table for the
// page's objects (their `RegisterVoice` calls); `CommitVoices` takes
// voice-table, then main: the two never run at the same time because the
// facade lock serialises them.
class LayoutManager final : public ILayoutManager, public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kBusTables = 16;
  static constexpr std::int32_t kAllGroups = -1;
  static constexpr std::int32_t kVolumeSets = 4;

  LayoutManager(std::int32_t maxPages, std::int32_t maxSounds, std::int32_t maxObstructions);
  ~LayoutManager() override;
  LayoutManager(const LayoutManager&) = delete;
  LayoutManager& operator=(const LayoutManager&) = delete;

  // The facade's maker.
  static ILayoutManager* Create(std::int32_t pages, std::int32_t objects, std::int32_t obstructions);

  // ILayoutManager.
  // Stores the driver and builds the voice tables from its layout voice
  // limits (GetDriverVoiceLimit).
  void SetSoundDriver(Driver::ISoundDriver* driver) override;
  void SetListenerManager(IListenerManager* listeners) override;
  std::int32_t CreatePage(std::int32_t id) override;
  SoundPage* FindPage(std::int32_t id) override;
  void SetPositioningMode(std::int32_t mode) override { positioningMode_ = mode; }
  void SetMovementTracking(bool on) override { movementTracking_ = on; }
  void SetPanMode(std::int32_t mode) override { panMode_ = mode; }
  std::int32_t GetPanMode() const override { return panMode_; }
  void Update(std::int32_t elapsedMs) override { UpdatePages(elapsedMs); }
  void CommitVoices() override { Commit(); }
  void StopAll(std::int32_t fadeMs) override;
  void PauseAll(bool pause, std::int32_t fadeMs) override;
  bool IsBankReleasable(std::int32_t bank) override;
  void StopBank(std::int32_t bank, std::int32_t fadeMs) override;
  void Lock() override { lock_.lock(); }
  void Unlock() override { lock_.unlock(); }

  Driver::ISoundDriver* GetSoundDriver() const { return driver_; }
  IListenerManager* GetListenerManager() const { return listeners_; }
  std::int32_t GetPositioningMode() const { return positioningMode_; }
  bool GetMovementTracking() const { return movementTracking_; }

  // Builds the voice tables: limits[b] voices for bus b. Buses from 16 up
  // get no table: false when a limit was asked for one of them.
  bool SetVoiceLimits(const std::uint8_t* limits, std::int32_t count);
  std::uint8_t GetVoiceLimit(std::int32_t bus) const;
  // The driver's layout voice limit of a bus: as many layout voices as the
  // bus holds sounds at once (its entry's member capacity, 0 counting as
  // 1); none on the master bus (0) or a bus the driver does not have.
  static std::uint8_t GetDriverVoiceLimit(Driver::ISoundDriver& driver, std::int32_t bus);
  // The current table of a bus (limit entries), or null.
  const VoiceEntry* GetVoiceTable(std::int32_t bus) const;

  void SetGroupSuspended(bool suspended, std::int32_t group);
  bool IsGroupSuspended(std::int32_t group) const {
    if (group == kAllGroups) return allSuspended_;
    if (group < 0 || group >= SoundPage::kGroups) return false;
    return (suspended_ >> group & 1u) != 0;
  }
  // One bit per suspended group (0-63).
  std::uint64_t GetSuspendedGroups() const { return suspended_; }
  bool SetVolumeSetIndex(std::int32_t index);
  std::uint8_t GetVolumeSetIndex() const { return volumeSet_; }
  void SetABGroupVolumes(std::int32_t groupA, std::int32_t groupB, float volumeA, float volumeB);
  float GetABGroupVolume(std::int32_t abGroup) const;

  void RemovePage(std::int32_t id);
  void RemovePageUnlessZero(std::int32_t id);
  PageController GetPageController(std::int32_t id) { return PageController(id, this); }
  std::int32_t GetPageCount() const { return pageCount_; }

  // The layout tool's command records, one after another. Every record's
  // length is checked against the buffer: a record shorter than its header
  // or running past the buffer ends the walk with false, as does a page
  // command naming no page. Nothing installs a link to a tool: callers hand
  // over what they received.
  bool ExecuteCommands(const void* records, std::int32_t length);
  void SetToolByteOrderNative(bool native) { toolNative_ = native; }
  bool IsToolByteOrderNative() const { return toolNative_; }
  std::int32_t GetObstructionMode() const { return obstructionMode_; }
  // Modes 1 and 3 trace paths through the obstructions; mode 2 names a
  // sampled method that never changes the gains, the others do nothing.
  bool TracesObstructions() const { return obstructionMode_ == 1 || obstructionMode_ == 3; }
  void SetObstructionMode(std::int32_t mode) { obstructionMode_ = mode; }
  float GetRearVolumeAttenuation() const { return rearVolume_; }
  void SetRearVolumeAttenuation(float value) { rearVolume_ = value; }
  float GetRearHicutAttenuation() const { return rearHicut_; }
  void SetRearHicutAttenuation(float value) { rearHicut_ = value; }

  // The driver sounds the layout sounds play through (null: none start).
  void SetSoundPort(ILayoutSoundPort* port) { port_ = port; }
  ILayoutSoundPort* GetSoundPort() const { return port_; }
  // The listener manager when it is the layout's own kind, else null.
  const ListenerManager* GetLayoutListeners() const { return listenerSpace_; }

  // Bank ids read from text go through the translator (none: unchanged).
  void SetBankIdTranslator(BankIdTranslator translator) { translator_ = std::move(translator); }
  const BankIdTranslator& GetBankIdTranslator() const { return translator_; }
  std::int32_t TranslateBankId(std::int32_t id) const { return translator_ ? translator_(id) : id; }

  // The layout text: every page with its sound objects, then its
  // obstructions. Reading stops with false at the first line it refuses
  // (what was read stays); a "PageID" the full page table cannot take is
  // refused rather than read into the driver's own page 0.
  bool WriteText(std::FILE* file);
  void WriteText(std::string& out);
  bool ReadText(std::FILE* file);
  // The same from a text in memory.
  bool ReadText(std::string_view text);

  // The debug window: a top-down view around the listener, scale pixels per
  // unit. DrawDebug draws every page's objects, then the stored lines in red
  // (which are then dropped).
  void SetDebugTarget(Platform::HWND__* window, Platform::HDC__* dc, float scale);
  Platform::HWND__* GetDebugWindow() const { return debugWindow_; }
  Platform::HDC__* GetDebugDc() const { return debugDc_; }
  float GetDebugScale() const { return debugScale_; }
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc);
  // A line mapped around the listener as it stands now and drawn into the
  // debug target, or stored for the next DrawDebug; nothing without a
  // listener matrix.
  void DrawDebugLine(const Vec4& from, const Vec4& to);
  void AddDebugLine(const Vec4& from, const Vec4& to);
  std::size_t GetDebugLineCount() const { return debugLines_.size(); }

  // The active listener as the layout sees it; false without one.
  bool GetListenerPosition(Vec4& out) const;
  // World into the listener's frame.
  bool GetListenerMatrix(Math::Matrix& out) const;
  // The listener manager's reference matrix, when one is set.
  bool GetSecondaryMatrix(Math::Matrix& out) const;
  // The two matrices read in place (null where the getters answer false).
  const Math::Matrix* ListenerMatrix() const;
  const Math::Matrix* SecondaryMatrix() const;
  // A listener-space point back into the world (a copy without a listener).
  Vec4 ListenerToWorld(const Vec4& v) const;
  void SetAnimationPaused(bool paused) { animationPaused_ = paused; }
  bool IsAnimationPaused() const { return animationPaused_; }
  void SetDistanceFilterRange(float nearDistance, float farDistance) {
    filterNear_ = nearDistance;
    filterFar_ = farDistance;
  }
  void GetDistanceFilterRange(float* nearDistance, float* farDistance) const {
    if (nearDistance != nullptr) *nearDistance = filterNear_;
    if (farDistance != nullptr) *farDistance = filterFar_;
  }
  void GetABGroupVolumes(std::int32_t* groupA, std::int32_t* groupB, float* volumeA, float* volumeB) const;

  // Selections of sound objects over every page (bus 0: all).
  void PauseBus(std::int32_t bus, bool pause, std::int32_t fadeMs);
  void PauseBank(std::int32_t bank, bool pause, std::int32_t fadeMs);
  void StopAllTimed(const SoundTime* fade);
  void PauseAllTimed(bool pause, const SoundTime* fade);
  // Every sound object moved by offset (obstructions stay); positioned
  // marks the move as a jump (no Doppler in the next frame).
  void TranslateAll(const Vec4& offset, bool positioned);

  // The tool's walk over every object's record, pages after the driver's
  // own: BeginEnumeration, then EnumerateNext until it answers 0 (a buffer
  // too small) or -1 (no more); otherwise the size copied.
  void BeginEnumeration();
  std::int32_t EnumerateNext(void* buffer, std::int32_t size);
  // False for a null target.
  bool GetStatistics(LayoutStatistics* out);

  // The tool link. Nothing installs a transport: a caller that has one sets
  // the senders. Without a sender nothing is sent (0).
  using ToolSender = std::function<std::int32_t(const void* record, std::int32_t size)>;
  void SetToolLinkEnabled(bool on) { toolLink_ = on; }
  bool IsToolLinkEnabled() const { return toolLink_; }
  void SetAuxiliaryToolFlag(bool on) { auxiliaryTool_ = on; }
  bool GetAuxiliaryToolFlag() const { return auxiliaryTool_; }
  void SetToolDataSender(ToolSender sender) { dataSender_ = std::move(sender); }
  void SetToolEventSender(ToolSender sender) { eventSender_ = std::move(sender); }
  bool HasToolEventSender() const { return static_cast<bool>(eventSender_); }
  std::int32_t SendToolData(const void* record, std::int32_t size);
  std::int32_t SendToolEvent(const void* record, std::int32_t size);
  // The settings (type 7) and reset (type 9) records; false while the link
  // is off, else the sender's answer.
  std::int32_t SendSettings();
  std::int32_t SendReset();

  // The obstruction pass: traces the path from the listener to source
  // through and around the obstructions whose bounds meet the box the two
  // span. False when nothing lies on the line (the outputs are then 1, 1,
  // 1, 1 and 0, source and firstHit unchanged); true with source = the
  // first point of the path and firstHit = the first crossing.
  bool TracePath(Vec4* source, float* gainPass, float* hicut, Vec4* firstHit, float* gainLine,
                 float* hicutLine, float* pathLength);
  // The room pass: scales volume and hicut for every box room the listener
  // stands in; false when none applied (or there is no listener).
  bool AttenuateListenerInRooms(float* volume, float* hicut);
  // A page's collected obstruction; past the 64th nothing is kept.
  static constexpr std::int32_t kMaxObstructionCandidates = 64;
  void PushObstructionCandidate(SoundObject* obstruction);
  std::int32_t GetObstructionCandidateCount() const { return candidateCount_; }

  // A sound object's bid for a voice this frame. Each bid takes the voice
  // lock on its own: a page's update holds its page lock while its objects
  // bid, and an object's update may lock other pages (the obstruction trace),
  // so the voice lock is never held across an object's update.
  bool RegisterVoice(const VoiceRequest& request) {
    if (request.object == nullptr || request.bus >= kBusTables) return false;
    return RegisterLocked(request);
  }
  bool UpdatePages(std::int32_t elapsedMs);
  bool Commit();

 private:
  struct BusTable {
    std::uint8_t limit = 0;
    std::vector<VoiceEntry> current;
    std::vector<VoiceEntry> previous;
  };

  static bool Outranks(const VoiceEntry& slot, std::uint32_t priority, float volume);
  // The table work of RegisterVoice under the voice lock.
  bool RegisterLocked(const VoiceRequest& request);
  // Takes an object off its voice: a looped one keeps its place.
  void Evict(std::int32_t pageId, std::int32_t objectId);
  // Takes every object pushed out of a table since the last call off its
  // voice, page by page.
  void FlushEvictions();
  // The table work of RegisterVoice under the voice lock: a request the
  // keys refuse is answered here; one that takes a slot goes on to TakeSlot.
  bool PlaceVoice(const VoiceRequest& request) {
    const std::int32_t n = buses_[request.bus].limit;
    if (n == 0) return false;
    const std::uint16_t group = request.object->GetABGroupNo();
    if (group != 0) return PlaceInGroup(request, group);
    const std::int32_t slot = ranks_[request.bus].FindPlace(request.priority, request.volume);
    return slot < n && TakeSlot(request, slot, group);
  }
  // A request of an AB group: it replaces the group's entry it does not
  // rank below, or is refused.
  bool PlaceInGroup(const VoiceRequest& request, std::uint16_t group);
  // The request goes into slot (pushing the later entries down).
  bool TakeSlot(const VoiceRequest& request, std::int32_t slot, std::uint16_t group);

  // Every page collects into the candidates; under the main lock.
  void CollectInBox(const Vec4& min, const Vec4& max);
  void CollectAt(const Vec4& point);
  void RemoveCandidate(std::int32_t index);

  // A stored debug line in the target's pixels.
  struct DebugLine {
    int points[4];
  };
  // Listener-space points of a debug line mapped into the target's client
  // area; false without a listener matrix.
  bool MapDebugLine(Platform::HWND__* window, const Vec4& from, const Vec4& to, int* points) const;

  Driver::ISoundDriver* driver_ = nullptr;
  IListenerManager* listeners_ = nullptr;
  ILayoutSoundPort* port_ = nullptr;
  BankIdTranslator translator_;
  Platform::HWND__* debugWindow_ = nullptr;
  Platform::HDC__* debugDc_ = nullptr;
  float debugScale_ = 0.0f;
  std::vector<DebugLine> debugLines_;
  // The same manager when it is the layout's own kind (the listener queries
  // of the kinds and passes), else null.
  const ListenerManager* listenerSpace_ = nullptr;
  BusTable buses_[kBusTables];
  // Each current table's ranking keys (the search of a request's place).
  VoiceRanks ranks_[kBusTables];
  // The objects of each previous table (page and object id in one word),
  // sorted: a full table asks whether the entry it pushes out held a slot.
  std::vector<std::uint64_t> heldBefore_[kBusTables];
  BusTable commitTables_[kBusTables];
  std::uint8_t volumeSet_ = 0;
  std::int32_t positioningMode_ = 1;
  std::int32_t panMode_ = 1;
  std::int32_t obstructionMode_ = 1;
  float rearVolume_ = 0.18f;
  float rearHicut_ = 0.18f;
  bool toolNative_ = false;
  bool toolLink_ = false;
  bool auxiliaryTool_ = false;
  ToolSender dataSender_;
  ToolSender eventSender_;
  std::int32_t enumPage_ = 1;
  std::int32_t enumObject_ = 0;
  bool allSuspended_ = false;
  bool movementTracking_ = false;
  std::uint64_t suspended_ = 0;
  std::int32_t pageCount_ = 0;
  std::int32_t pageHighWater_ = 0;
  std::int32_t maxPages_;
  std::int32_t maxSounds_;
  std::int32_t maxObstructions_;
  std::int32_t groupA_ = 0;
  std::int32_t groupB_ = 0;
  float volumeA_ = 0.0f;
  float volumeB_ = 0.0f;
  SoundPage** pages_ = nullptr;
  std::recursive_mutex lock_;
  // The tables' own lock: taken for a bid (a thousand or more a frame) and
  // for the tables' set-up, reset and commit copy, never twice on a thread
  // and never around a call out, so a word exchanged in and out does.
  Memory::SpinLock voiceLock_;
  std::recursive_mutex obstructionLock_;
  SoundObject* candidates_[kMaxObstructionCandidates] = {};
  // Entries pushed out of full tables this frame (under the voice lock), and
  // the flush's own copy and id list; their storage is kept between frames.
  std::vector<VoiceEntry> evictions_;
  std::vector<VoiceEntry> evictionWork_;
  std::vector<std::int32_t> evictionIds_;
  std::int32_t candidateCount_ = 0;
  float filterNear_ = 400.0f;
  float filterFar_ = 2000.0f;
  bool animationPaused_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
