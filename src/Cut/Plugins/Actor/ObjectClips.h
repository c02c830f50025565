#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;
using Scheduler::ClipType;

// Records after the 16-byte clip header (sizes include it).
struct LOAD_CLIP_DATA {
  std::uint8_t bytes[52];
};
using UNLOAD_CLIP_DATA = LOAD_CLIP_DATA;
struct BASE_CLIP_DATA {
  std::uint8_t bytes[16];
};
struct SHOWHIDE_CLIP_DATA {
  std::uint8_t bytes[20];
};
// A count and a list of clip positions; its size is the header's.
struct KILL_CLIP_DATA {
  std::uint8_t bytes[20];
};

// Field offsets of the pack records.
struct PackRecord {
  static constexpr std::size_t kPackId = 16;
  static constexpr std::size_t kFlags = 18;
  static constexpr std::uint8_t kByName = 1u << 0;
  static constexpr std::size_t kRequest = 20;
  static constexpr std::size_t kName = 36;
  static constexpr std::size_t kNameSize = 16;
  static constexpr std::size_t kPackNameCapacity = 256;
};

// Loads a data pack through the pack listener and holds the timeline until
// the listener answers exactly 1 to the loaded query.
class LoadClip : public BaseClipImpl<LOAD_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LoadClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  const char* GetPackName() const { return name_; }
  bool IsDone() const { return done_; }

 private:
  char name_[PackRecord::kPackNameCapacity] = {};
  bool done_ = false;
};

class UnloadClip : public BaseClipImpl<UNLOAD_CLIP_DATA> {
 public:
  static constexpr const char* kName = "UnloadClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

// Has the actor load (and the character listener register with) its model.
class CreateModelClip : public BaseClipImpl<BASE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "CreateModelClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class DeleteModelClip : public BaseClipImpl<BASE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "DeleteModelClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class ShowHideClip : public BaseClipImpl<SHOWHIDE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "ShowHideClip";
  static constexpr std::uint8_t kShow = 1u << 0;
  static constexpr std::uint8_t kTree = 1u << 1;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

// Sets the finish request of the clips it lists.
class KillClip : public BaseClipImpl<KILL_CLIP_DATA> {
 public:
  static constexpr const char* kName = "KillClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
