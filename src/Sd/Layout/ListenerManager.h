#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Layout/Listener.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// The listeners of the sound layout, the active one chosen each update, the
// speaker layouts of the five output modes and the panner that turns a
// direction into the eight levels of a bus.
//
// Panner angles are radians in [0, 2pi): 3pi/2 straight ahead, 0 to the
// right, pi to the left, pi/2 behind.
class LayoutManager;

class ListenerManager final : public IListenerManager, public SdMemoryAllocator {
 public:
  // Records of the tool link.
  static constexpr std::uint16_t kListenerRecord = 5;
  static constexpr std::uint16_t kRemoveListenerRecord = 6;
  static constexpr std::uint16_t kSpeakerLayoutRecord = 8;
  static constexpr std::uint16_t kListenerStateRecord = 515;
  // The state: the header, the time in milliseconds (64 bits) and the
  // active view matrix.
  static constexpr std::size_t kListenerStateSize = 88;
  // The speaker layout: the header, the tool byte and the current mode, per
  // mode its channel count and LFE bytes, six angles, six gains and six order
  // bytes, then 12 zero bytes.
  static constexpr std::size_t kSpeakerModeRecordSize = 56;
  static constexpr std::size_t kSpeakerLayoutSize = 310;

  static constexpr std::int32_t kModeCount = 5;
  static constexpr std::int32_t kMaxSpeakers = 6;
  static constexpr std::int32_t kBusChannels = 8;
  static constexpr std::int32_t kAnyId = -1;
  static constexpr std::int32_t kFirstListenerId = 1;

  explicit ListenerManager(std::int32_t capacity);
  ~ListenerManager() override;
  ListenerManager(const ListenerManager&) = delete;
  ListenerManager& operator=(const ListenerManager&) = delete;

  // The facade's maker.
  static IListenerManager* Create(std::int32_t capacity);

  void SetLayoutManager(ILayoutManager* layout) override;
  void Update() override { UpdateActive(); }
  // Picks the active listener; false when none can be resolved.
  bool UpdateActive();

  // The id (-1: the next free id), or 0 when the manager is full or the
  // listener cannot be made.
  std::int32_t CreateListener(std::int32_t kind, std::int32_t id);
  bool RemoveListener(std::int32_t id);
  Listener* FindListener(std::int32_t id) const;
  // A handle of the listener id (whether or not it exists).
  void GetController(ListenerController& out, std::int32_t id) { out = ListenerController(id, this); }
  void RemoveAllListeners();
  bool SetListenerEnabled(std::int32_t id, bool on);
  bool IsListenerEnabled(std::int32_t id) const;
  bool SetListenerPosition(std::int32_t id, const Math::Vector& position);
  bool SetListenerPositionQuiet(std::int32_t id, const Math::Vector& position);
  bool GetActivePosition(Math::Vector& out) const;
  bool GetListenerPosition(std::int32_t id, Math::Vector& out) const;
  bool SetListenerRotation(std::int32_t id, const Math::Vector& angles);
  bool SetListenerMatrix(std::int32_t id, const Math::Matrix& view);
  bool SetListenerMatrixQuiet(std::int32_t id, const Math::Matrix& view);
  bool SetListenerPriority(std::int32_t id, std::int32_t priority);
  std::int32_t GetListenerPriority(std::int32_t id) const;
  bool HasActiveChanged() const { return activeChanged_; }
  bool GetActiveRotation(Math::Vector& out) const;
  bool GetActiveViewMatrix(Math::Matrix& out) const;
  // The same matrix read in place (null without an active listener): the
  // layout's sounds transform by it every frame.
  const Math::Matrix* ActiveViewMatrix() const { return active_ != nullptr ? &view_ : nullptr; }
  void SetReferenceMatrix(const Math::Matrix& m);
  bool GetReferenceMatrix(Math::Matrix& out) const;
  // The reference matrix in place, null when none is set.
  const Math::Matrix* ReferenceMatrix() const { return referenceSet_ ? &reference_ : nullptr; }
  // v in world space when a listener is active, else a copy.
  void ListenerToWorld(Math::Vector& out, const Math::Vector& v) const;
  void GetListenerCounts(std::int32_t& count, std::int32_t& highWater, std::int32_t& capacity) const;
  // A record received from the layout tool (header included): kind 5 makes
  // or updates a listener, kind 6 removes one, kind 8 replaces the tool byte,
  // the current mode and the five speaker layouts. False for a record that is
  // too short, of another kind, or a speaker layout whose mode, angles or
  // order bytes make no layout (nothing changes then).
  bool ReadRecord(const void* record, std::size_t size, bool swap);
  // The speaker-layout record through the layout's tool link while it is
  // enabled; the sender's answer, 0 when nothing was sent.
  std::int32_t ReportSpeakerLayout();
  // A listener's record through the tool link while it is enabled.
  std::int32_t ReportListener(const Listener& listener);
  // The records themselves (tests and the tool link); out must hold their size.
  void WriteSpeakerLayoutRecord(std::uint8_t* out, bool swap) const;
  void WriteListenerStateRecord(std::uint8_t* out, bool swap, std::int64_t timeMs) const;
  std::uint8_t GetToolByte() const { return toolByte_; }
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

  // Speaker layouts. Modes outside 0-4 are refused (false, nothing changes).
  void SelectSpeakerMode(std::int32_t mode) override;
  std::int32_t GetSpeakerMode() const { return mode_; }
  bool GetSpeakerModeInfo(std::int32_t mode, std::uint8_t& count, std::uint8_t& lfe) const;
  void GetCurrentSpeakerModeInfo(std::uint8_t& count, std::uint8_t& lfe) const;
  // out[c] is channel c's angle.
  bool GetSpeakerAngles(std::int32_t mode, float* out) const;
  void GetCurrentSpeakerAngles(float* out) const;
  bool GetSpeakerGains(std::int32_t mode, float* out) const;
  void GetCurrentSpeakerGains(float* out) const;
  bool ResetSpeakerMode(std::int32_t mode);
  void ResetCurrentSpeakerMode();
  // count x 4 floats of the current mode, in sorted order.
  void GetSpeakerVectors(float* out) const;
  // count is clamped to 6 and lfe to 1, both written back.
  bool SetSpeakerModeInfo(std::int32_t mode, std::uint8_t& count, std::uint8_t& lfe);
  bool SetSpeakerAngles(std::int32_t mode, const float* angles);
  bool SetSpeakerGains(std::int32_t mode, const float* gains);

  static float MirrorAngleSigned(float x);
  static float ShiftAngleSigned(float x);
  static float MirrorAngle(float x);
  static float ShiftAngle(float x);
  static void PanToPosition(float pan, Math::Vector& out);

  // The eight bus levels of a sound; panRecord is the sound's pan record
  // (centre value at +4, flags in the byte at +12). No lock.
  void ComputeLevels(float pan, float frontRear, float rearLeak, const void* panRecord,
                     float* levels) override;
  void PanToLevels(float pan, float* levels, std::int32_t& count) const;
  bool PositionToLevels(const Math::Vector& position, float* levels, std::int32_t& count) const;
  // The two panners, eight bus levels out.
  void PanAzimuth(float* out, float theta, float rearLeak) const;
  void PanPosition(float* out, const Math::Vector& position, float spread) const;

 private:
  struct SpeakerMode {
    std::uint8_t count = 0;
    std::uint8_t lfe = 0;
    float angles[kMaxSpeakers] = {};
    float gains[kMaxSpeakers] = {};
    std::uint8_t order[kMaxSpeakers] = {};
  };

  static bool IsMode(std::int32_t mode) { return mode >= 0 && mode < kModeCount; }
  void SortSpeakers(SpeakerMode& mode);
  void RefreshSpeakerVectors();
  // The speaker pair of direction theta: its two channels and their levels.
  struct PairLevels {
    std::int32_t low = 0;
    std::int32_t high = 0;
    float lowLevel = 0.0f;
    float highLevel = 0.0f;
  };
  bool PanPair(float theta, PairLevels& pair) const;
  // The levels of direction theta in channel order (eight, the rest 0).
  void PanChannels(float* channels, float theta) const;
  void ChannelsToBuses(const float* channels, float* out) const;
  std::int32_t GetPanMode() const;
  std::int32_t IndexOf(std::int32_t id) const;
  bool ReadSpeakerLayout(const ToolRecordReader& in);
  // The tool's byte order differs from ours.
  bool ToolSwap() const;
  void SendListenerState();
  void DestroyAt(std::int32_t index);

  mutable std::recursive_mutex lock_;
  ILayoutManager* layout_ = nullptr;
  // The same manager when it is the layout's own kind (the tool link), else null.
  LayoutManager* layoutSpace_ = nullptr;
  std::uint8_t toolByte_ = 0;
  std::int32_t nextId_ = kFirstListenerId;
  std::int32_t count_ = 0;
  std::int32_t highWater_ = 0;
  std::int32_t capacity_;
  Listener* active_ = nullptr;
  bool activeChanged_ = true;
  bool referenceSet_ = false;
  alignas(16) Math::Vector activePosition_{0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) Math::Vector activeRotation_{0.0f, 0.0f, 0.0f, 0.0f};
  alignas(16) Math::Matrix view_{};
  alignas(16) Math::Matrix transform_{};
  alignas(16) Math::Matrix reference_{};
  std::int32_t mode_ = 0;
  float vectors_[kMaxSpeakers][4] = {};
  SpeakerMode modes_[kModeCount];
  Listener** listeners_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
