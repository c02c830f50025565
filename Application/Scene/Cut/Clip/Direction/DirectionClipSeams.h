#pragma once

// What the direction clips (characters, sound, screen, messages) reach of the
// scene. The scene world answers ICutDirectionScene beside ICutSceneWorld
// (found by a type test), and from it the cut manager actor's operations, the
// game manager's plane fade, the world's sound module and the camera actor's
// sound slots. A character is found on a cut actor's bound object by a type
// test against IDirectionCharacter; an actor's equipment hooks and map
// collision switch likewise. Every link may be missing: the clip then does
// nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

// A clip whose content (message, question, quest information) the main-thread
// element shows: the element reads the clip's collected register values and
// texts, and its answer comes back through the cut manager actor.
class IContentClip {
 public:
  virtual ~IContentClip() = default;
  virtual const std::vector<std::int32_t>& GetRegisterValues() const = 0;
  virtual const std::vector<std::vector<char>>& GetRegisterTexts() const = 0;
  // The element's answer (questions and quest information keep it).
  virtual void SetAnswer(std::int32_t answer) = 0;
  // The element is done: the clip stops waiting.
  virtual void EndWait() = 0;
};

// The cut manager actor's operations for clips.
class ICutDirection {
 public:
  // Near/far pairs of the renderer's projection.
  static constexpr std::int32_t kPairOne = 0;
  static constexpr std::int32_t kPairZero = 1;

  virtual ~ICutDirection() = default;
  // Sends element event `kind` (payload of at most 64 bytes) to the cut
  // manager actor's main-thread element; false when it could not be queued.
  virtual bool SendElementEvent(std::int32_t kind, const void* payload, std::size_t size) = 0;
  // Events carry 32-bit words: a clip that the element answers is named by a
  // token (never 0) that the cut manager actor maps back to the clip; the
  // clip gives it back before it goes.
  virtual std::uint32_t RegisterContentClip(IContentClip* clip) = 0;
  virtual void ReleaseContentClip(std::uint32_t token) = 0;
  // Projection distances of pair kPairOne or kPairZero; a negative (or
  // not-a-number) value restores the one saved at the cut's start.
  virtual void SetCubeNear(std::int32_t pair, float distance) = 0;
  virtual void SetCubeFar(std::int32_t pair, float distance) = 0;
  // Every participant's map collision switch.
  virtual void BroadcastOptionA(bool on) = 0;
  virtual void PlayCutMusic(std::int32_t musicId, std::int32_t fade) = 0;
  // The cut's time base (engine ticks of the scheduler's timer).
  virtual void SetTimeBase(std::int64_t ticks) = 0;
  // While true the characters made for the cut make footstep sounds.
  virtual void SetCutFootsteps(bool on) = 0;
};

// An actor's sound slots (numbered from 1; a slot outside 1 to the slot count
// is ignored).
class ISoundEmitter {
 public:
  virtual ~ISoundEmitter() = default;
  // A negative volume only asks for the sound to be loaded and answers
  // whether it is ready; otherwise answers whether it started.
  virtual bool PlaySound(std::int32_t slot, std::int32_t soundId, float volume, std::int32_t fade,
                         bool positional, float parameter) = 0;
  virtual bool HasSoundSlot(std::int32_t slot) const = 0;
  virtual void PauseSoundSlot(std::int32_t slot, bool pause, std::int32_t fade) = 0;
  virtual void StopSoundSlot(std::int32_t slot, std::int32_t fade) = 0;
};

// The world's sound module volumes.
class ISoundVolumes {
 public:
  virtual ~ISoundVolumes() = default;
  virtual void SetMasterVolume(float volume, std::int32_t time) = 0;
  virtual void SetCategoryVolume(std::int32_t category, float volume, std::int32_t time) = 0;
};

// The game manager actor's full-screen plane fade.
class IPlaneFader {
 public:
  virtual ~IPlaneFader() = default;
  virtual void StartPlaneFade(const YORB::Ulka::Engine::Math::Vector& colour, std::int32_t ticks) = 0;
};

// The framework's shadow settings: the box, in world space, within which
// the shadow pass fits its local shadow.
class IShadowSettings {
 public:
  virtual ~IShadowSettings() = default;
  virtual void SetLocalShadowBox(bool enable, const YORB::Ulka::Engine::Math::Vector& minimum,
                                 const YORB::Ulka::Engine::Math::Vector& maximum) = 0;
};

// The cut camera listener's offsets (position and rotation, added to the
// cut camera).
class ICameraOffsetTarget {
 public:
  virtual ~ICameraOffsetTarget() = default;
  virtual void SetOffset(const YORB::Ulka::Engine::Math::Vector& position,
                         const YORB::Ulka::Engine::Math::Vector& rotation) = 0;
};

class IDirectionCharacter;

// The scene world's side for direction clips.
class ICutDirectionScene {
 public:
  virtual ~ICutDirectionScene() = default;
  // Null without the cut manager actor.
  virtual ICutDirection* GetCutDirection() = 0;
  // Null without the game manager actor or its post-effect controller.
  virtual IPlaneFader* GetPlaneFader() = 0;
  virtual ISoundVolumes* GetSoundVolumes() = 0;
  // The camera actor's sound slots; null without a camera actor.
  virtual ISoundEmitter* GetCameraEmitter() = 0;
  // The focus actor as a character; null when it is none.
  virtual IDirectionCharacter* GetFocusCharacter() = 0;
  virtual IShadowSettings* GetShadowSettings() = 0;
};

// The path a character walks (the character keeps a copy).
struct MovePath {
  std::vector<YORB::Ulka::Engine::Math::Vector> points;
  std::int32_t moveKind = 0;  // the record's kind + 1
  float speed = 0.0f;
  std::int32_t target = -1;
  bool option = false;
  bool absolute = true;  // starts at curve point 0 (not at the current position)
};

// A footstep loop: the entries registered under the key.
struct FootLoopRequest {
  const void* key = nullptr;  // the schedule's identity (its scheduler)
  std::vector<std::array<std::uint8_t, 4>> entries;
  bool flag = false;
  std::uint32_t value = 0;
};

// The action request the action-call clip queues.
struct ActionRequest {
  static constexpr std::size_t kMaxTargets = 18;
  static constexpr std::int32_t kQueueIndex = 5;
  struct Target {
    std::uint32_t actorId = 0;
    std::uint32_t words[4] = {};
  };
  std::int32_t kind = 0;
  std::int32_t queue = kQueueIndex;
  std::uint32_t subjectId = 0;
  std::int32_t actionId = 0;
  std::uint16_t targetCount = 0;
  std::array<Target, kMaxTargets> targets{};
};

// How a character's motion controller plays a motion (field order fixed).
struct MotionPlayRecord {
  float speed = 1.0f;
  float startOffset = 0.0f;  // frames past the clip's start at entry
  std::int16_t blendIn = 0;  // frames
  std::int16_t blendOut = 0;
  std::int32_t loop = 0;  // play count - 1; -1 endless
  std::uint8_t immediate = 0;
  std::uint8_t flagB = 0;
  std::uint8_t constant = 1;
};

// A character's motion controller.
class IMotionCharacter {
 public:
  virtual ~IMotionCharacter() = default;
  // The handle of the playing motion; 0 when it was not started.
  virtual std::uint8_t PlayMotion(const char* name, const MotionPlayRecord& record) = 0;
  // Without force an endlessly looping motion keeps playing.
  virtual void StopMotion(std::uint8_t handle, bool force) = 0;
};

// A character as the direction clips drive it.
class IDirectionCharacter {
 public:
  // The event the status call delivers.
  static constexpr std::int32_t kStatusEvent = 50;
  // Idle motion names the character keeps.
  static constexpr std::size_t kIdleNameLength = 15;

  virtual ~IDirectionCharacter() = default;
  virtual std::uint32_t GetActorId() const = 0;
  // Turning and walking.
  virtual void StartTurn(float value) = 0;
  virtual bool IsTurning() const = 0;
  virtual void StartMove(const MovePath& path) = 0;
  virtual bool IsMoving() const = 0;
  virtual void StopMove() = 0;
  virtual void PlaceAt(const YORB::Ulka::Engine::Math::Vector& position) = 0;
  virtual YORB::Ulka::Engine::Math::Vector GetPosition() const = 0;
  // Footsteps.
  virtual void TriggerFootstep(std::int32_t foot, std::int32_t kind, bool option) = 0;
  virtual void StartFootLoop(const FootLoopRequest& request) = 0;
  virtual void EndFootLoop(const FootLoopRequest& request) = 0;
  // Motion and actions. The idle name has at most kIdleNameLength characters.
  virtual void SetIdleMotion(const char* name) = 0;
  virtual void SetMotionBlend(std::int32_t value) = 0;
  virtual void QueueAction(const ActionRequest& request) = 0;
  virtual void OnReceiveEvent(std::int32_t kind, const void* payload, std::size_t size) = 0;
  // Sound.
  virtual std::int32_t GetSoundType() const = 0;
  virtual std::int32_t GetBodyType() const = 0;
  virtual void PlayActorSound(const std::uint8_t (&request)[8]) = 0;
  // Equipment scale (the character's clip listener).
  virtual void ScaleEquip(std::int32_t slot, float scale, std::int32_t frames, bool option) = 0;
};

// An actor's clip listener: the equipment hooks (which do nothing on actors
// that are not characters).
class IActorClipListener {
 public:
  virtual ~IActorClipListener() = default;
  virtual void ConstrainEquip(std::int32_t slot, const char* attachPoint,
                              const YORB::Ulka::Engine::Math::Vector& a,
                              const YORB::Ulka::Engine::Math::Vector& b,
                              const YORB::Ulka::Engine::Math::Vector& c, bool attach) = 0;
  virtual void UnconstrainEquip(std::int32_t slot) = 0;
  virtual void ShowHideEquip(std::int32_t slot, bool show) = 0;
};

// A scene actor as the equipment and collision clips see it.
class IDirectionActor {
 public:
  virtual ~IDirectionActor() = default;
  virtual std::uint32_t GetActorId() const = 0;
  // Null when the actor has no clip listener.
  virtual IActorClipListener* GetActorClipListener() = 0;
  // The map collision switch.
  virtual void SetOptionA(bool on) = 0;
};

}  // namespace Application::Scene::Cut::Clip
