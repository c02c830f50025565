#include "Application/Scene/Actor/Chara/Core/CharaActionController.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {
// Channels 7 and 8 hold two running actions, the others one.
constexpr std::uint8_t kDefaultLimit = 1;
constexpr std::uint8_t kPairLimit = 2;
constexpr std::uint32_t kPairChannelA = 7;
constexpr std::uint32_t kPairChannelB = 8;
// Channel 0 has no limit.
constexpr std::uint32_t kFirstLimitedChannel = 1;
}  // namespace

CharaActionController::CharaActionController(CharaActor* owner) : owner_(owner) {
  RestoreLimits();
}

// The reset without its trace: the character has already run its own.
CharaActionController::~CharaActionController() {
  ClearChannels();
}

void CharaActionController::RestoreLimits() {
  limits_.fill(kDefaultLimit);
  limits_[kPairChannelA] = kPairLimit;
  limits_[kPairChannelB] = kPairLimit;
}

void CharaActionController::Reset() {
  TraceCharaCall(owner_, "Action.Reset");
  ClearChannels();
}

void CharaActionController::ClearChannels() {
  for (Channel& channel : channels_) {
    // Entries are destroyed one by one, front first; a destroyed action
    // reports its end.
    while (!channel.empty()) channel.pop_front();
  }
  RestoreLimits();
}

bool CharaActionController::QueueAction(const Chara::Movement::CharaActionRequest& request) {
  TraceCharaCall(owner_, "Action.QueueAction");
  last_ = request;
  ++requests_;
  const std::uint32_t channel = request.GetChannel();
  if (channel >= kChannelCount) {
    owner_->ReportActionFinished(request);
    return false;
  }
  channels_[channel].push_back(std::make_unique<CharaActionQue>(owner_, runner_, request));
  return true;
}

bool CharaActionController::QueuePreload(const Chara::Movement::CharaActionRequest& request) {
  TraceCharaCall(owner_, "Action.QueuePreload");
  last_ = request;
  const std::uint32_t channel = request.GetChannel();
  if (channel >= kChannelCount) return false;
  channels_[channel].push_back(std::make_unique<CharaActionPreLoadQue>(owner_, runner_, request));
  return true;
}

void CharaActionController::Update() {
  TraceCharaCall(owner_, "Action.Update");
  // 1. Limit: a channel holding more actions than its limit stops the first
  // one when it runs.
  for (std::uint32_t c = kFirstLimitedChannel; c < kChannelCount; ++c) {
    std::uint32_t count = 0;
    CharaActionQueBase* first = nullptr;
    for (const auto& entry : channels_[c]) {
      if (!entry->IsKind(CharaActionQueBase::kAction)) continue;
      if (first == nullptr) first = entry.get();
      ++count;
    }
    if (count > limits_[c] && first->GetState() == CharaActionQueBase::kRunning) {
      first->SetState(CharaActionQueBase::kStopRequested);
    }
  }
  // 2. Release.
  for (Channel& channel : channels_) {
    for (auto it = channel.begin(); it != channel.end();) {
      if ((*it)->GetState() == CharaActionQueBase::kStopping && (*it)->CanRelease()) {
        it = channel.erase(it);
      } else {
        ++it;
      }
    }
  }
  // 3. Stop.
  for (Channel& channel : channels_) {
    for (const auto& entry : channel) {
      if (entry->GetState() != CharaActionQueBase::kStopRequested) continue;
      entry->Stop();
      entry->SetState(CharaActionQueBase::kStopping);
    }
  }
  // 4. Run: at most one queued entry per channel starts, and only with no
  // running action ahead of it.
  for (Channel& channel : channels_) {
    CharaActionQueBase* current = nullptr;
    for (const auto& entry : channel) {
      const std::int32_t state = entry->GetState();
      if (state == CharaActionQueBase::kRunning) {
        entry->Tick();
        if (entry->IsKind(CharaActionQueBase::kAction) && entry->GetState() == CharaActionQueBase::kRunning) {
          current = entry.get();
        }
        continue;
      }
      if (state == CharaActionQueBase::kQueued) {
        if (current == nullptr) {
          entry->Start();
          entry->SetState(CharaActionQueBase::kRunning);
        } else if (entry->IsKind(CharaActionQueBase::kAction)) {
          auto* running = static_cast<CharaActionQue*>(current);
          if (running->GetSchedule() != nullptr)
            running->GetSchedule()->SetNextActionHint(entry->GetLinkValue());
        }
      }
      break;
    }
  }
}

std::size_t CharaActionController::GetEntryCount(std::uint32_t channel) const {
  return channel < kChannelCount ? channels_[channel].size() : 0;
}

const CharaActionQueBase* CharaActionController::GetEntry(std::uint32_t channel, std::size_t index) const {
  if (channel >= kChannelCount || index >= channels_[channel].size()) return nullptr;
  return channels_[channel][index].get();
}

}  // namespace Application::Scene::Actor::Chara::Core
