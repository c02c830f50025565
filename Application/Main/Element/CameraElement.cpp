#include "Application/Main/Element/CameraElement.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>

#include "Application/Main/Element/CutSceneState.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/GameConfig.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"

namespace Application::Main::Element {

namespace {

using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// The pad buttons whose held state the input record carries.
constexpr std::uint32_t kPadButton11 = 1u << 11;
constexpr std::uint32_t kPadButton12 = 1u << 12;

// The camera options of the game configuration, by id.
constexpr std::uint32_t kOptionFirstPersonVertical = 0;
constexpr std::uint32_t kOptionFirstPersonHorizontal = 1;
constexpr std::uint32_t kOptionThirdPersonVertical = 2;
constexpr std::uint32_t kOptionThirdPersonHorizontal = 3;
constexpr std::uint32_t kOptionFieldOfView = 4;

void SetBit(std::uint8_t& flags, std::uint8_t bit, bool on) {
  flags = static_cast<std::uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

bool ReadFloats(const void* payload, std::uint32_t size, float* out, std::uint32_t count) {
  if (payload == nullptr || size < count * sizeof(float)) return false;
  std::memcpy(out, payload, count * sizeof(float));
  return true;
}

}  // namespace

CameraElement::CameraElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                             TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {
  EnableInput();
  SendCreateActor(kActorKind);
  // Routed commands reach the element through its top-level input ancestor:
  // it goes to the front of the desktop's order (the focus step of an
  // activation, without its packet).
  Tovi::InputElement::SetFocusEntryFront(this);
}

CameraElement::~CameraElement() {
  SendRelease();
}

float CameraElement::FieldOfViewOf(float focalLength) {
  return static_cast<float>(2.0 * std::atan(kFilmWidth / (2.0 * static_cast<double>(focalLength))));
}

bool CameraElement::SendParameter(std::uint32_t kind, CameraParameter& parameter, float sent) {
  if (!parameter.dirty) return true;
  if (!SendEvent(kind, &sent, sizeof sent)) return false;
  parameter.dirty = false;
  return true;
}

void CameraElement::Update() {
  SendParameter(kEventFieldOfView, focalLength_, FieldOfViewOf(focalLength_.value));
  SendParameter(kEventMicrophoneDistance, microphoneDistance_, microphoneDistance_.value);
  SendParameter(kEventThirdPersonDistance, thirdPersonDistance_, thirdPersonDistance_.value);
  if (vanishingDirty_ && SendEvent(kEventVanishingPoints, &vanishing_, sizeof vanishing_))
    vanishingDirty_ = false;
  SendParameter(kEventNearViewNearClip, nearViewNear_, nearViewNear_.value);
  SendParameter(kEventNearViewFarClip, nearViewFar_, nearViewFar_.value);
  SendParameter(kEventFarViewNearClip, farViewNear_, farViewNear_.value);
  SendParameter(kEventFarViewFarClip, farViewFar_, farViewFar_.value);
}

void CameraElement::OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  switch (kind) {
    case kReportYaw:
      if (ReadFloats(payload, size, &yaw_, 1)) yawRotation_.SetRotationY(yaw_);
      break;
    case kReportPosition:
      ReadFloats(payload, size, &position_.x, 4);
      break;
    case kReportRotation:
      ReadFloats(payload, size, &rotation_.m[0][0], 16);
      break;
    case kReportViewProjection:
      ReadFloats(payload, size, &viewProjection_.m[0][0], 16);
      break;
    default:
      break;
  }
}

bool CameraElement::SendInput() {
  return SendEvent(kEventInput, &input_, sizeof input_);
}

void CameraElement::OnPreviewPadChange(Tovi::RoutedEventArgs& args) {
  if (auto* pad = dynamic_cast<Tovi::Input::PadEventArgs*>(&args)) {
    input_.padAxis1 = pad->axisLX;
    input_.padAxis2 = pad->axisLY;
    SetBit(input_.flags, CameraInputState::kPadButton11, (pad->buttonState & kPadButton11) != 0);
    SetBit(input_.flags, CameraInputState::kPadButton12, (pad->buttonState & kPadButton12) != 0);
    SendInput();
  }
  TalmereElement::OnPreviewPadChange(args);
}

bool CameraElement::IsCutScenePlaying() const {
  const TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return false;
  const auto* cut = dynamic_cast<const CutSceneState*>(container->GetCutManagerElement());
  return cut != nullptr && cut->GetPlayingState() != 0;
}

void CameraElement::ReadOptions() {
  TalmereElementContainer* container = GetContainer();
  if (container == nullptr) return;
  const Misc::GameConfig& config = container->GetGameConfig();
  auto option = [&config](std::uint32_t id) { return config.GetInt(kOptionCategory, id, 0) != 0; };
  SetBit(input_.flags, CameraInputState::kFirstPersonVertical, option(kOptionFirstPersonVertical));
  SetBit(input_.flags, CameraInputState::kFirstPersonHorizontal, option(kOptionFirstPersonHorizontal));
  SetBit(input_.flags, CameraInputState::kThirdPersonVertical, option(kOptionThirdPersonVertical));
  SetBit(input_.flags2, CameraInputState::kThirdPersonHorizontal, option(kOptionThirdPersonHorizontal));
  input_.fieldOfViewOption =
      config.GetInt(kOptionCategory, kOptionFieldOfView, CameraInputState::kDefaultFieldOfViewOption);
}

void CameraElement::OnExecuted(Tovi::RoutedEventArgs& args) {
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed != nullptr && executed->command != nullptr && !args.IsHandled() && !IsCutScenePlaying()) {
    const std::string_view name = executed->command->GetCommandName();
    const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command);
    bool handled = true;
    if (name == "TalmereCommands.MoveCamera") {
      if (routed != nullptr) {
        input_.commandAxis1 = routed->GetParameter().value1;
        input_.commandAxis2 = routed->GetParameter().value2;
      }
    } else if (name == "TalmereCommands.ChangeCameraMode") {
      ToggleViewMode();
    } else if (name == "TalmereCommands.ForwardCameraOn" || name == "TalmereCommands.ForwardCameraOff") {
      SetBit(input_.flags, CameraInputState::kForward, name == "TalmereCommands.ForwardCameraOn");
    } else if (name == "TalmereCommands.BackwardCameraOn" || name == "TalmereCommands.BackwardCameraOff") {
      SetBit(input_.flags, CameraInputState::kBackward, name == "TalmereCommands.BackwardCameraOn");
    } else if (name == "TalmereCommands.DefaultCameraPosition") {
      ResetPosition();
    } else {
      handled = false;
    }
    if (handled) args.handled = 1;
  }
  // The options are read again and the input sent whatever the command
  // was, also while a cut scene plays.
  ReadOptions();
  SendInput();
  TalmereElement::OnExecuted(args);
}

bool CameraElement::ResetPosition() {
  return SendEvent(kEventResetPosition, nullptr, 0);
}

bool CameraElement::SetFollowActor(std::uint32_t elementId) {
  return SendEvent(kEventFollowActor, &elementId, sizeof elementId);
}

bool CameraElement::SetLookAt(const Vector& point) {
  return SendEvent(kEventLookAt, &point, sizeof point);
}

bool CameraElement::SelectContext(std::uint32_t index) {
  return SendEvent(kEventSelectContext, &index, sizeof index);
}

bool CameraElement::ToggleViewMode() {
  return SendEvent(kEventToggleViewMode, nullptr, 0);
}

bool CameraElement::SetPosition(const Vector& position) {
  return SendEvent(kEventPosition, &position, sizeof position);
}

bool CameraElement::SetCharaSelectFraming(const Vector& position, const Vector& lookAt, float positionRate,
                                          float lookAtRate) {
  const CharaSelectFraming framing{{position.x, position.y, position.z, position.w},
                                   {lookAt.x, lookAt.y, lookAt.z, lookAt.w},
                                   positionRate,
                                   lookAtRate};
  return SendEvent(kEventCharaSelectFraming, &framing, sizeof framing);
}

bool CameraElement::SetCharaCreateRates(float first, float second) {
  SendEvent(kEventCharaCreateRate1, &first, sizeof first);
  return SendEvent(kEventCharaCreateRate2, &second, sizeof second);
}

bool CameraElement::StartCharaCreateMotion1() {
  return SendEvent(kEventCharaCreateMotion1, nullptr, 0);
}

bool CameraElement::StartCharaCreateMotion2() {
  return SendEvent(kEventCharaCreateMotion2, nullptr, 0);
}

Vector CameraElement::TransformByCameraMatrix(const Vector& v) const {
  Vector out{};
  rotation_.Transform(out, v);
  return out;
}

__m128 CameraElement::ClipOf(const Vector& point) const {
  // The point's coordinates are read one by one: callers build points
  // field by field, and one wide read of such a point waits for the
  // separate writes to land (a store-forwarding stall per call).
  const Matrix& m = viewProjection_;
  __m128 clip = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(point.x), m.Row(0)), m.Row(3));
  clip = _mm_add_ps(clip, _mm_mul_ps(_mm_set1_ps(point.y), m.Row(1)));
  return _mm_add_ps(clip, _mm_mul_ps(_mm_set1_ps(point.z), m.Row(2)));
}

bool CameraElement::IsInDepthRange(const Vector& point, Vector& out) const {
  Vector q{};
  q.Put(ClipOf(point));
  if (q.w <= 0.0f) return false;
  out = Vector{q.x / q.w, q.y / q.w, q.z / q.w, 1.0f};
  return out.z > 0.0f && out.z < 1.0f;
}

bool CameraElement::ProjectToScreen(const Vector& point, Vector* out) const {
  // Without branches on the point: markers and plates project many points
  // a frame, about half of them behind the camera or off screen, where a
  // branch per test would be mispredicted as often as not.
  const __m128 clip = ClipOf(point);
  const __m128 w = _mm_shuffle_ps(clip, clip, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 front = _mm_cmpgt_ps(w, _mm_setzero_ps());
  // Behind the camera the divide is by 1, so nothing but finite values
  // flow into the tests (which the front mask then overrules).
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 divisor = _mm_or_ps(_mm_and_ps(front, w), _mm_andnot_ps(front, one));
  __m128 screen = _mm_div_ps(clip, divisor);
  // (x, y, z) within [-1, 1] x [-1, 1] x [0, 1]; the fourth lane always in.
  const __m128 low = _mm_setr_ps(-1.0f, -1.0f, 0.0f, -INFINITY);
  const __m128 high = _mm_setr_ps(1.0f, 1.0f, 1.0f, INFINITY);
  // The point's w after the divide is 1.
  const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  screen = _mm_or_ps(_mm_and_ps(xyz, screen), _mm_andnot_ps(xyz, one));
  const __m128 inside = _mm_and_ps(_mm_cmpge_ps(screen, low), _mm_cmple_ps(screen, high));
  if (out != nullptr) {
    const __m128 behind = _mm_setr_ps(0.0f, 0.0f, -1.0f, 1.0f);
    out->Put(_mm_or_ps(_mm_and_ps(front, screen), _mm_andnot_ps(front, behind)));
  }
  return _mm_movemask_ps(_mm_and_ps(inside, front)) == 0xF;
}

Vector CameraElement::PointAhead(float distance) const {
  Matrix frame = yawRotation_;
  frame.m[3][0] = position_.x;
  frame.m[3][1] = position_.y;
  frame.m[3][2] = position_.z;
  frame.m[3][3] = position_.w;
  Vector out{};
  frame.TransformPoint(out, Vector{0.0f, 0.0f, distance, 1.0f});
  out.w = 1.0f;
  return out;
}

}  // namespace Application::Main::Element
