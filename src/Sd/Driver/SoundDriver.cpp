#include "src/Sd/Driver/SoundDriver.h"

#include <atomic>

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BusContainer.h"
#include "src/Sd/Driver/ISoundContainer.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/XA2/MasterBusXA2.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

using Guard = Memory::ScopedLock;
constexpr std::int32_t kDriverPageNumber = 0;
constexpr std::int32_t kDriverPageGroup = 1;
constexpr std::int32_t kAllGroups = -1;

std::atomic<SoundDriver::SoundContainerCreator> gSoundContainerCreator{nullptr};

std::int32_t LowWordDelta(std::int64_t now, std::int64_t then) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then));
}

}  // namespace

void SoundDriver::SetSoundContainerCreator(SoundContainerCreator creator) {
  gSoundContainerCreator.store(creator);
}

SoundDriver::SoundContainerCreator SoundDriver::GetSoundContainerCreator() {
  return gSoundContainerCreator.load();
}

SoundDriver::SoundDriver(const ConfigReader& config) {
  banks_ = new (kSoundDriverCategory) BankContainer(config.GetBankCount());
  buses_ = new (kSoundDriverCategory) BusContainer(config);
  if (SoundContainerCreator creator = gSoundContainerCreator.load()) sounds_ = creator(config);
  tickTime_ = GetPerformanceCounterMsec();
  timerTime_ = tickTime_;
  if (!config.IsStreamingUnused() && !GetStreamReadThread()) {
    Common::ThreadParameters parameters;
    parameters.name = kStreamThreadName;
    parameters.stackSize = kStreamThreadStack;
    parameters.priority = config.GetStreamThreadPriority();
    parameters.idealProcessor = -1;
    StartStreamReadThread(parameters);
    if (StreamReadThread* thread = GetStreamReadThread()) {
      thread->SetReadErrorHandler(&SoundDriver::OnReadError, this);
      ownsStreamThread_ = true;
    }
  }
  volumeCurve_ = kInitialVolumeCurve;
  timerProcessor_ = config.GetTimerProcessor();
  running_ = true;
}

SoundDriver::~SoundDriver() {
  if (ownsStreamThread_) {
    CancelAllStreamReads(true);
    StopStreamReadThread();
  }
  running_ = false;
  delete sounds_;
  delete buses_;
  delete banks_;
}

bool SoundDriver::OnReadError(void* context, std::int32_t key) {
  Memory::CriticalSection& facade = GetFacadeLock();
  if (!facade.TryEnter()) return false;
  auto* driver = static_cast<SoundDriver*>(context);
  BankController(key, driver->banks_, driver->sounds_).StopAll(0);
  facade.Leave();
  return true;
}

void SoundDriver::Start() {
  if (page_) return;
  Layout::ILayoutManager* layout = GetSoundLayoutManager();
  if (!layout) return;
  const std::int32_t number = layout->CreatePage(kDriverPageNumber);
  page_ = layout->FindPage(number);
  if (page_) page_->SetGroupEnabled(true, kDriverPageGroup);
}

std::int32_t SoundDriver::RegisterCopiedBank(IBankSource* source, IBankSource* owner) {
  return banks_ ? banks_->RegisterCopiedBank(source, owner) : 0;
}

std::int32_t SoundDriver::RegisterSourceBank(IBankSource* source) {
  return banks_ ? banks_->RegisterSourceBank(source) : 0;
}

std::int32_t SoundDriver::RegisterBank(void* image, std::size_t size, std::int32_t tool) {
  return banks_ ? banks_->RegisterBank(image, size, tool) : 0;
}

std::int32_t SoundDriver::RegisterStreamBank(IStreamReader* reader, void* buffer, std::uint32_t size,
                                             std::uint32_t size2, std::uint32_t count) {
  return banks_ ? banks_->RegisterStreamBank(reader, buffer, size, size2, count) : 0;
}

bool SoundDriver::ReleaseBank(std::int32_t handle, bool force) {
  Guard guard(lock_);
  if (!banks_) return true;
  if (force) BankController(handle, banks_, sounds_).StopAllNow();
  if (!banks_->FindBank(handle)) return true;
  if (sounds_ && sounds_->HasUnfinishedBankSound(handle)) return false;
  return banks_->ReleaseBank(handle);
}

bool SoundDriver::IsBankReleasable(std::int32_t handle) {
  Guard guard(lock_);
  Bank* bank = banks_ ? banks_->FindBank(handle) : nullptr;
  if (!bank) return true;
  if (sounds_ && sounds_->HasUnfinishedBankSound(handle)) return false;
  return !((bank->GetFlags() & Bank::kStream) && IsBankStreamBusy(handle));
}

void SoundDriver::Update(std::int32_t ms) {
  if (!running_) return;
  if (sounds_) {
    sounds_->Advance(ms);
    sounds_->UpdateVoices();
  }
  if (buses_) buses_->Update(ms);
  if (banks_) banks_->AdvanceStreamBanks();
}

void SoundDriver::ProcessTimer() {
  const std::int64_t now = GetPerformanceCounterMsec();
  if (running_ && sounds_) {
    sounds_->UpdateTracks(LowWordDelta(now, timerTime_));
    sounds_->TimerSounds();
  }
  timerTime_ = now;
}

void SoundDriver::ProcessTick() {
  const std::int64_t now = GetPerformanceCounterMsec();
  if (running_) {
    const std::int32_t elapsed = LowWordDelta(now, tickTime_);
    if (sounds_) {
      sounds_->Advance(elapsed);
      sounds_->UpdateTracks(elapsed);
    }
    if (buses_) buses_->Update(elapsed);
    if (banks_) banks_->AdvanceStreamBanks();
  }
  tickTime_ = now;
}

BankController SoundDriver::GetBankControllerById(std::int32_t id) {
  return BankController(banks_ ? banks_->FindBankHandleById(id) : 0, banks_, sounds_);
}

BankController SoundDriver::GetBankController(std::int32_t handle) {
  return BankController(handle, banks_, sounds_);
}

BusController SoundDriver::GetBusController(std::int32_t number) {
  return BusController(number, buses_, GetSoundLayoutManager());
}

ReverbController SoundDriver::GetReverbController(std::int32_t index) {
  return ReverbController(buses_ ? buses_->GetReverb(index) : nullptr);
}

bool SoundDriver::FindSoundById(std::int32_t id, std::int32_t* handle, std::int32_t* index) {
  return banks_ && banks_->FindSoundById(id, handle, index);
}

void SoundDriver::StopAll(std::int32_t fadeMs) {
  if (sounds_) sounds_->StopAll(fadeMs);
}

bool SoundDriver::IsIdle() {
  return !sounds_ || sounds_->IsIdle();
}

void SoundDriver::PauseAll(bool pause, std::int32_t fadeMs) {
  if (sounds_) sounds_->PauseAll(pause, fadeMs);
}

void SoundDriver::SetMasterVolume(float volume, std::int32_t fadeMs) {
  if (buses_) buses_->SetMasterVolume(volume, fadeMs);
}

std::int32_t SoundDriver::GetSoundCount() {
  return sounds_ ? sounds_->GetLiveSoundCount() : 0;
}

std::int32_t SoundDriver::GetCommonBankHandle() {
  return banks_ ? banks_->GetCommonBankHandle() : 0;
}

Bank* SoundDriver::GetCommonBank() {
  return banks_ ? banks_->GetCommonBank() : nullptr;
}

Bank* SoundDriver::FindBankByNumber(std::int32_t number) {
  return banks_ ? banks_->FindBankByNumber(number) : nullptr;
}

void SoundDriver::StopPageSoundsTimed(const SoundTime* fade) {
  if (page_) page_->StopGroupTimed(kAllGroups, fade);
}

void SoundDriver::SetStreamBanksPaused(bool paused) {
  if (banks_) banks_->SetStreamBanksPaused(paused);
}

void SoundDriver::SetSetting(std::int32_t number, std::int32_t value) {
  if (number < 0 || number >= kSettingCount) return;
  settings_[static_cast<std::size_t>(number)] = value;
}

std::int32_t SoundDriver::GetSetting(std::int32_t number) {
  if (number < 0 || number >= kSettingCount) return 0;
  return settings_[static_cast<std::size_t>(number)];
}

std::int32_t SoundDriver::GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) {
  return sounds_ ? sounds_->GetPlayingSoundIds(ids, capacity) : 0;
}

void SoundDriver::RefreshVoices() {
  if (sounds_) sounds_->RefreshVoices();
}

std::uint32_t SoundDriver::GetUsedBankBytes(std::int32_t bus) {
  return banks_ ? banks_->GetUsedBankBytes(sounds_, bus) : 0;
}

std::uint32_t SoundDriver::GetLoadedBankBytes(std::int32_t bus) {
  return banks_ ? banks_->GetLoadedBankBytes(bus) : 0;
}

std::int32_t SoundDriver::ListBanks(std::int32_t* ids, std::int32_t capacity, std::int32_t bus) {
  return banks_ ? banks_->ListBanks(ids, capacity, bus) : 0;
}

std::int32_t SoundDriver::GetFreeBankSlots() {
  return banks_ ? banks_->GetCapacity() - banks_->GetLoadedCount() : 0;
}

std::int32_t SoundDriver::GetBankCount() {
  return banks_ ? banks_->GetLoadedCount() : 0;
}

void SoundDriver::BeginBankWalk(BankWalker* walker) {
  if (banks_) banks_->BeginBankWalk(walker);
}

bool SoundDriver::NextBank(BankWalker* walker) {
  return banks_ && banks_->NextBank(walker);
}

void SoundDriver::SetReverbDucking(bool on) {
  reverbDucking_ = on;
  if (buses_) buses_->SetReverbDucking(on);
  RefreshBuses();
}

void SoundDriver::RefreshBuses() {
  if (buses_) buses_->RefreshBuses();
}

void SoundDriver::SetSurroundEncoder(bool on) {
  if (XA2::MasterBusXA2* master = buses_ ? buses_->GetMasterBus() : nullptr) master->SetSurroundEncoder(on);
}

bool SoundDriver::IsSurroundEncoderOn() {
  XA2::MasterBusXA2* master = buses_ ? buses_->GetMasterBus() : nullptr;
  return master && master->IsSurroundEncoderOn();
}

bool SoundDriver::HasBank(std::int32_t handle) {
  return banks_ && banks_->FindBank(handle) != nullptr;
}

std::uint32_t SoundDriver::GetBusEntryWord(std::int32_t bus) {
  return buses_ ? buses_->GetBusEntryWord(bus) : 0;
}

bool SoundDriver::Is3DBus(std::int32_t bus) {
  return buses_ && buses_->Is3DBus(bus);
}

std::int32_t SoundDriver::GetBusCount() {
  return buses_ ? buses_->GetBusCount() : 0;
}

std::int32_t SoundDriver::CreateSound(const SoundRequest& request) {
  constexpr std::int32_t kByIndex = 0x01;
  constexpr std::size_t kReverbPresetOffset = 13;
  Guard guard(lock_);
  if (!banks_ || !sounds_) return 0;
  std::int32_t bankHandle = request.bankHandle;
  if (!(request.mode & kByIndex)) bankHandle = banks_->FindBankHandleById(request.id);
  Bank* bank = banks_->FindBank(bankHandle);
  if (!bank) return 0;
  if (bank->GetFlags() & Bank::kStream) {
    if (!(bank->GetFlags() & Bank::kStreamShared)) {
      if (!(bank->GetFlags() & Bank::kReady)) return sounds_->CreateStreamSound(bank, request.playFlags);
      if (!(bank->GetFlags() & Bank::kHasRecords)) return 0;
    } else {
      return sounds_->HasStoppingSoundOfBank(bankHandle) ? sounds_->CreateStreamSound(bank, request.playFlags)
                                                         : 0;
    }
  }
  bank->LockImage();
  std::int32_t index = request.index;
  if (!(request.mode & kByIndex)) index = bank->FindSoundIndex(request.id);
  const std::uint8_t* record = index >= 0 ? bank->GetSound(index) : nullptr;
  if (!record) {
    bank->UnlockImage();
    return 0;
  }
  if (const std::uint8_t* extra = bank->GetExtraRecord(index)) {
    const std::uint8_t preset = extra[kReverbPresetOffset];
    if (preset != 0) GetReverbController(0).SetPreset(preset);
  }
  // Without a layout page to place it, a sound of a 3D bus stays in the
  // driver as if created directly.
  const std::int32_t handle =
      sounds_->CreateSoundFromRecord(bank, record, request.playFlags, request.owner[0], request.owner[1]);
  bank->UnlockImage();
  return handle;
}

std::int32_t SoundDriver::CreateSoundByIndex(std::int32_t bankHandle, std::int32_t index,
                                             const float* position, std::int32_t playFlags,
                                             std::uint32_t ownerLow, std::uint32_t ownerHigh) {
  SoundRequest request;
  request.bankHandle = bankHandle;
  request.index = index;
  request.mode = 0x01;
  request.playFlags = playFlags;
  request.position = position;
  request.owner[0] = ownerLow;
  request.owner[1] = ownerHigh;
  return CreateSound(request);
}

std::int32_t SoundDriver::CreateSoundById(std::int32_t id, const float* position, std::int32_t playFlags,
                                          std::uint32_t ownerLow, std::uint32_t ownerHigh) {
  SoundRequest request;
  request.id = id;
  request.mode = 0x02;
  request.playFlags = playFlags;
  request.position = position;
  request.owner[0] = ownerLow;
  request.owner[1] = ownerHigh;
  return CreateSound(request);
}

std::int32_t SoundDriver::CreateSoundDirect(std::int32_t bankHandle, std::int32_t index,
                                            const float* position, std::uint32_t ownerLow,
                                            std::uint32_t ownerHigh) {
  SoundRequest request;
  request.bankHandle = bankHandle;
  request.index = index;
  request.mode = 0x11;
  request.playFlags = 1;
  request.position = position;
  request.owner[0] = ownerLow;
  request.owner[1] = ownerHigh;
  return CreateSound(request);
}

std::int32_t SoundDriver::CreateSoundByIdDirect(std::int32_t id, const float* position,
                                                std::uint32_t ownerLow, std::uint32_t ownerHigh) {
  SoundRequest request;
  request.id = id;
  request.mode = 0x12;
  request.playFlags = 1;
  request.position = position;
  request.owner[0] = ownerLow;
  request.owner[1] = ownerHigh;
  return CreateSound(request);
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
