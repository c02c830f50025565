#pragma once

#include <cstdint>

namespace Component::Sound {

// Pulls stream data for the driver; called on the driver's stream thread.
class IStreamReader {
 public:
  // Read's answer when the data cannot be read (all bits set, -1 as the
  // driver's signed count): the driver stops the stream's sounds.
  static constexpr std::uint64_t kReadError = ~std::uint64_t{0};

  virtual ~IStreamReader() = default;
  // Bytes delivered; 0 means "not yet, ask again"; kReadError a read error.
  virtual std::uint64_t Read(void* buffer, std::uint64_t offset, std::uint64_t size) = 0;
  // Whether the driver may drop the stream without waiting for the reader.
  virtual bool CanAbandon() const { return true; }
  virtual void OnStreamEnd() {}
};

// Told when a sound ends: with the sound's link word when one was set, else
// with its handle. Called on the thread that updates the sounds.
class ISoundEndListener {
 public:
  virtual ~ISoundEndListener() = default;
  virtual void OnSoundEnded(std::int32_t handleOrLink) = 0;
};

// The sound facade as the sound module and its caches use it. The sound
// system implements it; every call is serialised by the facade's own lock
// and does nothing without a driver.
class ISoundDriver {
 public:
  virtual ~ISoundDriver() = default;

  virtual bool IsAvailable() const = 0;
  // 0 when the bank cannot be loaded (yet).
  virtual std::int32_t LoadBank(const void* data, std::uint32_t flags) = 0;
  virtual bool UnloadBank(std::int32_t handle, bool force) = 0;
  virtual bool IsBankIdle(std::int32_t handle) = 0;
  virtual std::int32_t CreateStream(IStreamReader* reader, const void* header, std::uint32_t headerSize,
                                    std::uint32_t flags, std::uint32_t streamFlags) = 0;
  // A new sound of a bank or stream; 0 when none could be made.
  virtual std::int32_t PlaySound(std::int32_t handle, std::int32_t soundIndex, std::uint32_t flags) = 0;
  virtual void SetMasterVolume(float volume, std::int32_t argument) = 0;
  virtual float GetBusVolume(std::int32_t bus) = 0;
  virtual void SetBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) = 0;

  // Operations on one sound.
  virtual bool IsPlaying(std::int32_t sound) = 0;
  virtual bool IsPaused(std::int32_t sound) = 0;
  virtual bool IsRunning(std::int32_t sound) = 0;
  virtual void Pause(std::int32_t sound, std::int32_t fadeMs) = 0;
  virtual void Resume(std::int32_t sound, std::int32_t fadeMs) = 0;
  virtual void Stop(std::int32_t sound, std::int32_t fadeMs) = 0;
  virtual void SetVolume(std::int32_t sound, float volume, std::int32_t fadeMs) = 0;
  virtual void SetPitch(std::int32_t sound, float pitch, std::int32_t fadeMs) = 0;
  // Seeks to the start offset (when not 0), sets the start volume and fades
  // to the volume (or sets the volume when fadeInMs is 0), then starts the
  // sound: the results of Play.
  virtual std::int32_t PlayEx(std::int32_t sound, std::int32_t fadeInMs, float volume, float startVolume,
                              std::int32_t startOffsetMs) = 0;
  // Up to four listeners a sound; more are ignored. The listener must
  // outlive the sound.
  virtual void AttachListener(std::int32_t sound, ISoundEndListener* listener) {
    (void)sound, (void)listener;
  }
  // Stop(0) on the handle itself, not on the part a multi-part sound plays.
  virtual void StopUnresolved(std::int32_t sound) { Stop(sound, 0); }
  virtual void SetPosition(std::int32_t sound, const float (&position)[4]) = 0;
  virtual void SetNonPositional(std::int32_t sound, bool nonPositional) = 0;
  // Starts a created sound from an offset: 0 started, 3 already started,
  // 8 the offset cannot be reached, 2 no such sound.
  virtual std::int32_t Play(std::int32_t sound, std::int32_t startOffsetMs) {
    (void)sound, (void)startOffsetMs;
    return kNoSuchSound;
  }

  static constexpr std::int32_t kNoSuchSound = 2;
};

// A handle to one sound in the driver; empty (0) by default. The one sound
// controller of the program: the driver stands for the sound container and
// its page, the handle is the driver's sound handle. Fades are milliseconds.
class SoundController {
 public:
  SoundController() = default;
  SoundController(ISoundDriver* driver, std::int32_t handle) : driver_(driver), handle_(handle) {}
  virtual ~SoundController() = default;
  SoundController(const SoundController&) = default;
  SoundController& operator=(const SoundController&) = default;

  bool IsPlaying() const { return driver_ && handle_ != 0 && driver_->IsPlaying(handle_); }
  bool IsPaused() const { return driver_ && handle_ != 0 && driver_->IsPaused(handle_); }
  bool IsRunning() const { return driver_ && handle_ != 0 && driver_->IsRunning(handle_); }
  void Pause(std::int32_t fadeMs) {
    if (IsPlaying()) driver_->Pause(handle_, fadeMs);
  }
  void Resume(std::int32_t fadeMs) {
    if (IsPlaying()) driver_->Resume(handle_, fadeMs);
  }
  void Stop(std::int32_t fadeMs) {
    if (IsPlaying()) driver_->Stop(handle_, fadeMs);
  }
  void SetVolume(float volume, std::int32_t fadeMs) {
    if (IsPlaying()) driver_->SetVolume(handle_, volume, fadeMs);
  }
  void SetPitch(float pitch, std::int32_t fadeMs) {
    if (IsPlaying()) driver_->SetPitch(handle_, pitch, fadeMs);
  }
  // Starts the sound PlaySound created (it does not start by itself).
  std::int32_t Play(std::int32_t startOffsetMs = 0) {
    return driver_ && handle_ != 0 ? driver_->Play(handle_, startOffsetMs) : ISoundDriver::kNoSuchSound;
  }
  // Stops the sound at once and empties the handle.
  void Reset() {
    if (IsPlaying()) driver_->Stop(handle_, 0);
    driver_ = nullptr;
    handle_ = 0;
  }
  std::int32_t PlayEx(std::int32_t fadeInMs, float volume, float startVolume,
                      std::int32_t startOffsetMs = 0) {
    return driver_ && handle_ != 0 ? driver_->PlayEx(handle_, fadeInMs, volume, startVolume, startOffsetMs)
                                   : ISoundDriver::kNoSuchSound;
  }
  void AttachListener(ISoundEndListener* listener) {
    if (IsPlaying()) driver_->AttachListener(handle_, listener);
  }
  void StopUnresolved() {
    if (driver_ && handle_ != 0) driver_->StopUnresolved(handle_);
  }
  void SetPosition(const float (&position)[4]) {
    if (IsPlaying()) driver_->SetPosition(handle_, position);
  }
  void SetNonPositional(bool value) {
    if (IsPlaying()) driver_->SetNonPositional(handle_, value);
  }

  std::int32_t GetHandle() const { return handle_; }
  ISoundDriver* GetDriver() const { return driver_; }

 private:
  ISoundDriver* driver_ = nullptr;
  std::int32_t handle_ = 0;
};

}  // namespace Component::Sound
