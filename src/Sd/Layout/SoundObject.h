#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Layout/LayoutVector.h"

namespace Platform {
struct HWND__;
struct HDC__;
}  // namespace Platform

namespace YORB::Ulka::Engine::Sd::Layout {

class SoundPage;

// Memory of the layout system's sound objects.
inline constexpr const char* kLayoutSoundObjectCategory = "Ulka.Engine.Lay.Extrn.Sd";
// A block for a layout sound object; null when none can be had.
void* AllocateLayoutSoundObject(std::size_t size);
void FreeLayoutSoundObject(void* block);

// The base of every sound-layout object: its 32-byte record header (kept
// as a copy), its identity on its page, its state and its volume fade.
class SoundObject : public SdMemoryAllocator {
 public:
  static constexpr std::size_t kHeaderSize = 32;
  static constexpr std::uint8_t kFirstObstructionKind = 8;
  static constexpr std::uint8_t kLastKind = 10;

  // record: at least the 32-byte header; read once, never kept.
  SoundObject(const void* record, SoundPage* page, std::int32_t id);
  virtual ~SoundObject() = default;
  SoundObject(const SoundObject&) = delete;
  SoundObject& operator=(const SoundObject&) = delete;

  std::int32_t GetId() const { return id_; }
  SoundPage* GetPage() const { return page_; }
  std::uint8_t GetKind() const { return header_[2]; }
  std::uint8_t GetGroup() const { return header_[5]; }
  std::uint16_t GetLocalId() const;
  std::int32_t GetBankId() const;
  std::uint16_t GetABGroup() const;
  float GetVolumeSetFactor(std::int32_t index) const;
  bool IsObstruction() const { return GetKind() >= kFirstObstructionKind; }

  virtual std::int32_t GetBus() const { return bus_; }
  void SetBus(std::int32_t bus) { bus_ = bus; }
  bool IsActive() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  bool IsPaused() const { return paused_; }
  virtual void SetPaused(bool pause, std::int32_t fadeMs);
  // A looped object keeps its place on the page when it loses its voice.
  bool IsLooped() const { return looped_; }
  void SetLooped(bool on) { looped_ = on; }
  std::int32_t GetVoiceHandle() const { return voice_; }
  void SetVoiceHandle(std::int32_t handle) { voice_ = handle; }

  // The volume fade: from start to target over ms (0: at once).
  void StartFade(std::int32_t ms, float target, float start);
  float GetFadeVolume() const { return fadeVolume_; }
  bool IsFading() const { return fadeLeft_ > 0; }

  // Per frame: advances the fade; the kinds then ask for a voice
  // (`LayoutManager::RegisterVoice`). False: the page removes the object.
  virtual bool Update(std::int32_t elapsedMs);
  // After the voice tables are settled: start or refresh the voice of an
  // object that kept its slot. False: the page removes the object.
  virtual bool UpdateSound() { return true; }
  // Stops the voice (the object stays).
  virtual void StopSound(std::int32_t fadeMs);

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

 private:
  std::uint8_t header_[kHeaderSize] = {};
  SoundPage* page_;
  std::int32_t id_;
  std::int32_t bus_ = 0;
  std::int32_t voice_ = 0;
  bool active_ = true;
  bool paused_ = false;
  bool looped_ = false;
  float fadeVolume_ = 1.0f;
  float fadeTarget_ = 1.0f;
  std::int32_t fadeLeft_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
