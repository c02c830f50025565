#pragma once

// The small controllers of a character: name plate, physics switch and settle
// count, occlusion query, visibility, shadow switches, trigger boxes,
// collision and magic formation. They share one shape of operations (Setup,
// Reset, Update, Refresh) without a common base. Their effects on the model
// are not built yet; their flag words are kept.

#include <algorithm>
#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/NamePlate/CharaScreenPlacement.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

constexpr std::uint32_t SetFlagBit(std::uint32_t flags, std::uint32_t bit, bool on) {
  return on ? (flags | (1u << bit)) : (flags & ~(1u << bit));
}

class CharaNamePlateController {
 public:
  static constexpr std::uint32_t kShownBit = 0;

  // `drawer` is the world's name-plate drawer (its name-plate entry); null:
  // nothing is drawn or placed.
  CharaNamePlateController(CharaActor* owner, Chara::NamePlate::CharaNamePlateDrawer* drawer)
      : owner_(owner), drawer_(drawer) {}
  CharaNamePlateController(const CharaNamePlateController&) = delete;
  CharaNamePlateController& operator=(const CharaNamePlateController&) = delete;

  // Plates nearer than this are drawn at full size, farther than
  // kSmallFrom at kSmallest; in between the size falls linearly.
  static constexpr float kFullUpTo = 5.0f;
  static constexpr float kSmallFrom = 100.0f;
  static constexpr float kSmallest = 0.3f;
  // Without the "EID_NAME" locator the plate floats this far above the feet.
  static constexpr float kAboveFeet = 1.8f;
  // How the name is drawn: the batch's render mode and colour, then the
  // text's colour, kind, scales and flags.
  static constexpr std::int32_t kBatchMode = 5;
  static constexpr std::int32_t kTextKind = 2;
  static constexpr float kTextScale = 1.0f;
  static constexpr std::uint32_t kTextFlags = 1;

  // Finds the "EID_NAME" locator.
  void Setup();
  void Reset() { TraceCharaCall(owner_, "NamePlate.Reset"); }
  void Update() { TraceCharaCall(owner_, "NamePlate.Update"); }
  // Takes the plate's position (the name locator's, else above the feet) and
  // draws the character's name there.
  void Refresh();
  // Before the character's draw: the plate's position on the screen as a
  // transform of the 2D drawing (scaled by distance), or the 2D drawing
  // suppressed when the plate is not shown or lies outside the depth range.
  void PlaceOnScreen(const Chara::NamePlate::CharaScreenView& view,
                     Chara::NamePlate::CharaScreen2D& screen) const;
  // After the character's draw: the identity transform, nothing suppressed.
  static void EndScreenPlacement(Chara::NamePlate::CharaScreen2D& screen);
  const YORB::Ulka::Engine::Math::Vector& GetPosition() const { return position_; }
  // Around the character's draw: the placement on the drawer's screen.
  void PreDraw();
  void PostDraw();
  void SetShown(bool on) { flags_ = SetFlagBit(flags_, kShownBit, on); }
  std::uint32_t GetFlags() const { return flags_; }
  Chara::NamePlate::CharaNamePlateDrawer* GetDrawer() const { return drawer_; }
  void SetDrawer(Chara::NamePlate::CharaNamePlateDrawer* drawer) { drawer_ = drawer; }

 private:
  CharaActor* owner_;
  Chara::NamePlate::CharaNamePlateDrawer* drawer_;
  std::uint32_t flags_ = 0;
  std::int32_t nameLocator_ = -1;
  YORB::Ulka::Engine::Math::Vector position_{0.0f, 0.0f, 0.0f, 1.0f};
};

class CharaPhysicsController {
 public:
  static constexpr std::uint32_t kWantedBit = 0;
  static constexpr std::uint32_t kOnBit = 1;
  static constexpr std::int32_t kMaxSettle = 7;
  enum PhysicsMode : std::int32_t { kFadeOut = 0, kFadeIn = 1, kStep = 2 };

  explicit CharaPhysicsController(CharaActor* owner) : owner_(owner) {}
  CharaPhysicsController(const CharaPhysicsController&) = delete;
  CharaPhysicsController& operator=(const CharaPhysicsController&) = delete;

  // Chains whose entry names begin with this are the character's own.
  static constexpr const char* kChainPrefix = "b_";
  static constexpr std::int32_t kChainCurve = 1;

  void Setup() {
    TraceCharaCall(owner_, "Physics.Setup");
    Update();
  }
  void Reset() {
    TraceCharaCall(owner_, "Physics.Reset");
    settle_ = 0;
    flags_ = (flags_ & ~0x1Cu) | (1u << kOnBit);
  }
  // Switches the chains on or off when the wish (bit 0 and the world's
  // character-physics switch) differs from their state (bit 1).
  void Update();
  void Refresh() { TraceCharaCall(owner_, "Physics.Refresh"); }
  // Raises the settle count, saturating at kMaxSettle.
  void RaiseSettle(std::int32_t count) { settle_ = std::min(kMaxSettle, settle_ + std::max(0, count)); }
  // The chains are stepped by the settle count, which then falls by 1.
  void Settle();
  // Every "b_" chain of the model's physics instance faded in or out over
  // `value` seconds, or the instance stepped by `value`; false without a
  // physics instance.
  bool Physics(PhysicsMode mode, float value = 0.0f);
  void SetPhysicsWanted(bool on) { flags_ = SetFlagBit(flags_, kWantedBit, on); }
  std::int32_t GetSettleCount() const { return settle_; }
  std::uint32_t GetFlags() const { return flags_; }

 private:
  CharaActor* owner_;
  std::uint32_t flags_ = 0;
  std::int32_t settle_ = 0;
};

class CharaOcclusionController {
 public:
  static constexpr std::uint32_t kQueryBit = 0;

  static constexpr std::uint32_t kResetBit = 1;

  // The query is enabled from the start.
  explicit CharaOcclusionController(CharaActor* owner) : owner_(owner), flags_(1u << kQueryBit) {}
  CharaOcclusionController(const CharaOcclusionController&) = delete;
  CharaOcclusionController& operator=(const CharaOcclusionController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Occlusion.Setup"); }
  void Reset() {
    TraceCharaCall(owner_, "Occlusion.Reset");
    flags_ = SetFlagBit(flags_, kResetBit, false);
    counter_ = 0;
  }
  void Update() { TraceCharaCall(owner_, "Occlusion.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Occlusion.Refresh"); }
  // Whether the bit changed.
  bool SetQueryEnabled(bool on) {
    const std::uint32_t before = flags_;
    flags_ = SetFlagBit(flags_, kQueryBit, on);
    return flags_ != before;
  }
  bool IsQueryEnabled() const { return (flags_ & (1u << kQueryBit)) != 0; }
  // Always 1 (visible).
  std::int32_t GetResult() const { return 1; }
  std::uint32_t GetFlags() const { return flags_; }

 private:
  CharaActor* owner_;
  std::uint32_t flags_;
  std::int32_t counter_ = 0;
};

class CharaVisibleController {
 public:
  static constexpr std::uint32_t kDrawnBit = 0;
  static constexpr std::uint32_t kVisibleBit = 1;
  static constexpr std::uint32_t kVisibleABit = 2;
  static constexpr std::uint32_t kVisibleBBit = 3;
  // Below this alpha a character is not drawn.
  static constexpr float kMinAlpha = 0.01f;

  explicit CharaVisibleController(CharaActor* owner) : owner_(owner) {
    flags_ = SetFlagBit(SetFlagBit(SetFlagBit(flags_, kVisibleBit, true), kVisibleABit, true), kVisibleBBit,
                        false);
    ClearState();
  }
  CharaVisibleController(const CharaVisibleController&) = delete;
  CharaVisibleController& operator=(const CharaVisibleController&) = delete;

  // The actor has stored the colour controller's alpha before.
  void Setup();
  void Reset() {
    TraceCharaCall(owner_, "Visible.Reset");
    ClearState();
  }
  // Shows or hides the actor by the requests, the alpha and the occlusion
  // result; a paired character tells its element (event 62) when its drawn
  // state changes. Answers whether the character is drawn.
  bool Update();
  void Refresh() { TraceCharaCall(owner_, "Visible.Refresh"); }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  void SetOcclusionResult(std::int32_t result) { occlusion_ = result; }
  // Stores one request bit; true when it changed.
  bool SetFlag(std::uint32_t bit, bool on) {
    const std::uint32_t before = flags_;
    flags_ = SetFlagBit(flags_, bit, on);
    return flags_ != before;
  }
  std::uint32_t GetFlags() const { return flags_; }
  float GetAlpha() const { return alpha_; }

 private:
  void ClearState() {
    flags_ = SetFlagBit(flags_, kDrawnBit, false);
    alpha_ = 0.0f;
    occlusion_ = 0;
  }

  CharaActor* owner_;
  std::uint32_t flags_ = 0;
  float alpha_ = 0.0f;
  std::int32_t occlusion_ = 0;
};

class CharaShadowController {
 public:
  static constexpr std::uint32_t kSwitchCount = 4;

  explicit CharaShadowController(CharaActor* owner) : owner_(owner) {}
  CharaShadowController(const CharaShadowController&) = delete;
  CharaShadowController& operator=(const CharaShadowController&) = delete;

  // Characters farther than this from the camera cast no shadow outside cuts.
  static constexpr float kCastReach = 24.0f;

  void Setup() { TraceCharaCall(owner_, "Shadow.Setup"); }
  void Reset() {
    TraceCharaCall(owner_, "Shadow.Reset");
    switches_ = 0;
  }
  // The model's four shadow switches from the requests, the configuration,
  // the actor's alpha, the camera distance (outside cuts) and the world's
  // character-shadow switch.
  void Update(bool cut);
  // What the last update applied (switches 1-4 of the model instance).
  const std::array<bool, 4>& GetApplied() const { return applied_; }
  void Refresh() { TraceCharaCall(owner_, "Shadow.Refresh"); }
  // Switches 0-3; others are ignored.
  void SetSwitch(std::uint32_t index, bool on) {
    if (index < kSwitchCount) switches_ = SetFlagBit(switches_, index, on);
  }
  bool GetSwitch(std::uint32_t index) const {
    return index < kSwitchCount && ((switches_ >> index) & 1u) != 0;
  }

 private:
  CharaActor* owner_;
  std::uint32_t switches_ = 0;
  std::array<bool, 4> applied_{};
};

class CharaTrgBoxController {
 public:
  explicit CharaTrgBoxController(CharaActor* owner) : owner_(owner) {}
  CharaTrgBoxController(const CharaTrgBoxController&) = delete;
  CharaTrgBoxController& operator=(const CharaTrgBoxController&) = delete;

  void Setup() { TraceCharaCall(owner_, "TrgBox.Setup"); }
  void Reset() { TraceCharaCall(owner_, "TrgBox.Reset"); }
  void Update() { TraceCharaCall(owner_, "TrgBox.Update"); }
  // Nothing to refresh.
  void Refresh() { TraceCharaCall(owner_, "TrgBox.Refresh"); }

 private:
  CharaActor* owner_;
};

class CharaCollisionController {
 public:
  static constexpr std::uint32_t kEnabledBit = 1;

  explicit CharaCollisionController(CharaActor* owner) : owner_(owner) {}
  CharaCollisionController(const CharaCollisionController&) = delete;
  CharaCollisionController& operator=(const CharaCollisionController&) = delete;

  static constexpr std::uint32_t kAppliedBit = 0;
  // Collision groups of the character's capsule: colliding, colliding as the
  // player's own character, and colliding with nothing.
  static constexpr std::uint32_t kGroupCharacter = 7;
  static constexpr std::uint32_t kGroupPlayer = 6;
  static constexpr std::uint32_t kGroupNone = 31;
  // The character controller's step value: 70 degrees in radians.
  static constexpr float kStepDegrees = 70.0f;

  // The request is applied once more after every model change.
  void Setup();
  void Reset() { TraceCharaCall(owner_, "Collision.Reset"); }
  // Applies a changed request to the character controller (gravity,
  // collision and group), the player's group and flag, and the step value.
  void Update();
  // Nothing to refresh.
  void Refresh() { TraceCharaCall(owner_, "Collision.Refresh"); }
  void SetEnabled(bool on) { flags_ = SetFlagBit(flags_, kEnabledBit, on); }
  bool IsEnabled() const { return ((flags_ >> kEnabledBit) & 1u) != 0; }

 private:
  CharaActor* owner_;
  std::uint32_t flags_ = 1u << kEnabledBit;
};

class CharaMagicFormationController {
 public:
  explicit CharaMagicFormationController(CharaActor* owner) : owner_(owner) {}
  CharaMagicFormationController(const CharaMagicFormationController&) = delete;
  CharaMagicFormationController& operator=(const CharaMagicFormationController&) = delete;

  void Setup() { TraceCharaCall(owner_, "MagicFormation.Setup"); }
  void Reset() { TraceCharaCall(owner_, "MagicFormation.Reset"); }
  void Update() { TraceCharaCall(owner_, "MagicFormation.Update"); }
  void Refresh() { TraceCharaCall(owner_, "MagicFormation.Refresh"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara::Core
