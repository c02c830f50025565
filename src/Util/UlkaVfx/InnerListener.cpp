#include "src/Util/UlkaVfx/InnerListener.h"

#include "src/Util/UlkaVfx/Qarno2Receiver.h"

namespace YORB::Ulka::Util::UlkaVfx::Communication {

InnerListener& InnerListener::Get() {
  static InnerListener listener;
  return listener;
}

void InnerListener::OnScheduleStep(IWatchedSchedule* schedule) {
  if (schedule != nullptr && schedule == watched_ && !schedule->IsActive()) watched_ = nullptr;
}

void InnerListener::OnScheduleEnd(IWatchedSchedule* schedule) {
  if (schedule == nullptr || !Qarno2Receiver::IsGlobalInstanceCreated()) return;
  Qarno2Receiver* receiver = Qarno2Receiver::GetGlobalInstance();
  if (receiver->GetPreviewEffects().empty()) return;
  if (schedule != watched_) {
    if (watched_ != nullptr || schedule->IsActive() || !schedule->GetSetting()) return;
    Watch(schedule);
  }
  const std::int32_t mode = receiver->GetRepeatMode();
  if (mode == 0) {
    EndWatch();
  } else if (mode == 1) {
    if (receiver->GetFinishedCount() == receiver->GetPreviewEffects().size()) receiver->ReplayPreview();
  } else {
    receiver->ReplayPreview();
  }
}

void InnerListener::Watch(IWatchedSchedule* schedule) {
  EndWatch();
  watched_ = schedule;
  if (schedule == nullptr) return;
  savedSetting_ = schedule->GetSetting();
  schedule->SetSetting(false);
}

void InnerListener::EndWatch() {
  if (watched_ == nullptr) return;
  watched_->SetSetting(savedSetting_);
  watched_ = nullptr;
}

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
