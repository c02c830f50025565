#include "Application/Main/Element/Window/Debug/Host/ContainerDebugTargets.h"

#include <cstdio>
#include <string>
#include <utility>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/Debug/Start/StartMenu.h"
#include "Application/Scene/Cut/Clip/Character/ActionEffectClips.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "src/Util/UlkaVfx/Qarno2Receiver.h"

namespace Application::Main::Element::Window::Debug::Host {

namespace {

// Says once per process that a path the debug windows reach is not built.
void SayUnbuiltOnce(bool& said, const char* what) {
  if (!said) {
    said = true;
    std::fprintf(stderr, "debug windows: %s is not built; the command does nothing\n", what);
  }
}

bool g_saidEffectDebug = false;
bool g_saidBounds = false;
bool g_saidCutMode = false;

CharaElement* CharaOf(const TalmereElementContainer& container, std::uint32_t id) {
  return dynamic_cast<CharaElement*>(container.FindElement(id));
}

CameraElement* CameraOf(const TalmereElementContainer& container) {
  return dynamic_cast<CameraElement*>(container.GetCameraElement());
}

CutManagerElement* CutManagerOf(const TalmereElementContainer& container) {
  return dynamic_cast<CutManagerElement*>(container.GetCutManagerElement());
}

void ReadValue(DebugCameraValue& out, const CameraParameter& parameter) {
  out.value = parameter.value;
  out.pending = parameter.dirty;
}

void WriteValue(CameraParameter& parameter, const DebugCameraValue& value) {
  parameter.value = value.value;
  parameter.dirty = parameter.dirty || value.pending;
}

}  // namespace

ContainerDebugTargets::ContainerDebugTargets(TalmereElementContainer& container)
    : ErrorBase(&container), container_(container) {}

bool ContainerDebugTargets::HasChara(std::uint32_t id) const {
  return CharaOf(container_, id) != nullptr;
}

void ContainerDebugTargets::SendCharaEvent(std::uint32_t id, std::uint32_t kind,
                                           std::span<const std::uint8_t> payload) {
  if (CharaElement* chara = CharaOf(container_, id)) {
    chara->SendEvent(kind, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
}

void ContainerDebugTargets::SetCharaDirection(std::uint32_t id, float radians) {
  if (CharaElement* chara = CharaOf(container_, id)) {
    chara->SetDirection(radians);
  }
}

void ContainerDebugTargets::DeleteChara(std::uint32_t id) {
  if (HasChara(id)) {
    container_.DeleteElement(id);
  }
}

DebugActiveKind ContainerDebugTargets::GetActiveKind() const {
  TalmereElement* active = container_.GetActiveElement();
  if (active == nullptr) {
    return DebugActiveKind::kNone;
  }
  if (active == container_.GetCameraElement()) {
    return DebugActiveKind::kCamera;
  }
  return dynamic_cast<CharaElement*>(active) != nullptr ? DebugActiveKind::kChara : DebugActiveKind::kOther;
}

std::uint32_t ContainerDebugTargets::GetActiveId() const {
  TalmereElement* active = container_.GetActiveElement();
  return active != nullptr ? active->GetId() : 0;
}

bool ContainerDebugTargets::ReadCameraSettings(DebugCameraSettings& out) const {
  CameraElement* camera = CameraOf(container_);
  if (camera == nullptr) {
    return false;
  }
  ReadValue(out.microphoneDistance, camera->MicrophoneDistance());
  ReadValue(out.focalLength, camera->FocalLength());
  ReadValue(out.thirdPersonDistance, camera->ThirdPersonDistance());
  ReadValue(out.nearViewNearClip, camera->NearViewNearClip());
  ReadValue(out.nearViewFarClip, camera->NearViewFarClip());
  ReadValue(out.farViewNearClip, camera->FarViewNearClip());
  ReadValue(out.farViewFarClip, camera->FarViewFarClip());
  // The record's twelve words: six horizontal offsets, then six vertical.
  const VanishingPointOffsets& offsets = camera->GetVanishingPoints();
  for (std::size_t i = 0; i < VanishingPointOffsets::kContexts; ++i) {
    out.vanishingPoint[i] = offsets.horizontal[i];
    out.vanishingPoint[VanishingPointOffsets::kContexts + i] = offsets.vertical[i];
  }
  out.vanishingPending = false;
  return true;
}

void ContainerDebugTargets::WriteCameraSettings(const DebugCameraSettings& settings) {
  CameraElement* camera = CameraOf(container_);
  if (camera == nullptr) {
    return;
  }
  WriteValue(camera->MicrophoneDistance(), settings.microphoneDistance);
  WriteValue(camera->FocalLength(), settings.focalLength);
  WriteValue(camera->ThirdPersonDistance(), settings.thirdPersonDistance);
  WriteValue(camera->NearViewNearClip(), settings.nearViewNearClip);
  WriteValue(camera->NearViewFarClip(), settings.nearViewFarClip);
  WriteValue(camera->FarViewNearClip(), settings.farViewNearClip);
  WriteValue(camera->FarViewFarClip(), settings.farViewFarClip);
  VanishingPointOffsets& offsets = camera->GetVanishingPoints();
  for (std::size_t i = 0; i < VanishingPointOffsets::kContexts; ++i) {
    offsets.horizontal[i] = settings.vanishingPoint[i];
    offsets.vertical[i] = settings.vanishingPoint[VanishingPointOffsets::kContexts + i];
  }
  if (settings.vanishingPending) {
    camera->MarkVanishingPointsDirty();
  }
}

bool ContainerDebugTargets::HasCamera() const {
  return CameraOf(container_) != nullptr;
}

void ContainerDebugTargets::SetCameraPosition(const DebugVector4& position) {
  if (CameraElement* camera = CameraOf(container_)) {
    camera->SetPosition(YORB::Ulka::Engine::Math::Vector{position.x, position.y, position.z, position.w});
  }
}

bool ContainerDebugTargets::HasCutManager() const {
  return CutManagerOf(container_) != nullptr;
}

void ContainerDebugTargets::SetCutMode(std::int32_t mode) {
  // The cut manager element has no quality mode of its own yet: kept here.
  SayUnbuiltOnce(g_saidCutMode, "the cut quality mode of the cut manager element");
  cutMode_ = mode;
}

void ContainerDebugTargets::EndCut(std::int32_t reason, bool skip) {
  if (CutManagerElement* cut = CutManagerOf(container_)) {
    cut->Stop(static_cast<std::uint32_t>(reason), skip ? 1U : 0U);
  }
}

void ContainerDebugTargets::CancelCut() {
  if (CutManagerElement* cut = CutManagerOf(container_)) {
    cut->Cancel();
  }
}

void ContainerDebugTargets::PlayCutByName(const Yorb::Misc::Utf8String& name) {
  if (CutManagerElement* cut = CutManagerOf(container_)) {
    cut->PlayNamed(std::string_view(name.GetBuffer(), name.GetByteLength()));
  }
}

bool ContainerDebugTargets::HasEffectDebug() const {
  SayUnbuiltOnce(g_saidEffectDebug, "the effect-debug element");
  return false;
}

void ContainerDebugTargets::SendEffectDebugEvent(std::uint32_t kind, std::span<const std::uint8_t> payload) {
  static_cast<void>(kind);
  static_cast<void>(payload);
}

Yorb::Misc::Utf8String ContainerDebugTargets::GetEffectDebugListName() const {
  return {};
}

bool ContainerDebugTargets::GetSwitch(DebugSwitch which) const {
  switch (which) {
    case DebugSwitch::kEffectDisplay:
      return ::Application::Scene::Cut::Clip::IsEffectDisplayOn();
    case DebugSwitch::kNoneEffectSyncTransfer:
      return ::YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver::IsGlobalInstanceCreated() &&
             ::YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver::GetGlobalInstance()
                     ->GetNoneEffectSyncTransfer() != 0;
    default: {
      const auto found = keptSwitches_.find(which);
      return found != keptSwitches_.end() && found->second;
    }
  }
}

void ContainerDebugTargets::SetSwitch(DebugSwitch which, bool on) {
  switch (which) {
    case DebugSwitch::kEffectDisplay:
      ::Application::Scene::Cut::Clip::SetEffectDisplay(on);
      return;
    case DebugSwitch::kNoneEffectSyncTransfer:
      ::YORB::Ulka::Util::UlkaVfx::Communication::Qarno2Receiver::SetNoneEffectSyncTransfer(on ? 1 : 0);
      return;
    default:
      // The effects engine's bounds displays are not reachable from here yet.
      SayUnbuiltOnce(g_saidBounds, "the effects engine's bounds display switches");
      keptSwitches_[which] = on;
      return;
  }
}

void ContainerDebugTargets::Remember(ErrorDialogCallback callback, void* context) {
  dialogCallback_ = callback;
  dialogContext_ = context;
}

void ContainerDebugTargets::ShowErrorDialog(std::uint32_t code, ErrorDialogCallback callback, void* context) {
  Remember(callback, context);
  ShowError(code);
}

void ContainerDebugTargets::ShowErrorDialogText(std::uint32_t code, const Yorb::Misc::Utf8String& text,
                                                ErrorDialogCallback callback, void* context) {
  Remember(callback, context);
  ShowErrorWithText(code, text);
}

void ContainerDebugTargets::ShowErrorDialogNumber(std::uint32_t code, std::int32_t number,
                                                  ErrorDialogCallback callback, void* context) {
  Remember(callback, context);
  ShowErrorWithNumber(code, number);
}

void ContainerDebugTargets::OnErrorResult(std::uint32_t code, std::uint32_t dialogKind,
                                          const ::Tovi::Input::RoutedCommand* command) {
  static_cast<void>(dialogKind);
  if (dialogCallback_ == nullptr) {
    return;
  }
  ErrorDialogResult result;
  result.errorNumber = code;
  if (command != nullptr) {
    result.command = std::string(command->GetNameView());
  }
  dialogCallback_(dialogContext_, result);
}

DebugWindowHost::DebugWindowHost(TalmereElementContainer& container, DebugFolders folders)
    : targets(container), window(targets, std::move(folders), Start::MakeStartMenu) {}

void ContainerDebugTargets::PlayMusic(std::uint32_t music) {
  container_.PlayMusic(music, 1.0f, 0);
}

void ContainerDebugTargets::StopMusic() {
  constexpr std::int32_t kStopFadeMs = 2000;
  container_.StopMusic(kStopFadeMs);
}

}  // namespace Application::Main::Element::Window::Debug::Host
