#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/UserControlCommandSet.h"

namespace Application::Lua::Script::Client {

namespace {

constexpr double kFramesPerSecond = 30.0;

std::string_view ViewOf(const Yorb::Misc::Utf8String& text) {
  return std::string_view(text.GetBuffer(), text.GetByteLength());
}

// The request's lists as the element takes them: the integers' bit
// patterns and views of the texts.
struct RequestLists {
  RequestLists(std::span<const std::int32_t> integers, std::span<const Yorb::Misc::Utf8String> texts) {
    values.reserve(integers.size());
    for (const std::int32_t value : integers) values.push_back(static_cast<std::uint32_t>(value));
    names.reserve(texts.size());
    for (const auto& text : texts) names.push_back(ViewOf(text));
  }
  std::vector<std::uint32_t> values;
  std::vector<std::string_view> names;
};

}  // namespace

std::int32_t CutSceneAccess::FramesOfSeconds(float seconds) {
  const double frames = std::trunc(static_cast<double>(seconds) * kFramesPerSecond);
  // Scripts give any number: a NaN is no time, and a time beyond the frame
  // count's range is held at its end rather than converted out of range.
  if (std::isnan(frames)) return 0;
  if (frames >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (frames <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(frames);
}

namespace {

Main::Element::CutManagerElement* CutManagerOf(Main::Element::TalmereElementContainer* container) {
  if (container == nullptr) return nullptr;
  return dynamic_cast<Main::Element::CutManagerElement*>(container->GetCutManagerElement());
}

Main::Element::GameManagerElement* GameManagerOf(Main::Element::TalmereElementContainer* container) {
  if (container == nullptr) return nullptr;
  return dynamic_cast<Main::Element::GameManagerElement*>(container->GetGameManagerElement());
}

}  // namespace

std::int32_t CutSceneAccess::Play(const Yorb::Misc::Utf8String& name, std::span<const std::int32_t> integers,
                                  std::span<const Yorb::Misc::Utf8String> texts) const {
  auto* cut = CutManagerOf(container_);
  if (cut == nullptr) return kNoCutManager;
  const RequestLists lists(integers, texts);
  return cut->Play(ViewOf(name), lists.values, lists.names);
}

bool CutSceneAccess::Replay(std::span<const std::int32_t> integers,
                            std::span<const Yorb::Misc::Utf8String> texts) const {
  auto* cut = CutManagerOf(container_);
  if (cut == nullptr) return false;
  const RequestLists lists(integers, texts);
  return cut->Replay(lists.values, lists.names);
}

void CutSceneAccess::Stop() const {
  if (auto* cut = CutManagerOf(container_)) cut->Stop(kEndKind, kStopMode);
}

void CutSceneAccess::Skip() const {
  if (auto* cut = CutManagerOf(container_)) cut->Stop(kEndKind, kSkipMode);
}

void CutSceneAccess::AnswerInteger(std::int32_t value) const {
  if (auto* cut = CutManagerOf(container_)) cut->Reply(static_cast<std::uint32_t>(value));
}

void CutSceneAccess::AnswerText(const Yorb::Misc::Utf8String& text) const {
  if (auto* cut = CutManagerOf(container_)) cut->ReplyText(ViewOf(text));
}

void CutSceneAccess::AnswerNothing() const {
  if (auto* cut = CutManagerOf(container_)) cut->Cancel();
}

void CutSceneAccess::ReleasePlayerHold(Component::Lua::GameEngine::IndividualIndex index) const {
  if (container_ == nullptr || index != container_->GetControlledCharacterId()) return;
  Main::Element::TalmereElement* character = container_->FindCharaElement(index);
  if (character == nullptr || holdRelease_ == nullptr) return;
  holdRelease_->ReleaseCutSceneHold(*character);
}

std::int32_t CutSceneAccess::Lock(CommandGroup group) const {
  if (container_ == nullptr) return 0;
  auto& control = container_->GetUserControl();
  switch (group) {
    case CommandGroup::Player:
      return control.SuspendCharacterCommands();
    case CommandGroup::TargetCursor:
      return control.SuspendTargetCommands();
    case CommandGroup::Lockon:
      return control.SuspendLockTargetCommands();
    case CommandGroup::Camera:
      return control.SuspendCameraCommands();
  }
  return 0;
}

std::int32_t CutSceneAccess::Unlock(CommandGroup group) const {
  if (container_ == nullptr) return 0;
  auto& control = container_->GetUserControl();
  switch (group) {
    case CommandGroup::Player:
      return control.ResumeCharacterCommands();
    case CommandGroup::TargetCursor:
      return control.ResumeTargetCommands();
    case CommandGroup::Lockon:
      return control.ResumeLockTargetCommands();
    case CommandGroup::Camera:
      return control.ResumeCameraCommands();
  }
  return 0;
}

std::int32_t CutSceneAccess::GetLockCount(CommandGroup group) const {
  if (container_ == nullptr) return 0;
  const auto& control = container_->GetUserControl();
  switch (group) {
    case CommandGroup::Player:
      return control.GetCharacterSuspendCount();
    case CommandGroup::TargetCursor:
      return control.GetTargetSuspendCount();
    case CommandGroup::Lockon:
      return control.GetLockTargetSuspendCount();
    case CommandGroup::Camera:
      return control.GetCameraSuspendCount();
  }
  return 0;
}

namespace {

constexpr CutSceneAccess::CommandGroup kGroupsInOrder[CutSceneAccess::kCommandGroupCount] = {
    CutSceneAccess::CommandGroup::Player, CutSceneAccess::CommandGroup::TargetCursor,
    CutSceneAccess::CommandGroup::Lockon, CutSceneAccess::CommandGroup::Camera};

}  // namespace

std::int32_t CutSceneAccess::LockAllCommandGroups() const {
  std::int32_t answer = 0;
  for (const CommandGroup group : kGroupsInOrder) answer = Lock(group);
  return answer;
}

std::int32_t CutSceneAccess::UnlockAllCommandGroups() const {
  std::int32_t answer = 0;
  for (const CommandGroup group : kGroupsInOrder) answer = Unlock(group);
  return answer;
}

void CutSceneAccess::ReleaseAllCommandGroups() const {
  for (const CommandGroup group : kGroupsInOrder) {
    // Each unlock lowers the count by one, so the loop ends; the bound
    // only guards a user control that would not.
    for (std::int32_t count = GetLockCount(group); count > 0; --count) {
      if (Unlock(group) >= count) break;
    }
  }
}

void CutSceneAccess::Fade(float alpha, std::int32_t frames) const {
  if (auto* manager = GameManagerOf(container_)) manager->Fade(0.0f, 0.0f, 0.0f, alpha, frames);
}

void CutSceneAccess::FadeIn(std::int32_t frames) const {
  Fade(kClearAlpha, frames);
}

void CutSceneAccess::FadeOut(std::int32_t frames) const {
  Fade(kBlackAlpha, frames);
}

bool CutSceneAccess::IsFading() const {
  const auto* manager = GameManagerOf(container_);
  return manager != nullptr && manager->IsFading();
}

void CutSceneAccess::ShowLoadingScreen() const {
  if (container_ != nullptr) container_->ShowLoading(false, false);
}

}  // namespace Application::Lua::Script::Client
