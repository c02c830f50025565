// A stream bank file (the input after its control byte) opened through the
// sound system's stream read thread and its sound played on the audio
// engine in capture mode: the stream sound's header copy, ring reads, loop
// wraps and the voice's transfer over whatever the file holds. Byte 0 picks
// the buffer size, whether the sound is asked for before the bank is ready,
// and whether the reader hands the file out in small pieces.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/IStreamReader.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;

constexpr std::int32_t kTickMs = 10;
constexpr int kTicks = 150;
constexpr std::int64_t kSmallPiece = 777;

class MemoryReader : public Sd::Driver::IStreamReader {
 public:
  MemoryReader(const std::uint8_t* data, std::size_t size, bool pieces)
      : data_(data), size_(size), pieces_(pieces) {}
  std::int64_t Read(void* destination, std::int64_t offset, std::int64_t size) override {
    if (offset < 0 || size < 0 || static_cast<std::uint64_t>(offset) >= size_) return kReadError;
    std::int64_t n = std::min<std::int64_t>(size, static_cast<std::int64_t>(size_ - offset));
    if (pieces_) n = std::min(n, kSmallPiece);
    std::memcpy(destination, data_ + offset, static_cast<std::size_t>(n));
    return n;
  }
  bool CanAbandon() const override { return true; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  bool pieces_;
};

struct SoundSystemOnce {
  SoundSystemOnce() {
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
    Sd::StartSoundSystem(0, "MAX_SOUND 8\r\n\t BUS MUSIC 8 2D 48000 OFF\r\n\t END\r\n");
    capture_ = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    sounds_ = driver ? dynamic_cast<Sd::Container::SoundContainer*>(driver->GetSoundContainer()) : nullptr;
  }
  XAudio2::IAudioCapture* capture_ = nullptr;
  Sd::Container::SoundContainer* sounds_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SoundSystemOnce system;
  if (size < 1 || size > (1u << 20) || !system.capture_ || !system.sounds_) return 0;
  const std::uint32_t bufferSize = 16384u << (data[0] & 3);
  const bool early = (data[0] & 0x04) != 0;
  MemoryReader reader(data + 1, size - 1, (data[0] & 0x08) != 0);
  std::vector<std::uint8_t> buffer(bufferSize);
  const std::int32_t bank = Sd::OpenStreamSoundBank(&reader, buffer.data(), bufferSize, 0, 2);
  if (bank == 0) return 0;
  std::int32_t handle = 0;
  for (int tick = 0; tick < kTicks; ++tick) {
    if (handle == 0 && (early || Sd::GetBankController(bank).IsReady())) {
      handle = Sd::PlaySound(bank, 0, 0);
      if (handle != 0) Sd::PlaySoundHandle(handle, 0);
    }
    Sd::UpdateSoundSystem(kTickMs);
    system.sounds_->UpdateTracks(kTickMs);
    system.capture_->RenderBlocks(1);
    system.capture_->TakeCaptured();
  }
  if (handle != 0) Sd::StopSound(handle, 0);
  Sd::ReleaseSoundBank(bank, true);
  return 0;
}
