#pragma once

// The main-thread half of the game camera. It sends the camera actor the
// player's camera input, the user's camera options and the lens and clip
// parameters, and keeps the matrices the actor reports every frame, so that
// main-thread code projects world points to the screen without asking the
// scene thread.

#include <xmmintrin.h>

#include <array>
#include <cstdint>

#include "Application/Main/Element/TalmereElement.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Main::Element {

// The camera input the actor reads whole (24 bytes).
struct CameraInputState {
  // Flags: forward and backward camera held, pad buttons 11 and 12 held;
  // bits 5-7 the options "cam_fp_vertical", "cam_fp_horizontal",
  // "cam_tp_vertical".
  static constexpr std::uint8_t kForward = 0x01;
  static constexpr std::uint8_t kBackward = 0x02;
  static constexpr std::uint8_t kPadButton11 = 0x04;
  static constexpr std::uint8_t kPadButton12 = 0x08;
  static constexpr std::uint8_t kFirstPersonVertical = 0x20;
  static constexpr std::uint8_t kFirstPersonHorizontal = 0x40;
  static constexpr std::uint8_t kThirdPersonVertical = 0x80;
  // flags2 bit 0: "cam_tp_horizontal".
  static constexpr std::uint8_t kThirdPersonHorizontal = 0x01;
  static constexpr std::int32_t kDefaultFieldOfViewOption = 18;

  std::int32_t commandAxis1 = 0;
  std::int32_t commandAxis2 = 0;
  std::int32_t padAxis1 = 0;
  std::int32_t padAxis2 = 0;
  std::uint8_t flags = 0;
  std::uint8_t flags2 = 0;
  std::uint8_t reserved[2] = {0, 0};
  std::int32_t fieldOfViewOption = kDefaultFieldOfViewOption;
};
static_assert(sizeof(CameraInputState) == 24);

// Per camera context: six horizontal, then six vertical offsets.
struct VanishingPointOffsets {
  static constexpr std::size_t kContexts = 6;
  std::array<float, kContexts> horizontal{0.0f, 0.0f, 0.0f, 0.0f, -0.3f, -0.3f};
  std::array<float, kContexts> vertical{-0.15f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(VanishingPointOffsets) == 48);

// Where the character-select context moves, and how fast (a rate of 0 or
// less places the point at once).
struct CharaSelectFraming {
  float position[4];
  float lookAt[4];
  float positionRate;
  float lookAtRate;
};
static_assert(sizeof(CharaSelectFraming) == 40);

// One parameter sent when dirty; the dirty flag clears only on a send the
// packet queue took.
struct CameraParameter {
  float value;
  bool dirty = true;
};

class CameraElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 12;

  // Events to the actor.
  enum : std::uint32_t {
    kEventInput = 0,
    kEventResetPosition = 1,
    kEventFieldOfView = 2,
    kEventMicrophoneDistance = 3,
    kEventThirdPersonDistance = 4,
    kEventFollowActor = 5,
    kEventVanishingPoints = 6,
    kEventLookAt = 7,
    kEventNearViewNearClip = 8,
    kEventNearViewFarClip = 9,
    kEventFarViewNearClip = 10,
    kEventFarViewFarClip = 11,
    kEventSelectContext = 12,
    kEventToggleViewMode = 13,
    kEventPosition = 15,
    kEventCharaSelectFraming = 18,
    kEventCharaCreateRate1 = 19,
    kEventCharaCreateRate2 = 20,
    kEventCharaCreateMotion1 = 21,
    kEventCharaCreateMotion2 = 22,
  };
  // Events from the actor, every frame.
  enum : std::uint32_t {
    kReportYaw = 14,
    kReportPosition = 15,
    kReportRotation = 16,
    kReportViewProjection = 17,
  };
  // The actor's camera contexts.
  enum : std::uint32_t {
    kContextThirdPerson = 0,
    kContextFirstPerson = 1,
    kContextThirdPersonLock = 2,
    kContextFirstPersonLock = 3,
    kContextCharaSelect = 4,
    kContextCharaCreate = 5,
  };
  // The film width the focal length is taken against, in millimetres.
  static constexpr double kFilmWidth = 15.0876;
  // The game configuration's category of the camera options.
  static constexpr std::uint32_t kOptionCategory = 2;

  CameraElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                ScriptClient* scripts);
  ~CameraElement() override;
  CameraElement(const CameraElement&) = delete;
  CameraElement& operator=(const CameraElement&) = delete;

  // Sends each dirty parameter, in a fixed order.
  void Update() override;
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;
  void OnPreviewPadChange(Tovi::RoutedEventArgs& args) override;
  void OnExecuted(Tovi::RoutedEventArgs& args) override;

  bool ResetPosition();
  bool SetFollowActor(std::uint32_t elementId);
  bool SetLookAt(const YORB::Ulka::Engine::Math::Vector& point);
  bool SelectContext(std::uint32_t index);
  void SelectThirdPersonContext() { SelectContext(kContextThirdPerson); }
  void SelectCharaSelectContext() { SelectContext(kContextCharaSelect); }
  void SelectCharaCreateContext() { SelectContext(kContextCharaCreate); }
  bool ToggleViewMode();
  bool SetPosition(const YORB::Ulka::Engine::Math::Vector& position);
  bool SetCharaSelectFraming(const YORB::Ulka::Engine::Math::Vector& position,
                             const YORB::Ulka::Engine::Math::Vector& lookAt, float positionRate,
                             float lookAtRate);
  // Event 19 with the first rate, then 20 with the second; the second
  // send's answer.
  bool SetCharaCreateRates(float first, float second);
  bool StartCharaCreateMotion1();
  bool StartCharaCreateMotion2();

  // The vector times the camera rotation (all four components).
  YORB::Ulka::Engine::Math::Vector TransformByCameraMatrix(const YORB::Ulka::Engine::Math::Vector& v) const;
  // Clip-space depth strictly inside (0, 1); a point behind the camera is
  // not, and leaves `out` alone.
  bool IsInDepthRange(const YORB::Ulka::Engine::Math::Vector& point,
                      YORB::Ulka::Engine::Math::Vector& out) const;
  // On screen: x and y within [-1, 1] and depth within [0, 1] after the
  // divide. A point behind the camera gives (0, 0, -1, 1). `out` may be
  // null.
  bool ProjectToScreen(const YORB::Ulka::Engine::Math::Vector& point,
                       YORB::Ulka::Engine::Math::Vector* out) const;
  // The point `distance` ahead along the yaw, from the camera's position.
  YORB::Ulka::Engine::Math::Vector PointAhead(float distance) const;

  // The vertical field of view a focal length gives, in radians.
  static float FieldOfViewOf(float focalLength);

  // The shared state, read and changed by the debug menus: a change to a
  // parameter sets its dirty flag and goes out at the next update.
  const CameraInputState& GetInput() const { return input_; }
  CameraParameter& FocalLength() { return focalLength_; }
  CameraParameter& MicrophoneDistance() { return microphoneDistance_; }
  CameraParameter& ThirdPersonDistance() { return thirdPersonDistance_; }
  CameraParameter& NearViewNearClip() { return nearViewNear_; }
  CameraParameter& NearViewFarClip() { return nearViewFar_; }
  CameraParameter& FarViewNearClip() { return farViewNear_; }
  CameraParameter& FarViewFarClip() { return farViewFar_; }
  VanishingPointOffsets& GetVanishingPoints() { return vanishing_; }
  void MarkVanishingPointsDirty() { vanishingDirty_ = true; }

  const YORB::Ulka::Engine::Math::Matrix& GetViewProjection() const { return viewProjection_; }
  const YORB::Ulka::Engine::Math::Matrix& GetRotation() const { return rotation_; }
  const YORB::Ulka::Engine::Math::Matrix& GetYawRotation() const { return yawRotation_; }
  const YORB::Ulka::Engine::Math::Vector& GetPosition() const { return position_; }
  float GetYaw() const { return yaw_; }

 private:
  bool SendParameter(std::uint32_t kind, CameraParameter& parameter, float sent);
  bool SendInput();
  // The point (w taken as 1) times the view-projection.
  __m128 ClipOf(const YORB::Ulka::Engine::Math::Vector& point) const;
  // Whether the cut manager element reports a cut scene playing.
  bool IsCutScenePlaying() const;
  void ReadOptions();

  CameraInputState input_;
  // Aligned so that no row of a matrix straddles two cache lines.
  alignas(16) YORB::Ulka::Engine::Math::Matrix viewProjection_{};
  alignas(16) YORB::Ulka::Engine::Math::Matrix rotation_{};
  alignas(16) YORB::Ulka::Engine::Math::Matrix yawRotation_{};
  YORB::Ulka::Engine::Math::Vector position_{0.0f, 0.0f, 0.0f, 0.0f};
  float yaw_ = 0.0f;
  CameraParameter microphoneDistance_{-2.0f};
  CameraParameter focalLength_{22.0f};
  CameraParameter thirdPersonDistance_{8.0f};
  CameraParameter nearViewNear_{0.25f};
  CameraParameter nearViewFar_{320.0f};
  CameraParameter farViewNear_{50.0f};
  CameraParameter farViewFar_{10000.0f};
  VanishingPointOffsets vanishing_;
  bool vanishingDirty_ = true;
};

}  // namespace Application::Main::Element
