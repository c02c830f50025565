// A wave record from a bank (the input after its control byte: the 32-byte
// header, its codec block, its data) prepared on a voice of the sound system
// and rendered on the audio engine in capture mode: in memory through
// PrepareWave (one buffer, or the Ogg Vorbis transfer), or streamed through
// PrepareStream over a ring that a reader fills in odd pieces (the MS-ADPCM,
// xWMA and Ogg Vorbis transfers). Every codec's checks of the record: its
// format, the MS-ADPCM block fields, the xWMA packet table, the Ogg headers.
// Control byte: bit 0 streamed, bit 1 looping, bit 2 a seek of 1500 ms, bits
// 4-7 the ring size and piece sizes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/DataTransfer.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"
#include "src/Sd/Driver/XA2/VoiceXA2.h"
#include "src/Sd/SoundSystem.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XA2 = Sd::Driver::XA2;
namespace XAudio2 = Platform::XAudio2;

constexpr std::int32_t kTickMs = 10;
constexpr int kTicks = 40;
constexpr std::size_t kReserveBytes = 64 * 1024;

// The track and the sound system as a voice sees them: bus 1, no reverb,
// levels left as they are.
class Host : public XA2::IVoiceHost {
 public:
  float GetVoiceVolume() const override { return 1.0f; }
  float GetVoicePitch() const override { return 1.0f; }
  bool IsMusic() const override { return false; }
  std::int32_t GetBusNumber() const override { return 1; }
  bool IsTrackFree() const override { return false; }
  void StopFromVoice() override { stopped = true; }
  bool IsOutputSilent() const override { return false; }
  bool IsReverbBypassed() const override { return true; }
  float ApplyVolumeCurve(float volume, bool) const override { return volume; }
  bool ComputeLevels(float, float, float, const XA2::PanRecord&, float*) const override { return false; }
  XA2::StreamRing GetStreamRing() const override { return ring; }

  XA2::StreamRing ring;
  bool stopped = false;
};

struct EngineOnce {
  EngineOnce() {
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
    Sd::StartSoundSystem(0, "MAX_SOUND 8\r\n\t BUS SE 8 2D 48000 OFF\r\n\t END\r\n");
    capture_ = XAudio2::AsCapture(XA2::GetAudioEngine());
  }
  XAudio2::IAudioCapture* capture_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static EngineOnce engine;
  if (size < 1 + XA2::WaveHeader::kSize || size > (1u << 20) || !engine.capture_) return 0;
  const std::uint8_t control = data[0];
  const bool streamed = (control & 0x01) != 0;
  const bool loop = (control & 0x02) != 0;
  // The record as a bank holds it, 16-byte aligned.
  std::vector<std::uint8_t> record(data + 1, data + size);
  const XA2::WaveHeader header = XA2::WaveHeader::Read(record.data());
  Host host;
  XA2::VoiceXA2 voice;
  voice.SetTrack(&host);
  std::vector<std::uint8_t> ring;
  std::vector<std::uint8_t> reserve(kReserveBytes);
  XA2::ReserveRegion region(reserve.data(), reserve.size());
  std::uint32_t written = 0;
  std::uint32_t ringWrite = 0;
  const std::uint32_t piece = 97u + 1013u * (control >> 4);
  const std::uint64_t dataStart = XA2::WaveHeader::kSize + std::uint64_t{header.extraSize};
  const std::uint32_t available =
      dataStart < record.size() ? static_cast<std::uint32_t>(record.size() - dataStart) : 0;
  const std::uint32_t total = std::min(header.dataSize, available);
  bool prepared = false;
  if (!streamed) {
    prepared = voice.PrepareWave(record.data(), record.size(), false);
  } else if (dataStart <= record.size() && total > 0) {
    // The ring starts with the data; it is refilled in pieces as it is read.
    const std::uint32_t ringSize = 4096u + 4096u * (control >> 4);
    ring.assign(ringSize, 0);
    written = std::min(total, ringSize);
    std::memcpy(ring.data(), record.data() + dataStart, written);
    ringWrite = written % ringSize;
    host.ring.ring = ring.data();
    host.ring.startOffset = 0;
    host.ring.total = total;
    host.ring.reserve = &region;
    prepared = voice.PrepareStream(record.data(), ringSize, 0, loop);
  }
  if (!prepared) return 0;
  if ((control & 0x04) != 0) voice.Seek(1500);
  voice.Play();
  for (int tick = 0; tick < kTicks && !voice.IsFinished() && !host.stopped; ++tick) {
    if (streamed && !ring.empty()) {
      // The reader hands over the next piece of the data (the loop wraps to
      // the data's start), where the voice has read past it.
      const auto ringSize = static_cast<std::uint32_t>(ring.size());
      std::uint32_t n = std::min(piece, ringSize - ringWrite);
      if (!loop) n = std::min(n, total - std::min(total, written));
      for (std::uint32_t i = 0; i < n; ++i) ring[ringWrite + i] = record[dataStart + (written + i) % total];
      if (n > 0) {
        written += n;
        ringWrite = (ringWrite + n) % ringSize;
        voice.OnStreamDataWritten(n);
      }
    }
    voice.Update(kTickMs);
    engine.capture_->RenderBlocks(1);
    engine.capture_->TakeCaptured();
  }
  voice.Release();
  return 0;
}
