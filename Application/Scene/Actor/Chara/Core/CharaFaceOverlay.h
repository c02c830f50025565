#pragma once

// Expression overlays over a character's layered body motions: when a
// layered motion of the "cbfm_", "cbfp_u_" or "cbfp_n_" kind starts, a short
// start overlay named after the current expression fades in on the layer just
// below it (the motion itself is muted and fades back in); when it ends, an
// end overlay holds for the motion's remaining frames and then fades out over
// its own length. Eight overlays at most play at once.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// A motion of the character (a layered body motion or an overlay).
using CharaOverlayMotion = YORB::Ulka::Engine::Common::ISceneObject::IMccObject;

// What the overlay asks of its character: the main status's rest test, the
// motion layer set and the character's motions.
class CharaFaceOverlayHost {
 public:
  virtual ~CharaFaceOverlayHost() = default;
  virtual bool IsAtRest() const = 0;
  // The layered motion playing under that name; null when none.
  virtual CharaOverlayMotion* FindTrigger(const char* name) = 0;
  // The motion's name (at most 15 characters are read); empty when unknown.
  virtual std::string GetName(const CharaOverlayMotion* motion) const = 0;
  virtual std::int32_t GetLayer(const CharaOverlayMotion* motion) const = 0;
  virtual void SetLayer(CharaOverlayMotion* motion, std::int32_t layer) = 0;
  // The motion's start time in engine ticks (its end time is the motion's).
  virtual std::int64_t GetStartTicks(const CharaOverlayMotion* motion) const = 0;
  // The motion layer set.
  virtual bool IsOtherLayerActive(const CharaOverlayMotion* trigger) const = 0;
  virtual bool IsLayeredMotion(const CharaOverlayMotion* trigger) const = 0;
  virtual void MuteLayer(CharaOverlayMotion* trigger) = 0;
  // The layer's remaining frames minus 1; 1 for a motion that is no layer.
  virtual std::int8_t MarkLayerEnded(CharaOverlayMotion* trigger) = 0;
  // A motion of that name, made and not yet playing; null when none.
  virtual CharaOverlayMotion* MakeMotion(const char* name) = 0;
  virtual void ReleaseMotion(CharaOverlayMotion* motion) = 0;
};

// The character actor's host (CharaActorFaceOverlayHost.cpp).
std::unique_ptr<CharaFaceOverlayHost> MakeCharaFaceOverlayHost(CharaActor& owner);

class CharaFaceOverlay {
 public:
  static constexpr std::size_t kNameLength = 15;
  static constexpr std::size_t kSlotCount = 8;
  // The expression name's first characters are a prefix the overlay names skip.
  static constexpr std::size_t kSkippedPrefix = 5;
  enum State : std::int32_t { kFree = 0, kFadeIn = 1, kHold = 2, kEndHold = 3, kFadeOut = 4 };
  static constexpr float kFadeInFrames = 5.0f;
  static constexpr float kHoldFrames = 10.0f;
  // The play state of a playing motion.
  static constexpr std::int32_t kPlaying = 1;

  struct Slot {
    CharaOverlayMotion* motion = nullptr;
    CharaOverlayMotion* trigger = nullptr;
    float timer = 0.0f;
    std::int32_t state = kFree;
    float duration = 0.0f;
    float weight = 0.0f;
  };

  explicit CharaFaceOverlay(CharaActor* owner) : owner_(owner) {}
  ~CharaFaceOverlay();
  CharaFaceOverlay(const CharaFaceOverlay&) = delete;
  CharaFaceOverlay& operator=(const CharaFaceOverlay&) = delete;

  // Null: none (the overlay then keeps the expression name only).
  void SetHost(CharaFaceOverlayHost* host) { host_ = host; }
  void Setup() { TraceCharaCall(owner_, "FaceOverlay.Setup"); }
  void Reset() {
    TraceCharaCall(owner_, "FaceOverlay.Reset");
    Clear();
  }
  // Empty name; the overlays are given back and the pending triggers dropped.
  void Clear();
  void Update(float delta);
  // At most kNameLength characters are kept.
  void SetExpressionName(const char* name) {
    TraceCharaCall(owner_, "FaceOverlay.SetExpressionName");
    name_.assign(name != nullptr ? name : "");
    if (name_.size() > kNameLength) name_.resize(kNameLength);
  }
  const std::string& GetExpressionName() const { return name_; }
  // Kept for the next update only while the main status is at rest. The
  // name form looks the layered motion of that name up.
  void RequestStart(const char* name);
  void RequestEnd(const char* name);
  void RequestStart(CharaOverlayMotion* trigger);
  void RequestEnd(CharaOverlayMotion* trigger);
  // A motion that goes away is no trigger any more.
  void ForgetMotion(const CharaOverlayMotion* motion);

  const Slot& GetSlot(std::size_t index) const { return slots_[index]; }
  // The overlay name for a trigger's name and the expression ("" when the
  // trigger has no overlay kind or the name would not fit 15 characters).
  static std::string OverlayName(const std::string& trigger, const std::string& expression, bool start);

 private:
  void Start(CharaOverlayMotion* trigger);
  void End(CharaOverlayMotion* trigger);
  // Makes the overlay in the first free slot; null when none is free or the
  // character has no such motion.
  Slot* Take(CharaOverlayMotion* trigger, bool start);
  void Step(Slot& slot, float delta);
  void Release(Slot& slot);

  CharaActor* owner_;
  CharaFaceOverlayHost* host_ = nullptr;
  std::string name_;
  std::array<Slot, kSlotCount> slots_{};
  CharaOverlayMotion* pendingStart_ = nullptr;
  CharaOverlayMotion* pendingEnd_ = nullptr;
};

}  // namespace Application::Scene::Actor::Chara::Core
