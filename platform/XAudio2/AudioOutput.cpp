#include "platform/XAudio2/AudioOutput.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/XAudio2/Mixer.h"

namespace Platform::XAudio2 {

namespace {

constexpr const char* kSettingName = "CORVANE_AUDIO_OUTPUT";
constexpr const char* kCapturePrefix = "capture:";
// Blocks mixed ahead of the device: enough to ride out a late wake-up of
// the mixing thread, little enough to keep the delay short.
constexpr UINT32 kBlocksAhead = 6;
constexpr UINT32 kDeviceBufferFrames = 512;

struct ConfigurationStore {
  std::mutex mutex;
  bool set = false;
  AudioOutputConfiguration configuration;
};

ConfigurationStore& Store() {
  static ConfigurationStore store;
  return store;
}

// SDL's audio subsystem, started apart from the video one and kept for the
// process once started.
bool StartSdlAudio() {
  static const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return started;
}

class SdlSink final : public OutputSink {
 public:
  SdlSink(Engine& engine, UINT32 channels, UINT32 framesPerBlock)
      : engine_(engine), channels_(channels), framesPerBlock_(framesPerBlock) {}
  ~SdlSink() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
  }

  bool Open(UINT32 rate, std::string* reason) {
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(channels_);
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &SdlSink::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    // SDL converts the mix to the device's own layout and rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
      if (reason != nullptr) *reason = SDL_GetError();
      return false;
    }
    deviceFrames_ = obtained.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool WaitForSpace(std::chrono::milliseconds timeout) override {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::size_t limit = (Cushion() + framesPerBlock_) * channels_;
    return space_.wait_for(lock, timeout, [&] { return fifo_.size() < limit; });
  }

  void Write(const float* frames, UINT32 count) override {
    std::lock_guard<std::mutex> lock(mutex_);
    fifo_.insert(fifo_.end(), frames, frames + static_cast<std::size_t>(count) * channels_);
    // The device starts taking blocks once the cushion is full.
    if (fifo_.size() >= Cushion() * channels_) primed_ = true;
  }

  void SetRunning(bool running) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = running;
    if (!running) primed_ = false;
  }

  UINT32 LatencyFrames() const override { return static_cast<UINT32>(Cushion()); }

 private:
  // Frames kept ahead of the device: one of its requests and the blocks.
  std::size_t Cushion() const {
    return static_cast<std::size_t>(deviceFrames_) + static_cast<std::size_t>(framesPerBlock_) * kBlocksAhead;
  }

  static void SDLCALL Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlSink*>(self)->Fill(reinterpret_cast<float*>(stream),
                                      static_cast<std::size_t>(bytes) / sizeof(float));
  }

  void Fill(float* out, std::size_t samples) {
    bool starved = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::size_t have = primed_ ? std::min(samples, fifo_.size()) : 0;
      std::copy(fifo_.begin(), fifo_.begin() + static_cast<std::ptrdiff_t>(have), out);
      fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<std::ptrdiff_t>(have));
      std::fill(out + have, out + samples, 0.0f);
      starved = have < samples && running_ && primed_;
      // After an underrun the cushion is built up again.
      if (starved) primed_ = false;
    }
    space_.notify_one();
    if (starved) engine_.CountGlitch();
  }

  Engine& engine_;
  const UINT32 channels_;
  const UINT32 framesPerBlock_;
  UINT32 deviceFrames_ = kDeviceBufferFrames;
  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;
  std::condition_variable space_;
  std::deque<float> fifo_;
  bool running_ = false;
  bool primed_ = false;
};

class WavSink final : public OutputSink {
 public:
  WavSink(const std::string& path, UINT32 rate, UINT32 channels) : rate_(rate), channels_(channels) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ != nullptr) WriteHeader();
  }
  ~WavSink() override {
    if (file_ == nullptr) return;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader();
    std::fclose(file_);
  }
  bool WaitForSpace(std::chrono::milliseconds) override { return true; }
  void Write(const float* frames, UINT32 count) override {
    if (file_ == nullptr) return;
    const std::size_t samples = static_cast<std::size_t>(count) * channels_;
    if (std::fwrite(frames, sizeof(float), samples, file_) == samples) dataBytes_ += samples * sizeof(float);
  }
  void SetRunning(bool) override {}
  UINT32 LatencyFrames() const override { return 0; }

 private:
  void Put32(std::uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, file_);
  }
  void Put16(std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file_);
  }
  void WriteHeader() {
    const std::uint32_t data =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu - 36));
    std::fwrite("RIFF", 1, 4, file_);
    Put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(16);
    Put16(WAVE_FORMAT_IEEE_FLOAT);
    Put16(static_cast<std::uint16_t>(channels_));
    Put32(rate_);
    Put32(rate_ * channels_ * 4);
    Put16(static_cast<std::uint16_t>(channels_ * 4));
    Put16(32);
    std::fwrite("data", 1, 4, file_);
    Put32(data);
  }

  std::FILE* file_ = nullptr;
  UINT32 rate_;
  UINT32 channels_;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace

AudioOutputConfiguration ParseAudioOutputSetting(const char* text, std::string* warning) {
  AudioOutputConfiguration configuration;
  if (text == nullptr || *text == '\0' || std::strcmp(text, "device") == 0) return configuration;
  if (std::strcmp(text, "off") == 0) {
    configuration.mode = AudioOutputMode::Off;
  } else if (std::strcmp(text, "capture") == 0) {
    configuration.mode = AudioOutputMode::Capture;
  } else if (std::strncmp(text, kCapturePrefix, std::strlen(kCapturePrefix)) == 0 &&
             text[std::strlen(kCapturePrefix)] != '\0') {
    configuration.mode = AudioOutputMode::Capture;
    configuration.wavPath = text + std::strlen(kCapturePrefix);
  } else if (warning != nullptr) {
    *warning =
        std::string(kSettingName) + "=" + text + " is not device, off, capture or capture:FILE; using device";
  }
  return configuration;
}

void SetAudioOutputConfiguration(const AudioOutputConfiguration& configuration) {
  ConfigurationStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.set = true;
  store.configuration = configuration;
}

void ResetAudioOutputConfiguration() {
  ConfigurationStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.set = false;
}

AudioOutputConfiguration GetAudioOutputConfiguration() {
  ConfigurationStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (store.set) return store.configuration;
  std::string warning;
  AudioOutputConfiguration configuration = ParseAudioOutputSetting(std::getenv(kSettingName), &warning);
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());
  return configuration;
}

IAudioCapture* AsCapture(IXAudio2* engine) {
  auto* ours = dynamic_cast<Engine*>(engine);
  return ours != nullptr && ours->IsCapture() ? static_cast<IAudioCapture*>(ours) : nullptr;
}

DeviceInfo QueryDevice() {
  DeviceInfo info;
  if (!StartSdlAudio()) return info;
  const int listed = SDL_GetNumAudioDevices(0);
  info.count = listed > 0 ? static_cast<UINT32>(listed) : 0;
  char* name = nullptr;
  SDL_AudioSpec deviceFormat;
  SDL_zero(deviceFormat);
  if (SDL_GetDefaultAudioInfo(&name, &deviceFormat, 0) == 0) {
    SDL_free(name);
    if (deviceFormat.freq > 0) info.sampleRate = static_cast<UINT32>(deviceFormat.freq);
    if (deviceFormat.channels > 0) info.channels = deviceFormat.channels;
  }
  // A driver that lists nothing (the dummy driver) may still open its
  // default device.
  info.present = info.count > 0 || SDL_GetCurrentAudioDriver() != nullptr;
  return info;
}

std::unique_ptr<OutputSink> OpenDeviceSink(UINT32 sampleRate, UINT32 channels, Engine& engine,
                                           std::string* reason) {
  if (!StartSdlAudio()) {
    if (reason != nullptr) *reason = SDL_GetError();
    return nullptr;
  }
  auto sink = std::make_unique<SdlSink>(engine, channels, sampleRate / 100);
  if (!sink->Open(sampleRate, reason)) return nullptr;
  return sink;
}

std::unique_ptr<OutputSink> OpenWavSink(const std::string& path, UINT32 sampleRate, UINT32 channels) {
  return std::make_unique<WavSink>(path, sampleRate, channels);
}

}  // namespace Platform::XAudio2
