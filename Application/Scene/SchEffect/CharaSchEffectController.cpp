#include "Application/Scene/SchEffect/CharaSchEffectController.h"

#include <algorithm>
#include <vector>

namespace Application::Scene::SchEffect {

// One schedule started for an action, as the cut clips hold it.
class CharaSchEffectController::ActionSchedule final : public Cut::Clip::IActionSchedule {
 public:
  ActionSchedule(CharaSchEffectController& owner, ISchEffectSchedule* schedule)
      : owner_(owner), schedule_(schedule) {}

  bool AddReleaseListener(Cut::Clip::IActionScheduleListener* listener) override {
    if (listener == nullptr) return false;
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
      listeners_.push_back(listener);
    return true;
  }
  void RemoveReleaseListener(Cut::Clip::IActionScheduleListener* listener) override {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }
  // Destroys this handle.
  void Release() override { owner_.ReleaseActionSchedule(this); }
  void SetStateValue(std::uint32_t value) override {
    if (Vfx::VfxTalmereParameter* parameter = owner_.controller_.GetContainer().FindParameter(schedule_))
      parameter->SetStateValue(value);
  }

  ISchEffectSchedule* GetSchedule() const { return schedule_; }
  // Each listener once; one that leaves meanwhile is not told.
  void TellReleased() {
    while (!listeners_.empty()) {
      Cut::Clip::IActionScheduleListener* listener = listeners_.front();
      listeners_.erase(listeners_.begin());
      listener->OnScheduleReleased(this);
    }
  }

 private:
  CharaSchEffectController& owner_;
  ISchEffectSchedule* schedule_;
  std::vector<Cut::Clip::IActionScheduleListener*> listeners_;
};

CharaSchEffectController::CharaSchEffectController(ISchEffectHost& host)
    : controller_(host, nullptr, 0, -1) {}

CharaSchEffectController::~CharaSchEffectController() {
  ReleaseAllActionSchedules();
  controller_.RemoveAll();
}

void CharaSchEffectController::Update(float delta) {
  (void)delta;
  controller_.Update();
  ForgetGoneSchedules();
}

Cut::Clip::IActionSchedule* CharaSchEffectController::StartActionSchedule(
    std::int32_t mainTargetId, ResourceNode* schedule, const Vfx::VfxTalmereParameter& parameter) {
  if (schedule == nullptr) return nullptr;
  ISchEffectSchedule* started = controller_.Start(mainTargetId, nullptr, schedule, parameter);
  if (started == nullptr) return nullptr;
  actionSchedules_.push_back(std::make_unique<ActionSchedule>(*this, started));
  return actionSchedules_.back().get();
}

void CharaSchEffectController::ForgetGoneSchedules() {
  for (std::size_t i = 0; i < actionSchedules_.size();) {
    if (controller_.Contains(actionSchedules_[i]->GetSchedule())) {
      ++i;
      continue;
    }
    std::unique_ptr<ActionSchedule> gone = std::move(actionSchedules_[i]);
    actionSchedules_.erase(actionSchedules_.begin() + static_cast<std::ptrdiff_t>(i));
    gone->TellReleased();
  }
}

void CharaSchEffectController::ReleaseActionSchedule(ActionSchedule* handle) {
  const auto it = std::find_if(actionSchedules_.begin(), actionSchedules_.end(),
                               [handle](const auto& held) { return held.get() == handle; });
  if (it == actionSchedules_.end()) return;
  std::unique_ptr<ActionSchedule> gone = std::move(*it);
  actionSchedules_.erase(it);
  gone->TellReleased();
  controller_.Remove(gone->GetSchedule());
}

void CharaSchEffectController::ReleaseAllActionSchedules() {
  std::vector<std::unique_ptr<ActionSchedule>> all;
  all.swap(actionSchedules_);
  for (const auto& handle : all) handle->TellReleased();
}

void CharaSchEffectController::Reset() {
  ReleaseAllActionSchedules();
  controller_.RemoveAll();
  current_ = 0;
  previous_ = 0;
  followUp_ = 0;
  nextAction_ = 0;
}

std::uint8_t CharaSchEffectController::Play(const char* name, const MotionSlot::MotionPlayParams& params) {
  if (layers_ == nullptr || name == nullptr) return 0;
  return layers_->PlayMotion(name, params);
}

void CharaSchEffectController::MakeCurrent(std::uint8_t handle) {
  previous_ = current_;
  current_ = handle;
}

void CharaSchEffectController::QueueFollowUp(std::uint8_t handle, const char* name) {
  if (layers_ == nullptr) return;
  layers_->SetFollowUp(handle, name);
  // The slots keep one follow-up; a name they refuse leaves none.
  const auto* slot = layers_->FindSlot(handle);
  followUp_ = slot != nullptr && slot->Has(MotionSlot::CharaMotionSlotController::kFollowUp) ? handle : 0;
}

bool CharaSchEffectController::StartScheduleDirect(std::uint32_t actorId, std::int32_t mode,
                                                   ResourceNode* schedule, std::int32_t value,
                                                   const std::uint32_t* targets, std::size_t targetCount) {
  const auto parameter = TalmereSchEffectContainer::MakeParameter(
      actorId, targets != nullptr ? std::vector<std::uint32_t>(targets, targets + targetCount)
                                  : std::vector<std::uint32_t>{});
  parameter->SetMode(static_cast<std::uint8_t>(mode));
  return controller_.Start(value, nullptr, schedule, *parameter) != nullptr;
}

}  // namespace Application::Scene::SchEffect
