#include "Component/source/Sound/Facade/SoundSystemDriver.h"

#include <algorithm>
#include <limits>

#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/ISound.h"
#include "src/Sd/Driver/IStreamReader.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"

namespace Component::Sound {

namespace Sd = YORB::Ulka::Engine::Sd;

// The module's reader as the driver's stream thread reads it.
class SoundSystemDriver::ReaderAdapter : public Sd::Driver::IStreamReader {
 public:
  explicit ReaderAdapter(Component::Sound::IStreamReader* reader) : reader_(reader) {}
  std::int64_t Read(void* destination, std::int64_t offset, std::int64_t size) override {
    if (offset < 0 || size < 0) return kReadError;
    const std::uint64_t read =
        reader_->Read(destination, static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(size));
    if (read == Component::Sound::IStreamReader::kReadError) return kReadError;
    // Never more than was asked for.
    return read > static_cast<std::uint64_t>(size) ? size : static_cast<std::int64_t>(read);
  }
  // The adapter goes with its bank: a read in progress must end first.
  bool CanAbandon() const override { return false; }
  void OnStreamEnd() override { reader_->OnStreamEnd(); }

 private:
  Component::Sound::IStreamReader* reader_;
};

// The module's end listener as the sounds call it.
class SoundSystemDriver::ListenerAdapter : public Sd::Container::ISoundEndListener {
 public:
  explicit ListenerAdapter(Component::Sound::ISoundEndListener* listener) : listener_(listener) {}
  void OnSoundEnded(std::int32_t handleOrLink) override { listener_->OnSoundEnded(handleOrLink); }

 private:
  Component::Sound::ISoundEndListener* listener_;
};

SoundSystemDriver::SoundSystemDriver() = default;

SoundSystemDriver::~SoundSystemDriver() {
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& [sound, adapter] : attached_) Sd::DetachSoundListener(sound, adapter);
  attached_.clear();
  listeners_.clear();
  for (auto& [handle, adapter] : streams_) Sd::ReleaseSoundBank(handle, true);
  streams_.clear();
}

bool SoundSystemDriver::IsAvailable() const {
  return Sd::GetSoundDriver() != nullptr;
}

std::int32_t SoundSystemDriver::LoadBank(const void* data, std::uint32_t flags) {
  // The bank is read in place; the caller keeps the image until it unloads it.
  return Sd::RegisterSoundBank(const_cast<void*>(data), static_cast<std::int32_t>(flags));
}

bool SoundSystemDriver::UnloadBank(std::int32_t handle, bool force) {
  if (!Sd::ReleaseSoundBank(handle, force)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  streams_.erase(handle);
  return true;
}

bool SoundSystemDriver::IsBankIdle(std::int32_t handle) {
  return Sd::IsSoundBankReleasable(handle);
}

std::int32_t SoundSystemDriver::CreateStream(IStreamReader* reader, const void* header,
                                             std::uint32_t headerSize, std::uint32_t flags,
                                             std::uint32_t streamFlags) {
  if (!reader || !header) return 0;
  auto adapter = std::make_unique<ReaderAdapter>(reader);
  const std::int32_t handle =
      Sd::OpenStreamSoundBank(adapter.get(), const_cast<void*>(header), headerSize, flags, streamFlags);
  if (handle == 0) return 0;
  std::lock_guard<std::mutex> guard(lock_);
  streams_[handle] = std::move(adapter);
  return handle;
}

std::int32_t SoundSystemDriver::PlaySound(std::int32_t handle, std::int32_t soundIndex, std::uint32_t flags) {
  return Sd::PlaySound(handle, soundIndex, static_cast<std::int32_t>(flags));
}

bool SoundSystemDriver::IsPlaying(std::int32_t sound) {
  return Sd::IsSoundPlaying(sound);
}

bool SoundSystemDriver::IsPaused(std::int32_t sound) {
  return Sd::IsSoundPaused(sound);
}

bool SoundSystemDriver::IsRunning(std::int32_t sound) {
  return Sd::IsSoundStarted(sound);
}

void SoundSystemDriver::Pause(std::int32_t sound, std::int32_t fadeMs) {
  Sd::PauseSound(sound, fadeMs);
}

void SoundSystemDriver::Resume(std::int32_t sound, std::int32_t fadeMs) {
  Sd::ResumeSound(sound, fadeMs);
}

void SoundSystemDriver::Stop(std::int32_t sound, std::int32_t fadeMs) {
  Sd::StopSound(sound, fadeMs);
}

void SoundSystemDriver::SetVolume(std::int32_t sound, float volume, std::int32_t fadeMs) {
  Sd::SetSoundVolume(sound, volume, fadeMs);
}

void SoundSystemDriver::SetPitch(std::int32_t sound, float pitch, std::int32_t fadeMs) {
  Sd::SetSoundPitch(sound, pitch, fadeMs);
}

std::int32_t SoundSystemDriver::PlayEx(std::int32_t sound, std::int32_t fadeInMs, float volume,
                                       float startVolume, std::int32_t startOffsetMs) {
  return Sd::PlaySoundHandleEx(sound, fadeInMs, volume, startVolume, startOffsetMs);
}

void SoundSystemDriver::AttachListener(std::int32_t sound, ISoundEndListener* listener) {
  if (listener == nullptr || !Sd::IsSoundPlaying(sound)) return;
  std::lock_guard<std::mutex> guard(lock_);
  // Sounds that have ended hold no adapter any more: forget them, and the
  // adapters no live sound uses.
  std::erase_if(attached_, [](const auto& entry) { return !Sd::IsSoundPlaying(entry.first); });
  std::erase_if(listeners_, [this](const auto& entry) {
    return std::none_of(attached_.begin(), attached_.end(),
                        [&](const auto& a) { return a.second == entry.second.get(); });
  });
  std::unique_ptr<ListenerAdapter>& adapter = listeners_[listener];
  if (!adapter) adapter = std::make_unique<ListenerAdapter>(listener);
  Sd::AttachSoundListener(sound, adapter.get());
  attached_.emplace_back(sound, adapter.get());
}

void SoundSystemDriver::StopUnresolved(std::int32_t sound) {
  Sd::StopUnresolvedSound(sound);
}

void SoundSystemDriver::SetPosition(std::int32_t sound, const float (&position)[4]) {
  Sd::SetSoundPosition(sound, position);
}

std::int32_t SoundSystemDriver::Play(std::int32_t sound, std::int32_t startOffsetMs) {
  return Sd::PlaySoundHandle(sound, startOffsetMs);
}

void SoundSystemDriver::SetMasterVolume(float volume, std::int32_t fadeMs) {
  Sd::SetMasterVolume(volume, fadeMs);
}

float SoundSystemDriver::GetBusVolume(std::int32_t bus) {
  return Sd::GetBusController(bus).GetVolume();
}

void SoundSystemDriver::SetBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) {
  Sd::GetBusController(bus).SetVolume(volume, fadeMs);
}

}  // namespace Component::Sound
