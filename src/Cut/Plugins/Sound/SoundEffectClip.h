#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/ICutSoundListener.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

struct SE_CLIP_DATA {
  std::uint8_t bytes[60];
};

// The volume face of a sound-effect clip, through which volume clips ramp
// its sound.
class ISEVolume {
 public:
  // The record's volume (percent x 0.01).
  virtual float GetRecordVolume() const = 0;
  virtual float GetVolume() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual ~ISEVolume() = default;
};

// A sound effect with volume, fade-in and fade-out and an optional label.
class SEClip : public BaseClipImpl<SE_CLIP_DATA>, public ISEVolume {
 public:
  static constexpr const char* kName = "SEClip";
  static constexpr std::size_t kSoundIndex = 20;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  float GetRecordVolume() const override;
  float GetVolume() const override { return volume_; }
  void SetVolume(float volume) override;

  bool IsStarted() const { return started_; }
  const CutSoundHandle& GetController() const { return controller_; }

 private:
  std::uint8_t Version() const;
  bool started_ = false;
  float volume_ = 1.0f;
  Scheduler::IScheduleActor* target_ = nullptr;
  Scheduler::ICutSceneObject* handle_ = nullptr;
  CutSoundHandle controller_;
  Dw::SceneGraph::Held<ResourceNode> node_;
  ClipParameter parameter_;
};

// The volume face of a clip: the sound-effect clip's, else null.
inline ISEVolume* GetSEVolume(Scheduler::ClipBase* clip) {
  return dynamic_cast<ISEVolume*>(clip);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
