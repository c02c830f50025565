#include "src/Fw/Services/SoundManager.h"

#include "src/Common/EngineThread.h"
#include "src/Common/InitialConfiguration.h"

namespace YORB::Ulka::Engine::Fw::Framework::Sound {

void SoundManager::Start(const InitialConfiguration& options) {
  if (!system_) return;
  if (options.soundDriverActivation != 0) {
    system_->Start(options.windowHandle, options.soundConfiguration);
  } else {
    system_->StartInactive(options.windowHandle, options.soundConfiguration);
  }
  system_->StartTimer(kTimerPeriodMs, kTimerPriority);
}

void SoundManager::Update() {
  if (system_) system_->Update(ISoundSystem::kOwnClock);
}

void SoundManager::Stop(bool keepDriver) {
  if (!system_) return;
  system_->StopAll(Common::FrameTicks());
  while (system_->IsActive()) {
    Common::EngineThread::Yield();
    system_->Update(ISoundSystem::kOwnClock);
  }
  system_->StopTimer();
  system_->Shutdown(keepDriver);
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Sound
