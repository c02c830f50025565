#pragma once

#include <cstdint>

#include "src/Fw/Base/ScheduleControllerInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

// Where the motion listener's value comes from: a motion-curve object lets go
// of the value it was given before, and its controller hands out a new one.
// The application's world supplies it.
class IMccValueSource {
 public:
  virtual ~IMccValueSource() = default;
  virtual void DropValue(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object,
                         std::uint64_t value, std::int32_t first, std::int32_t second) = 0;
  virtual std::uint64_t NewValue(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object) = 0;
};

// The engine's motion listener, which the character listener registers with
// a character's schedule controller. When a motion-curve object starts it
// swaps the value it holds for a new one; ends and events need nothing.
class MccListener : public YORB::Ulka::Engine::Common::ISceneObject::IMccListener, public Memory::Object {
 public:
  // The further arguments of the drop.
  static constexpr std::int32_t kDropFirst = 0;
  static constexpr std::int32_t kDropSecond = 1;

  explicit MccListener(IMccValueSource* source = nullptr) : source_(source) {}

  void SetValueSource(IMccValueSource* source) { source_ = source; }
  std::uint64_t GetValue() const { return value_; }

  // Drops the held value and keeps the controller's new one; returns it.
  // Without an object or a source nothing changes.
  std::uint64_t Attach(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object);

  void OnStart(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject* object) override { Attach(object); }
  void OnEnd(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*, std::int32_t) override {}
  void OnEvent(YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject*, std::int32_t) override {}

 private:
  IMccValueSource* source_;
  std::uint64_t value_ = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
