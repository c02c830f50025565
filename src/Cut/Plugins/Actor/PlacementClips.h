#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

struct PUSHPOP_CLIP_DATA {
  std::uint8_t bytes[24];
};
// The largest layout (data version 2 and later); older ones are shorter.
struct SETGLOBALPOS_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct CONSTRAIN_CLIP_DATA {
  std::uint8_t bytes[64];
};
struct UNCONSTRAIN_CLIP_DATA {
  std::uint8_t bytes[24];
};
struct ROOTMOVE_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct BGACTION_CLIP_DATA {
  std::uint8_t bytes[24];
};

// What PushPopClip saved of its actor.
class PushPopActorInfo : public Memory::Object {
 public:
  ~PushPopActorInfo() override = default;
  Math::Vector translation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t visible = 0;
};

// Saves the actor's placement and visibility on entry, puts them back on exit.
class PushPopClip : public BaseClipImpl<PUSHPOP_CLIP_DATA> {
 public:
  static constexpr const char* kName = "PushPopClip";
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Plugins";
  PushPopClip(const std::uint8_t* data, const Scheduler::ClipType* type);
  ~PushPopClip() override;
  PushPopClip(const PushPopClip&) = delete;
  PushPopClip& operator=(const PushPopClip&) = delete;
  void OnEnter(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  bool IsPushed() const { return pushed_; }

 private:
  PushPopActorInfo* info_ = nullptr;
  bool pushed_ = false;
};

// Sets the cut's base transform from values or from a background object.
class SetGlobalPosClip : public BaseClipImpl<SETGLOBALPOS_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SetGlobalPosClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

class ConstrainClip : public BaseClipImpl<CONSTRAIN_CLIP_DATA> {
 public:
  static constexpr const char* kName = "ConstrainClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

class UnconstrainClip : public BaseClipImpl<UNCONSTRAIN_CLIP_DATA> {
 public:
  static constexpr const char* kName = "UnconstrainClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class RootMoveClip : public BaseClipImpl<ROOTMOVE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "RootMoveClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class BGActionClip : public BaseClipImpl<BGACTION_CLIP_DATA> {
 public:
  static constexpr const char* kName = "BGActionClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
