#pragma once

// Footsteps of a character: when one of its sound feet touches the ground
// (CharaFootContacts) it plays a footstep chosen by the ground under it, a
// plain one from the character's sound table or a layered one through the
// world's sound module; it also tells which foot leads and plays the looped
// foot sounds of the foot loop stack.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Core/FootLoopStack.h"
#include "Application/Scene/Actor/Chara/Sound/CharaFootContacts.h"

namespace Application::Misc {
class TalmereSoundModule;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// What a layered footstep is made of, as the character knows it.
struct FootstepContext {
  std::int32_t groundType = -1;  // 0-9, else no footstep
  std::int32_t bodyClass = 0;    // the visual's body class
  std::int32_t dominantEquipment = 0;
  std::int32_t shoeCategory = 0;
  std::string_view drawEnvName;  // the draw environment the character stands in
  std::int32_t weatherId = -1;   // the current weather
  float speed = 0.0f;
  std::int32_t modelGroup = 0;
};

// The sound module's footstep arguments.
struct LayeredFootstep {
  std::int32_t soundClass, bodyClass, equipment, weather, speed, step, shoe, speed2;
};

class CharaFootController {
 public:
  static constexpr std::int32_t kFootCount = Chara::Sound::CharaFootContacts::kFootCount;
  static constexpr std::int32_t kGroundTypes = 10;
  // Ground type t of a surface kind k: k / 10 - 1 for kinds 10-109.
  static constexpr std::int32_t kFirstSurfaceKind = 10;
  static constexpr std::int32_t kLastSurfaceKind = 109;
  // Plain footsteps and clip footsteps of these model groups use the
  // character's sound table; the others are layered.
  static constexpr std::int32_t kPlainGroupA = 0;
  static constexpr std::int32_t kPlainGroupB = 13;
  // Below this speed the footstep is a standing one.
  static constexpr float kSlowSpeed = 0.1f;
  static constexpr const char* kMotionFootNames[2] = {"EID_MOT_FOOT_R", "EID_MOT_FOOT_L"};

  // `sounds` is the world's sound module, whose footstep operation it calls
  // (null without a world).
  CharaFootController(CharaActor* owner, Misc::TalmereSoundModule* sounds) : owner_(owner), sounds_(sounds) {}
  CharaFootController(const CharaFootController&) = delete;
  CharaFootController& operator=(const CharaFootController&) = delete;

  // Finds the sound-foot and motion-foot locators.
  void Setup();
  void Reset();
  // Cool-downs, contact detection, the footstep of a touching foot and the
  // lead foot.
  void Update(float delta);
  // Nothing to refresh.
  void Refresh() { TraceCharaCall(owner_, "Foot.Refresh"); }
  void SetSpeed(float speed) {
    TraceCharaCall(owner_, "Foot.SetSpeed");
    speed_ = speed;
  }
  // A footstep asked by a clip or a motion event: `sound` -1 takes the
  // ground type as the sound index (plain model groups); other groups play
  // the layered footstep.
  void PlayFootSound(std::int32_t sound, std::int32_t foot, bool withAction);
  // The looped sounds of the foot loop stack, held at the foot's locator.
  void StartFootLoop(std::uint8_t sound, std::uint8_t foot);
  void EndFootLoop(std::uint8_t sound);

  std::int32_t GetLeadFoot() const { return contacts_.GetLeadFoot(); }
  std::int32_t GetFrontFoot() const { return contacts_.GetFrontFoot(); }
  const Chara::Sound::CharaFootContacts& GetContacts() const { return contacts_; }
  Misc::TalmereSoundModule* GetSoundModule() const { return sounds_; }

  // Ground type of a surface kind; nothing outside 10-109.
  static std::optional<std::int32_t> GroundType(std::int32_t surfaceKind);
  // The plain footstep's sound index of a ground type.
  static std::int32_t PlainSound(std::int32_t groundType);
  // The layered footstep's arguments; nothing without a ground type or for
  // a body class other than 1 and 2.
  static std::optional<LayeredFootstep> MakeLayeredFootstep(const FootstepContext& context);
  // Plays it at the position through the sound module; false without one.
  bool PlayLayeredFootstep(const FootstepContext& context, const float position[4]) const;

  // A heavy character's step near the camera: the player's pad vibration
  // strength (duration kRumbleFrames) and, for weights above 4, the camera
  // shake's amplitude (0 for none); nothing for weight 0 or from 30 units on.
  struct Rumble {
    std::uint8_t strength;
    float shake;
  };
  static constexpr float kRumbleReach = 30.0f;
  static constexpr std::uint16_t kRumbleFrames = 5;
  static constexpr float kShakeCycles = 2.0f;
  static constexpr std::int32_t kShakeFrames = 6;
  static std::optional<Rumble> RumbleFor(std::uint8_t weight, float cameraDistance);
  // The footstep action of foot 0 (right, channel 16) or 1 (left, channel
  // 15) on a surface kind: action kind 126 with (surface + foot x 500) &
  // 0xFFF; nothing for other feet or a surface kind not above 0.
  struct FootstepAction {
    std::uint32_t channel;
    std::uint32_t actionId;
  };
  static std::optional<FootstepAction> FootstepActionFor(std::int32_t foot, std::int32_t surfaceKind);

 private:
  std::int32_t LocatorOf(std::int32_t foot) const;
  std::int32_t CurrentGroundType() const;
  FootstepContext MakeContext() const;
  void PlayPlain(std::int32_t foot, std::int32_t soundIndex);
  void PlayLayered(std::int32_t foot);
  void CheckRumble();
  void QueueFootstepAction(std::int32_t foot);

  CharaActor* owner_;
  Misc::TalmereSoundModule* sounds_;
  float speed_ = 0.0f;
  Chara::Sound::CharaFootContacts contacts_;
  std::array<std::int32_t, kFootCount> locators_{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<std::int32_t, 2> motionFeet_{-1, -1};
};

}  // namespace Application::Scene::Actor::Chara::Core
