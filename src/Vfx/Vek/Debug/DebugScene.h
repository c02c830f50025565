#pragma once

#include <cstdint>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// The debug overlay's view of the engine: the effect context's lists, the
// debug pad record and the render core's camera. The engine adapts its own
// objects to these faces.

struct EffectDumpRecord;
struct EffectLineRecord;
struct UnitDumpRecord;
struct ControlDumpRecord;
struct ResourceDumpRecord;
struct ThreadTimingRecord;

class IDebugControl {
 public:
  virtual ~IDebugControl() = default;
  // What the control page's dump shows; false: no dump.
  virtual bool GetDumpRecord(ControlDumpRecord& /*record*/) const { return false; }
};

class IDebugUnit {
 public:
  virtual ~IDebugUnit() = default;
  virtual bool IsDrawableEnabled() const = 0;
  virtual void SetDrawableEnabled(bool enabled) = 0;
  virtual std::int32_t CountControls() const = 0;
  virtual IDebugControl* ControlAt(std::int32_t index) const = 0;
  // The control's position among the unit's controls; -1 when it is none of them.
  virtual std::int32_t IndexOfControl(const IDebugControl* control) const {
    for (std::int32_t i = 0; control != nullptr && i < CountControls(); ++i) {
      if (ControlAt(i) == control) return i;
    }
    return -1;
  }
  virtual bool GetDumpRecord(UnitDumpRecord& /*record*/) const { return false; }
};

class IDebugEffect;

class IDebugEffectListener {
 public:
  virtual ~IDebugEffectListener() = default;
  virtual void OnEffectReleased(IDebugEffect* effect) = 0;
};

class IDebugEffect {
 public:
  virtual ~IDebugEffect() = default;
  virtual bool HasInstanceTree() const = 0;
  virtual bool IsLifeVisible() const = 0;
  virtual void SetLifeVisible(bool visible) = 0;
  virtual void Pause() = 0;
  virtual void Play() = 0;
  virtual std::int32_t MemorySize() const = 0;
  virtual std::int32_t CountUnits() const = 0;
  virtual IDebugUnit* UnitAt(std::int32_t index) const = 0;
  virtual Math::Vector GetWorldPosition() const = 0;
  // The effect's bounding box in its own space; false when it has none.
  virtual bool GetBounds(Math::Vector& /*min*/, Math::Vector& /*max*/) const { return false; }
  virtual Math::Matrix GetWorldMatrix() const {
    Math::Matrix m{};
    m.SetIdentity();
    return m;
  }
  virtual void AddListener(IDebugEffectListener* listener) = 0;
  virtual void RemoveListener(IDebugEffectListener* listener) = 0;
  virtual bool GetDumpRecord(EffectDumpRecord& /*record*/) const { return false; }
  // A group effect's members as effect lines; false for other effects.
  virtual bool GetGroupMembers(std::vector<EffectLineRecord>& /*members*/) const { return false; }
};

class IDebugContext {
 public:
  virtual ~IDebugContext() = default;
  virtual std::int32_t CountEffects() const = 0;
  virtual IDebugEffect* EffectAt(std::int32_t index) const = 0;
  virtual std::int32_t CountGroups() const = 0;
  virtual IDebugEffect* GroupAt(std::int32_t index) const = 0;
  // The external resources and their pools (the pool and resource page);
  // false: nothing to show.
  virtual bool GetResourceDump(ResourceDumpRecord& /*record*/) const { return false; }
  // Appends one record per effect thread (the thread page); none: no threads.
  virtual void GetThreadTimings(std::vector<ThreadTimingRecord>& /*threads*/) const {}
};

// The queries of a pad-repeat record.
class IPadRecord {
 public:
  virtual ~IPadRecord() = default;
  virtual bool IsHeld(int button) const = 0;
  virtual bool IsPressed(int button) const = 0;
  virtual bool IsRepeated(int button) const = 0;
  virtual std::uint8_t GetPressCount(int button) const = 0;
  virtual void ResetPressCount(int button) = 0;
  virtual std::uint8_t GetHeldFrames(int button) const = 0;
};

// The render core's camera slots.
class IDebugRenderCamera {
 public:
  virtual ~IDebugRenderCamera() = default;
  virtual Math::Matrix GetView() const = 0;
  virtual Math::Matrix GetProjection() const = 0;
  virtual void SetView(const Math::Matrix& view) = 0;
  virtual void SetProjection(const Math::Matrix& projection) = 0;
};

// Pad buttons of the debug record.
namespace Button {
inline constexpr int kL2 = 0;
inline constexpr int kR2 = 1;
inline constexpr int kL1 = 2;
inline constexpr int kR1 = 3;
inline constexpr int kTriangle = 4;
inline constexpr int kCross = 6;
inline constexpr int kSquare = 7;
inline constexpr int kSelect = 8;
inline constexpr int kR3 = 10;
inline constexpr int kStart = 11;
inline constexpr int kUp = 12;
inline constexpr int kRight = 13;
inline constexpr int kDown = 14;
inline constexpr int kLeft = 15;
}  // namespace Button

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
