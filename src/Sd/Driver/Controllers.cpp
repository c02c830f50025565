#include "src/Sd/Driver/Controllers.h"

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BusContainer.h"
#include "src/Sd/Driver/ISoundContainer.h"
#include "src/Sd/Driver/XA2/Bus.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {
using Guard = Memory::ScopedLock;
}  // namespace

bool BankController::IsValid() {
  Guard guard(GetFacadeLock());
  return banks_ && banks_->FindBank(handle_);
}

void BankController::StopAll(std::int32_t fadeMs) {
  Guard guard(GetFacadeLock());
  if (!banks_ || !banks_->FindBank(handle_)) return;
  if (sounds_) sounds_->StopBankSounds(handle_, fadeMs);
  if (Layout::ILayoutManager* layout = GetSoundLayoutManager()) layout->StopBank(handle_, fadeMs);
}

void BankController::StopAllTicks(const SoundTime* fade) {
  StopAll(fade ? TicksToMilliseconds(fade->GetTime()) : 0);
}

void BankController::StopAllNow() {
  Guard guard(GetFacadeLock());
  if (!banks_ || !banks_->FindBank(handle_)) return;
  if (sounds_) sounds_->StopBankSoundsNow(handle_);
  if (Layout::ILayoutManager* layout = GetSoundLayoutManager()) layout->StopBank(handle_, 0);
}

std::int32_t BankController::GetSoundBus(std::int32_t index) {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank ? bank->GetSoundBus(index) : -1;
}

std::int32_t BankController::GetSoundId(std::int32_t index) {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank ? bank->GetSoundId(index) : -1;
}

bool BankController::IsSoundLooping(std::int32_t index) {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank && bank->IsSoundLooping(index);
}

std::uint8_t* BankController::GetExtraRecord(std::int32_t index) {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank ? bank->GetExtraRecord(index) : nullptr;
}

std::uint8_t* BankController::LockImage() {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank ? bank->LockImage() : nullptr;
}

void BankController::UnlockImage() {
  Guard guard(GetFacadeLock());
  if (Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr) bank->UnlockImage();
}

std::uint8_t* BankController::LockImageForSound() {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank ? bank->LockImageForSound() : nullptr;
}

void BankController::UnlockImageForSound() {
  Guard guard(GetFacadeLock());
  if (Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr) bank->UnlockImageForSound();
}

bool BankController::IsReady() {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank && bank->IsReady();
}

bool BankController::RefreshToolCopy() {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank && bank->RefreshToolCopy();
}

void BankController::SetStreamShared(bool shared) {
  Guard guard(GetFacadeLock());
  if (Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr) bank->SetFlag(Bank::kStreamShared, shared);
}

void BankController::StartStreaming() {
  Guard guard(GetFacadeLock());
  if (banks_) banks_->StartStreaming(handle_);
}

bool BankController::IsStreamBank() {
  Guard guard(GetFacadeLock());
  Bank* bank = banks_ ? banks_->FindBank(handle_) : nullptr;
  return bank && (bank->GetFlags() & Bank::kStream) != 0;
}

void BusController::SetVolume(float volume, std::int32_t fadeMs) {
  Guard guard(GetFacadeLock());
  if (buses_) buses_->SetBusVolume(number_, volume, fadeMs);
}

void BusController::SetVolumeTicks(float volume, const SoundTime* fade) {
  SetVolume(volume, fade ? TicksToMilliseconds(fade->GetTime()) : 0);
}

bool BusController::IsHeldPaused() {
  Guard guard(GetFacadeLock());
  return buses_ && buses_->IsBusHeldPaused(number_);
}

float BusController::GetVolume() {
  Guard guard(GetFacadeLock());
  return buses_ ? buses_->GetBusVolume(number_) : 0.0f;
}

void BusController::AddMember(std::int32_t soundHandle) {
  Guard guard(GetFacadeLock());
  if (buses_) buses_->AddBusMember(number_, soundHandle);
}

void BusController::SetDucked(bool ducked) {
  Guard guard(GetFacadeLock());
  if (buses_) buses_->SetBusDucked(number_, ducked);
}

bool BusController::IsDucked() {
  return buses_ && buses_->IsBusDucked(number_);
}

void BusController::SetSetting(std::int32_t value) {
  Guard guard(GetFacadeLock());
  if (buses_) buses_->SetBusSetting(number_, value);
}

std::int32_t BusController::GetSetting() {
  Guard guard(GetFacadeLock());
  return buses_ ? buses_->GetBusSetting(number_) : 0;
}

bool ReverbController::IsBypassed() {
  return reverb_ ? reverb_->IsBypassed() : true;
}

std::int32_t ReverbController::SetLevel(float level, std::int32_t fadeMs) {
  return reverb_ ? reverb_->SetLevel(level, fadeMs) : 0;
}

float ReverbController::GetLevel() {
  return reverb_ ? reverb_->GetLevel() : 0.0f;
}

void ReverbController::SetPreset(std::int32_t preset) {
  if (reverb_) reverb_->SetPreset(preset);
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
