#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window::Debug {

// Element ids the debug windows address: the test characters (caster and
// the targets after it) and the effect-debug element.
inline constexpr std::uint32_t kCasterCharaId = 0xC0000040;
inline constexpr std::uint32_t kFirstTargetCharaId = 0xC0000041;
inline constexpr std::uint32_t kMaxTargetCount = 18;
inline constexpr std::uint32_t kLastTestCharaId = 0xC000004A;
inline constexpr std::uint32_t kEffectDebugElementId = 0xC0000008;

// Events the debug windows send to the actors of character, camera and
// effect-debug elements.
inline constexpr std::uint32_t kCharaEventPlaySchedule = 5;
inline constexpr std::uint32_t kCharaEventLoadSchedule = 7;
inline constexpr std::uint32_t kCharaEventScale = 33;
inline constexpr std::uint32_t kCharaEventRotation = 34;
inline constexpr std::uint32_t kCharaEventPosition = 35;
inline constexpr std::uint32_t kEffectDebugEventLinkList = 0;
inline constexpr std::uint32_t kEffectDebugEventClearList = 1;
inline constexpr std::uint32_t kEffectDebugEventStopAll = 2;

struct DebugVector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

// One camera setting: the value and whether the camera element still has
// to send it to its actor.
struct DebugCameraValue {
  float value = 0.0f;
  bool pending = false;
};

// The camera element's settings the browse window edits.
struct DebugCameraSettings {
  static constexpr std::size_t kVanishingWords = 12;
  DebugCameraValue microphoneDistance;
  DebugCameraValue focalLength;
  DebugCameraValue thirdPersonDistance;
  DebugCameraValue nearViewNearClip;
  DebugCameraValue nearViewFarClip;
  DebugCameraValue farViewNearClip;
  DebugCameraValue farViewFarClip;
  float vanishingPoint[kVanishingWords] = {};
  bool vanishingPending = false;
};

// The kind of the active element, as the marker windows need it.
enum class DebugActiveKind : std::uint8_t { kNone, kCamera, kChara, kOther };

// The effects engine's debug displays the effect window toggles.
enum class DebugSwitch : std::uint8_t {
  kEffectDisplay,
  kEffectBounds,
  kForcedEffectBounds,
  kUnitBounds,
  kControlBounds,
  kModelBounds,
  kNoneEffectSyncTransfer,
};

// What the debug windows reach of the main-thread elements and the engine.
// They run on the main thread and reach the scene only through element
// events; a command whose element is missing does nothing.
class DebugTargets {
 public:
  virtual ~DebugTargets() = default;

  // Characters by element id.
  virtual bool HasChara(std::uint32_t id) const = 0;
  virtual void SendCharaEvent(std::uint32_t id, std::uint32_t kind,
                              std::span<const std::uint8_t> payload) = 0;
  virtual void SetCharaDirection(std::uint32_t id, float radians) = 0;
  virtual void DeleteChara(std::uint32_t id) = 0;

  // The active element: its kind and, for a character, its id.
  virtual DebugActiveKind GetActiveKind() const = 0;
  virtual std::uint32_t GetActiveId() const = 0;

  // The camera element's settings: read into `out` (false without a camera
  // element), and written back with their pending flags.
  virtual bool ReadCameraSettings(DebugCameraSettings& out) const = 0;
  virtual void WriteCameraSettings(const DebugCameraSettings& settings) = 0;
  virtual bool HasCamera() const = 0;
  virtual void SetCameraPosition(const DebugVector4& position) = 0;
  virtual void EnterMapBrowseMode() {}
  virtual void EnterCharaBrowseMode() {}
  virtual void EnterNormalMode() {}
  virtual void ToggleMayaCamera() {}

  // The cut manager element.
  virtual bool HasCutManager() const = 0;
  virtual void SetCutMode(std::int32_t mode) = 0;
  virtual void EndCut(std::int32_t reason, bool skip) = 0;
  virtual void CancelCut() = 0;
  virtual void PlayCutByName(const Yorb::Misc::Utf8String& name) = 0;

  // The effect-debug element.
  virtual bool HasEffectDebug() const = 0;
  virtual void SendEffectDebugEvent(std::uint32_t kind, std::span<const std::uint8_t> payload) = 0;
  virtual Yorb::Misc::Utf8String GetEffectDebugListName() const = 0;

  // Engine display switches.
  virtual bool GetSwitch(DebugSwitch which) const = 0;
  virtual void SetSwitch(DebugSwitch which, bool on) = 0;

  // The map layout actor's resource-tree walk (no visible output).
  virtual void WalkResourceTree() {}
  // Music for the sound menus: play at full volume without a fade; stop
  // with a two-second fade.
  virtual void PlayMusic(std::uint32_t /*music*/) {}
  virtual void StopMusic() {}

  // The application's error dialog; the result reaches the handler as the
  // name of the pressed button's command and the dialog's error number.
  struct ErrorDialogResult {
    std::string command;
    std::uint32_t errorNumber = 0;
  };
  using ErrorDialogCallback = void (*)(void* context, const ErrorDialogResult& result);
  virtual void ShowErrorDialog(std::uint32_t code, ErrorDialogCallback callback, void* context) = 0;
  virtual void ShowErrorDialogText(std::uint32_t code, const Yorb::Misc::Utf8String& text,
                                   ErrorDialogCallback callback, void* context) = 0;
  virtual void ShowErrorDialogNumber(std::uint32_t code, std::int32_t number, ErrorDialogCallback callback,
                                     void* context) = 0;
};

// Where the debug files live: the application's root directory (debug
// files below "debug/client") and the development server's marker folder
// (empty: the browse item that opens it does nothing).
struct DebugFolders {
  Yorb::Misc::Utf8String root;
  Yorb::Misc::Utf8String serverMarkerFolder;
};

}  // namespace Application::Main::Element::Window::Debug
