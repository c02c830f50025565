#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/TimeBase.h"
#include "src/Sd/Layout/LayoutText.h"
#include "src/Sd/Layout/LayoutVector.h"

namespace Platform {
struct HWND__;
struct HDC__;
}  // namespace Platform

namespace YORB::Ulka::Engine::Sd::Layout {

class SoundPage;
class LayoutManager;
class ILayoutSoundPort;

// Memory of the layout system's sound objects.
inline constexpr const char* kLayoutSoundObjectCategory = "Ulka.Engine.Lay.Extrn.Sd";
// A block for a layout sound object; null when none can be had.
void* AllocateLayoutSoundObject(std::size_t size);
void FreeLayoutSoundObject(void* block);

struct ToolRecordHeader;

// Told the object's id when the object ends.
class SoundEndObserver {
 public:
  virtual ~SoundEndObserver() = default;
  virtual void OnSoundEnd(std::int32_t objectId) = 0;
};

// The base of every sound-layout object: its 32-byte record header (kept
// as a copy), its identity on its page, its state and its volume fade.
class SoundObject : public SdMemoryAllocator {
 public:
  static constexpr std::size_t kHeaderSize = 32;
  static constexpr std::uint8_t kFirstObstructionKind = 8;
  static constexpr std::uint8_t kLastKind = 10;
  // The header's AB group number (two bytes).
  static constexpr std::size_t kABGroupByte = 14;

  // record: at least the 32-byte header; read once, never kept.
  SoundObject(const void* record, SoundPage* page, std::int32_t id);
  // Tells the observers, stops the voice (with the fade a stop stored) and
  // reports the end to the tool.
  virtual ~SoundObject();
  SoundObject(const SoundObject&) = delete;
  SoundObject& operator=(const SoundObject&) = delete;

  std::int32_t GetId() const { return id_; }
  SoundPage* GetPage() const { return page_; }
  std::uint8_t GetKind() const { return header_[2]; }
  std::int32_t GetType() const { return GetKind(); }
  std::int32_t GetPageId() const;
  std::uint8_t GetGroupNo() const { return header_[5]; }
  std::uint16_t GetLocalId() const;
  std::int32_t GetBankId() const;
  // Read on every voice request: kept inline.
  std::uint16_t GetABGroupNo() const {
    std::uint16_t value;
    std::memcpy(&value, header_ + kABGroupByte, sizeof value);
    return value;
  }
  float GetVolumeSetFactor(std::int32_t index) const;
  bool IsObstruction() const { return GetKind() >= kFirstObstructionKind; }

  virtual std::int32_t GetBus() const { return bus_; }
  void SetBus(std::int32_t bus) { bus_ = bus; }
  std::uint32_t GetPriority() const { return priority_; }
  void SetPriority(std::uint32_t priority) { priority_ = priority; }

  // The bank handle and sound number the header names: LocalID 0xFFFF
  // looks the sound up by the bank id through the driver (false when it
  // finds none).
  bool GetBankAndSound(std::int32_t& bank, std::int32_t& sound) const;
  // Bank, sound, bus, loop and stream state from the driver; false while the
  // bank is missing, not ready or gives the sound no bus (bus and loop then
  // stay as they were).
  bool ResolveSound();
  bool IsResolved() const { return resolved_; }
  std::int32_t GetResolvedBank() const { return resolvedBank_; }
  std::int32_t GetResolvedSound() const { return resolvedSound_; }
  // The bank handle the object plays from: the resolved one, else the
  // header's bank id (a handle unless the sound is found by id).
  std::int32_t GetBankHandle() const { return resolved_ ? resolvedBank_ : GetBankId(); }
  std::int32_t GetSoundNumber() const { return resolved_ ? resolvedSound_ : GetLocalId(); }
  bool IsStreamBank() const { return streamBank_; }

  // Start request: 6 when the voice already plays; else the fade-in is kept
  // for the voice's start and the object becomes active (0).
  static constexpr std::int32_t kPlayStarted = 0;
  static constexpr std::int32_t kAlreadyPlaying = 6;
  std::int32_t Play(std::int32_t fadeMs, float volume, float startVolume);
  bool IsPlayRequested() const { return playRequested_; }
  // Whether the voice handle names a live driver sound.
  bool IsVoiceAlive() const;
  bool IsGivenUp() const { return givenUp_; }
  bool IsCommitted() const { return committed_; }
  // Set by UpdateSound when the listener changed or the object moved or was
  // placed: the Doppler pitch is not pushed in that frame.
  bool IsDiscontinuous() const { return discontinuity_; }
  void MarkMoved() { moved_ = true; }
  void MarkPositioned() { positioned_ = true; }
  float GetObjectVolume() const { return volume_; }
  float GetObjectPitch() const { return pitch_; }
  void SetHicutScale(float scale);
  float GetHicutScale() const { return hicutScale_; }
  // The filter gain the last update computed (1 = open).
  virtual float GetHicutGain() const { return 1.0f; }
  void SetSendLevel(float level);
  float GetSendLevel() const { return sendLevel_; }

  // Motion history of the listener-space position (the Doppler pitch).
  static constexpr std::int32_t kMaxHistory = 16;
  void PushMotionHistory(const Vec4& position);
  void ClearMotionHistory() { historyCount_ = 0; }
  std::int32_t GetHistoryCount() const { return historyCount_; }
  // 1 with fewer than two positions or no Doppler strength; else the pitch
  // factor of the change in distance from the previous position to current
  // (height only with useHeight), never below 0.
  float GetDopplerFactor(float dopplerFac, bool useHeight, const Vec4& current) const;
  // The 3D direction of a listener-space position p spread towards the
  // listener by proximity q, and the gain with the spread's lift (at most 1).
  static float ComputeSpread(Vec4& direction, const Vec4& p, float gain, float proximity);

  // The layout text: base keys into the header (other keys are ignored:
  // true; a missing value: false), and the object's lines after its
  // "ObjectID" line (the base keys, a blank line, the kind's own lines and
  // the end of the object).
  virtual bool ReadKey(std::string_view key, KeyValues& values);
  void WriteBaseText(std::string& out) const;
  virtual void WriteText(std::string& out) const;
  const std::uint8_t* Header() const { return header_; }
  bool IsActive() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool IsPaused() const { return paused_; }
  virtual void SetPaused(bool pause, std::int32_t fadeMs);
  void SetPausedTimed(bool pause, const SoundTime* fade);
  // With a voice: whether it lives; without: whether starting never failed.
  bool IsValid() const;
  // Marks the object released and lets its voice play out.
  void Release();
  bool IsReleased() const { return released_; }

  // The volume and pitch handed to the voice, at once when it plays.
  virtual void SetVolumeOverTime(float volume, std::int32_t fadeMs);
  void SetVolume(float volume, const SoundTime* fade);
  virtual void SetPitchOverTime(float pitch, std::int32_t fadeMs);
  void SetPitch(float pitch, const SoundTime* fade);
  // Places the object: SetPosition marks a jump (no Doppler in the next
  // frame), SetPositionQuietly does not. The base has no position.
  virtual void SetPosition(const Vec4& /*position*/) { positioned_ = true; }
  virtual void SetPositionQuietly(const Vec4& /*position*/) {}
  virtual void Translate(const Vec4& /*offset*/) {}
  void SetPositioned(bool on) { positioned_ = on; }
  // Two words the kind hands to the bank's play call (point sounds).
  virtual void SetPlayParameter(std::int32_t /*low*/, std::int32_t /*high*/) {}
  // Played at gain 1 whatever the position (the positional kinds).
  virtual void SetNonPositional(bool /*on*/) {}
  // The record copied out: 0 when capacity is below it (the base has none).
  virtual std::uint32_t CopyData(void* /*destination*/, std::size_t /*capacity*/) const { return 0; }

  // At most four observers; a fifth is ignored.
  static constexpr std::int32_t kMaxObservers = 4;
  void Attach(SoundEndObserver* observer);

  // The tool link. WriteToolHeader writes the data record's header for a
  // record of recordSize bytes and answers where the record follows;
  // Serialize writes header and record (the base: nothing, out returned);
  // SendDataToTool sends them; NotifyTool reports an event (the base record
  // of NotifyToolBase). Nothing is built while no sender is set.
  std::uint8_t* WriteToolHeader(ToolRecordHeader* out, std::size_t recordSize) const;
  virtual void* Serialize(void* out) const { return out; }
  virtual void SendDataToTool() {}
  virtual void NotifyTool(std::int32_t code) { NotifyToolBase(code); }
  void NotifyToolBase(std::int32_t code) const;
  // The listener-space point the tool's events show.
  virtual Vec4 GetToolPosition() const { return Vec4{0.0f, 0.0f, 0.0f, 1.0f}; }
  // A looped object keeps its place on the page when it loses its voice.
  bool IsLooped() const { return looped_; }
  void SetLooped(bool on) { looped_ = on; }
  std::int32_t GetVoiceHandle() const { return voice_; }
  void SetVoiceHandle(std::int32_t handle) { voice_ = handle; }

  // The volume fade: from start to target over ms (0: at once).
  void StartFade(std::int32_t ms, float target, float start);
  float GetFadeVolume() const { return fadeVolume_; }
  bool IsFading() const { return fadeLeft_ > 0; }

  // Recomputes what the object derives from its record (obstruction bounds).
  virtual void UpdateBounds() {}

  // Per frame: the base step advances the fade and answers false while the
  // object is inactive (deferred) or paused; the kinds then keep their place
  // without asking for a voice, otherwise they ask for one
  // (`LayoutManager::RegisterVoice`). The kinds' false: the page removes the
  // object.
  virtual bool Update(std::int32_t elapsedMs);
  // After the voice tables are settled: start or refresh the voice of an
  // object that kept its slot. False: the page removes the object.
  // The base step: committed; discontinuity; false when given up, else
  // whether the voice lives (the kinds then start it or push its output).
  virtual bool UpdateSound();
  // Stops the voice (the object stays).
  virtual void StopSound(std::int32_t fadeMs);
  void StopSoundTimed(const SoundTime* fade);
  // The fade the destructor stops the voice with (the page's stop
  // operations store it before they release the object).
  void SetStopFade(std::int32_t fadeMs) { stopFade_ = fadeMs; }

  // What an obstruction answers to the obstruction and room passes; a sound
  // object obstructs nothing.
  // Whether the bounds meet the box from min to max (inclusive).
  virtual bool OverlapsBox(const Vec4& /*min*/, const Vec4& /*max*/) const { return false; }
  // The crossing of the path from start along path: negative for none, else
  // a value that orders crossings (smaller = nearer) and feeds
  // GetAttenuation; crossing receives the crossing point.
  virtual float IntersectSegment(const Vec4& /*start*/, const Vec4& /*path*/, Vec4& /*crossing*/,
                                 std::int32_t& flag) {
    flag = 0;
    return -1.0f;
  }
  // A point around the obstruction from which the last tested path goes on.
  virtual bool FindDetour(const Vec4& /*crossing*/, Vec4& /*detour*/, const Vec4& /*source*/,
                          const Vec4& /*listener*/) {
    return false;
  }
  // The fraction of the sound the obstruction removes.
  virtual float GetAttenuation(float /*value*/, bool /*ignoreDistance*/) const { return 0.0f; }
  // Rooms (box obstructions): 1 inside, 0 outside the floor, -1 above, -2
  // below; kNotARoom for every other object.
  static constexpr std::int32_t kNotARoom = -3;
  virtual std::int32_t Classify(const Vec4& /*point*/) const { return kNotARoom; }
  virtual float GetWallDistance(const Vec4& /*point*/) const { return 0.0f; }
  // Draws the object into the layout's debug window.
  virtual void DrawDebug(Platform::HWND__* /*window*/, Platform::HDC__* /*dc*/) {}

 protected:
  // The kinds keep the header inside their record: reads and text keys then
  // go to it (it must outlive the object).
  void UseHeader(std::uint8_t* header) { header_ = header; }
  LayoutManager* Manager() const;
  ILayoutSoundPort* Port() const;
  void SetGivenUp(bool on) { givenUp_ = on; }
  void ClearPlayRequest() { playRequested_ = false; }
  std::int32_t GetPlayFade() const { return playFade_; }
  float GetStartVolume() const { return startVolume_; }
  Vec4 previousPosition_{0.0f, 0.0f, 0.0f, 1.0f};

 private:
  std::uint8_t headerCopy_[kHeaderSize] = {};
  std::uint8_t* header_ = headerCopy_;
  SoundPage* page_;
  std::int32_t id_;
  std::int32_t bus_ = 0;
  std::uint32_t priority_ = 0;
  std::int32_t voice_ = 0;
  std::int32_t resolvedBank_ = 0;
  std::int32_t resolvedSound_ = 0;
  std::int32_t historyCount_ = 0;
  std::int32_t playFade_ = 0;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  float hicutScale_ = 1.0f;
  float sendLevel_ = 0.0f;
  float startVolume_ = 0.0f;
  bool active_ = true;
  bool paused_ = false;
  bool looped_ = false;
  bool resolved_ = false;
  bool streamBank_ = false;
  bool committed_ = false;
  bool discontinuity_ = false;
  bool givenUp_ = false;
  bool playRequested_ = false;
  bool moved_ = false;
  bool positioned_ = false;
  bool released_ = false;
  std::int32_t stopFade_ = 0;
  SoundEndObserver* observers_[kMaxObservers] = {};
  float fadeVolume_ = 1.0f;
  float fadeTarget_ = 1.0f;
  std::int32_t fadeLeft_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
