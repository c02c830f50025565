#pragma once

// Plays a character's body motions by name. Requests are queued and at most
// one starts per frame; each becomes a layer of five motion objects (body and
// the parts h, f, m, t) that cross-fades over the older layers with an easing
// curve. Faded-out layers are given back one per frame. A non-looping motion
// tells its requester when it reaches its end.
//
// Cut clips address motions by a handle byte instead of a bool: PlayClip
// answers a non-zero handle naming the queued request (and later its layer),
// which the clip tags and stops.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionHost.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"
#include "Application/Scene/Actor/Chara/Motion/CharaStatusDelegates.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// A cut clip's play record.
struct CharaClipPlayRecord {
  float speed = 1.0f;
  std::int32_t startOffset = 0;  // frames
  std::int32_t blendIn = 0;      // frames
  std::int32_t blendOut = 0;     // frames
  std::int32_t loopCount = 0;    // -1 endless, 0 once
};

class CharaMotionController {
 public:
  static constexpr std::size_t kPartCount = 5;  // b, h, f, m, t
  static constexpr std::int32_t kLayerPriorityBase = 16;
  static constexpr std::uint8_t kNoClip = 0;
  static constexpr std::int32_t kEndlessLoop = -1;

  explicit CharaMotionController(CharaActor* owner);
  ~CharaMotionController();
  CharaMotionController(const CharaMotionController&) = delete;
  CharaMotionController& operator=(const CharaMotionController&) = delete;

  // Null: the character has no motions (every Play answers false).
  void SetHost(Chara::Motion::CharaMotionHost* host) { host_ = host; }
  Chara::Motion::CharaMotionHost* GetHost() const { return host_; }

  // Starts the four default part motions under every layer.
  void SetupDefaultPartMotions();
  void Reset();
  bool Play(const char* name, std::int32_t easing, std::int32_t blend, std::int32_t startFrame, bool loop,
            bool loopToLoop, Motion::Status::Delegate03 endNotice, std::int32_t tag);
  void Update(float frames);
  void Lock() { ++lockCount_; }
  void Unlock() { --lockCount_; }
  std::int32_t GetLockCount() const { return lockCount_; }
  bool IsOnlyMotion(const char* name) const;
  void SetSpeedFactor(float factor) { speedFactor_ = factor; }
  float GetSpeedFactor() const { return speedFactor_; }
  void RewindLoops();

  // The handle form for cut clips. 0: not started (no such motion, or the
  // controller is locked).
  std::uint8_t PlayClip(const char* name, const CharaClipPlayRecord& record);
  void TagClip(std::uint8_t handle, std::uint32_t word);
  std::uint32_t GetClipTag(std::uint8_t handle) const;
  // The clip's request or layer still exists.
  bool IsClipAlive(std::uint8_t handle) const;
  // Fades the clip's layer out over its blend-out frames (a queued request
  // is dropped); an endless loop stops only with force.
  void StopClip(std::uint8_t handle, bool force);

  const char* GetCurrentName() const { return currentName_.data(); }
  const char* GetPreviousName() const { return previousName_.data(); }
  std::size_t GetLayerCount() const { return layers_.size(); }
  std::size_t GetPendingCount() const { return requests_.size(); }
  std::size_t GetReleaseCount() const { return releases_.size(); }
  // Weight and playback rate of a layer (0 = oldest), for inspection.
  float GetLayerWeight(std::size_t index) const;
  float GetLayerRate(std::size_t index) const;
  Chara::Motion::CharaMotionObject* GetLayerMotion(std::size_t index, std::size_t part) const;
  // A layer's motion name and the cut clip that started it (kNoClip for a
  // motion the character played itself).
  const char* GetLayerName(std::size_t index) const;
  std::uint8_t GetLayerClip(std::size_t index) const;

 private:
  using Parts = std::array<Chara::Motion::CharaMotionObject*, kPartCount>;

  struct Request {
    Chara::Motion::MotionName body{};
    Motion::Status::Delegate03 notice;
    std::uint32_t playWord = 0;
    std::int32_t tag = 0;
    std::uint8_t clip = kNoClip;
    std::uint32_t clipTag = 0;
    std::int32_t clipLoops = 0;
    std::int32_t clipBlendOut = 0;
    float clipSpeed = 1.0f;
  };
  struct Layer {
    Chara::Motion::MotionName body{};
    Parts motions{};
    float weight = 0.0f;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    float rate = 1.0f;
    float rateStart = 1.0f;
    float rateTarget = 1.0f;
    float rateElapsed = 0.0f;
    float rateDuration = 0.0f;
    std::int32_t fadeEasing = 0;
    std::int32_t rateEasing = 0;
    bool loop = false;
    bool scaleCorrected = false;
    // A clip's fade-out: weight from `outFrom` down to 0.
    bool fadingOut = false;
    float outFrom = 1.0f;
    std::uint8_t clip = kNoClip;
    std::uint32_t clipTag = 0;
    std::int32_t clipLoops = 0;
    std::int32_t clipBlendOut = 0;
  };

  bool Enqueue(const char* name, std::uint32_t playWord, Motion::Status::Delegate03 notice, std::int32_t tag);
  bool Start(Request& request);
  void ReleaseLayer(Layer& layer);
  void SetLayerWeight(Layer& layer, float weight);
  void Reprioritise();
  std::uint8_t NextClipHandle();

  CharaActor* owner_;
  Chara::Motion::CharaMotionHost* host_ = nullptr;
  std::deque<Layer> layers_;
  std::deque<Request> requests_;
  std::deque<Parts> releases_;
  float speedFactor_ = 1.0f;
  std::int32_t lockCount_ = 0;
  Chara::Motion::MotionName currentName_{};
  Chara::Motion::MotionName previousName_{};
  std::array<Chara::Motion::CharaMotionObject*, kPartCount - 1> defaults_{};
  Motion::Status::Delegate03 endNotice_;
  std::int32_t endTag_ = 0;
  std::uint8_t lastClip_ = kNoClip;
};

}  // namespace Application::Scene::Actor::Chara::Core
