#pragma once

// The faces of an actor's schedule controller, its schedule objects and the
// listeners that hear of them.

#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {
class IClipCollector;
class IClipSource;
class IScheduler;
class MccParameter;
}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers

namespace YORB::Ulka::Engine::Common::ISceneObject {

class IScheduleObject;

class IScheduleListener {
 public:
  virtual void OnStart(IScheduleObject* object) = 0;
  virtual void OnEnd(IScheduleObject* object, std::int32_t value) = 0;
  virtual void OnClipsRunning(IScheduleObject* object) = 0;
  virtual void OnClipsStopped(IScheduleObject* object) = 0;
  virtual void OnEvent(IScheduleObject* object, std::int32_t value) = 0;
  virtual ~IScheduleListener() = default;
};

class IMccListener {
 public:
  virtual void OnStart(IScheduleObject* object) = 0;
  virtual void OnEnd(IScheduleObject* object, std::int32_t value) = 0;
  virtual void OnEvent(IScheduleObject* object, std::int32_t value) = 0;
  virtual ~IMccListener() = default;
};

// A small timeline of one actor (times in engine ticks).
class IScheduleObject {
 public:
  // Kinds.
  static constexpr std::int32_t kMotion = 1;
  static constexpr std::int32_t kAction = 2;
  // States.
  static constexpr std::uint32_t kStopped = 0;
  static constexpr std::uint32_t kPlaying = 1;
  static constexpr std::uint32_t kPaused = 2;
  static constexpr std::uint32_t kHalted = 3;
  static constexpr std::int32_t kResourceNameSize = 16;

  virtual ~IScheduleObject() = default;
  virtual bool QueryFlag() const { return false; }
  virtual std::int32_t GetKind() const = 0;
  virtual void SetTime(FrameTicks time) = 0;
  virtual FrameTicks GetTime() const = 0;
  virtual FrameTicks GetLength() const = 0;
  virtual void SetRangeEnd(FrameTicks time) = 0;
  virtual FrameTicks GetRangeEnd() const = 0;
  virtual FrameTicks GetPlayEnd() const = 0;
  virtual void SetLoopStart(FrameTicks time) = 0;
  virtual FrameTicks GetLoopStart() const = 0;
  virtual std::uint32_t GetLoopCount() const = 0;
  virtual void SetState(std::uint32_t state) = 0;
  virtual std::uint32_t GetState() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool IsLoop() const = 0;
  virtual void SetSpeed(float factor) = 0;
  virtual float GetSpeed() const = 0;
  virtual std::uint8_t GetPriority() const = 0;
  virtual void SetPriority(std::uint8_t value) = 0;
  virtual void Advance(float scale) = 0;
  // When the step reaches the play end the end notification (value 1) goes
  // out and the play end is returned; otherwise the time after the step.
  virtual FrameTicks CheckEnd(float scale) = 0;
  virtual void* GetRegister() = 0;
  virtual std::uint32_t GetUserWord() const = 0;
  virtual void SetUserWord(std::uint32_t value) = 0;
  // The block index found (-1 when none) is handed to the target.
  virtual std::int32_t SelectBlockByName(std::int32_t* target, const char* name) = 0;
  virtual char* GetResourceName(char (&out)[kResourceNameSize], std::int32_t index) const = 0;
  virtual std::uint32_t* GetResourceId(std::uint32_t* out, std::int32_t index) const = 0;
  virtual std::int32_t QueryIndex() const { return -1; }
  virtual std::uint8_t* GetResourceIdentity(std::uint8_t (&out)[16]) const = 0;
  virtual void SetActive(bool active) = 0;
};

// A character's motion player as the game's motion slots drive it. Times
// are engine ticks (300000 a second); the play states are those of
// IScheduleObject (reset, play, pause, stop).
class IMccObject {
 public:
  static constexpr std::int32_t kBlendNormal = 0;
  static constexpr std::int32_t kBlendAdditive = 1;

  virtual ~IMccObject() = default;
  virtual void SetTime(FrameTicks time) = 0;
  virtual FrameTicks GetTime() const = 0;
  virtual FrameTicks GetEndTime() const = 0;
  virtual void SetPlayState(std::int32_t state) = 0;
  virtual void SetAdditive(std::int32_t mode) = 0;
  virtual void SetBlendLength(float length) = 0;
  // The blend order among the character's motions (0-255).
  virtual void SetPriority(std::int32_t order) = 0;
  // 0 to 1.
  virtual void SetWeight(float weight) = 0;
};

class IScheduleController {
 public:
  virtual ~IScheduleController() = default;
  virtual IScheduleObject* CreateScheduleObject(Dw::SceneGraph::Resource::ResourceNode* node) = 0;
  virtual IScheduleObject* CreateAccObject(Dw::SceneGraph::Resource::ResourceNode* node) = 0;
  virtual IScheduleObject* CreateMccObject(Dw::SceneGraph::Resource::ResourceNode* node) = 0;
  virtual void DestroyScheduleObject(IScheduleObject* object) = 0;
  virtual void DestroyAllScheduleObjects() = 0;
  virtual void Update(Common::FrameTicks ticks) = 0;
  virtual void CheckObjectEnds(Common::FrameTicks ticks) = 0;
  virtual std::int32_t GetScheduleObjectCount() = 0;
  virtual IScheduleObject* GetScheduleObject(std::int32_t index) = 0;
  virtual void SetAllStates(std::uint32_t state) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool FindClips(Fw::SceneObject::Controllers::IClipCollector* collector,
                         Fw::SceneObject::Controllers::IClipSource* cutScene, const char* className) = 0;
  virtual bool AddMotionListener(IMccListener* listener) = 0;
  virtual bool AddActionListener(IScheduleListener* listener) = 0;
  virtual bool AddObjectListener(IScheduleListener* listener) = 0;
  virtual bool RemoveMotionListener(IMccListener* listener) = 0;
  virtual bool RemoveActionListener(IScheduleListener* listener) = 0;
  virtual bool RemoveObjectListener(IScheduleListener* listener) = 0;
  virtual void NotifyStart(IScheduleObject* object) = 0;
  virtual void NotifyEnd(IScheduleObject* object, std::int32_t value) = 0;
  virtual void NotifyClipsRunning(IScheduleObject* object) = 0;
  virtual void NotifyClipsStopped(IScheduleObject* object) = 0;
  virtual void NotifyEvent(IScheduleObject* object, std::int32_t value) = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
