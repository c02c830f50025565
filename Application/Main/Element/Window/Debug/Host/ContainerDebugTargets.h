#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"

namespace Application::Main::Element {
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Main::Element::Window::Debug::Host {

// The debug windows' targets over the main thread's element container:
// characters by id, the active element, the camera and cut manager
// singletons, the error-dialog manager (through the container's reports),
// the effect display flag of the character effect clips and the effect-tool
// receiver's none-effect-sync word. What the program does not have yet (the
// effect-debug element, the effects engine's bounds displays, the cut
// quality mode) answers as absent or is kept here; each says so once.
class ContainerDebugTargets final : public DebugTargets, private ErrorBase {
 public:
  explicit ContainerDebugTargets(TalmereElementContainer& container);

  bool HasChara(std::uint32_t id) const override;
  void SendCharaEvent(std::uint32_t id, std::uint32_t kind, std::span<const std::uint8_t> payload) override;
  void SetCharaDirection(std::uint32_t id, float radians) override;
  void DeleteChara(std::uint32_t id) override;
  DebugActiveKind GetActiveKind() const override;
  std::uint32_t GetActiveId() const override;
  bool ReadCameraSettings(DebugCameraSettings& out) const override;
  void WriteCameraSettings(const DebugCameraSettings& settings) override;
  bool HasCamera() const override;
  void SetCameraPosition(const DebugVector4& position) override;
  void PlayMusic(std::uint32_t music) override;
  void StopMusic() override;
  bool HasCutManager() const override;
  void SetCutMode(std::int32_t mode) override;
  void EndCut(std::int32_t reason, bool skip) override;
  void CancelCut() override;
  void PlayCutByName(const Yorb::Misc::Utf8String& name) override;
  bool HasEffectDebug() const override;
  void SendEffectDebugEvent(std::uint32_t kind, std::span<const std::uint8_t> payload) override;
  Yorb::Misc::Utf8String GetEffectDebugListName() const override;
  bool GetSwitch(DebugSwitch which) const override;
  void SetSwitch(DebugSwitch which, bool on) override;
  void ShowErrorDialog(std::uint32_t code, ErrorDialogCallback callback, void* context) override;
  void ShowErrorDialogText(std::uint32_t code, const Yorb::Misc::Utf8String& text,
                           ErrorDialogCallback callback, void* context) override;
  void ShowErrorDialogNumber(std::uint32_t code, std::int32_t number, ErrorDialogCallback callback,
                             void* context) override;

  std::int32_t GetCutMode() const { return cutMode_; }

 private:
  void OnErrorResult(std::uint32_t code, std::uint32_t dialogKind,
                     const ::Tovi::Input::RoutedCommand* command) override;
  void Remember(ErrorDialogCallback callback, void* context);

  TalmereElementContainer& container_;
  std::int32_t cutMode_ = 0;
  std::map<DebugSwitch, bool> keptSwitches_;
  ErrorDialogCallback dialogCallback_ = nullptr;
  void* dialogContext_ = nullptr;
};

// The program's debug window: the container's targets and a start menu for
// an empty stack.
struct DebugWindowHost {
  DebugWindowHost(TalmereElementContainer& container, DebugFolders folders);
  ContainerDebugTargets targets;
  DebugWindow window;
};

}  // namespace Application::Main::Element::Window::Debug::Host
