// A format record and a buffer from a file submitted to a source voice and
// rendered in capture mode: every format check, queue rule and decoder.

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/SourceVoiceInput.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"

namespace {

using namespace Platform;
using namespace Platform::XAudio2;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Take(std::size_t bytes, const std::uint8_t** out) {
    if (bytes > size - at) return false;
    *out = data + at;
    at += bytes;
    return true;
  }
  bool Number(int bytes, std::uint32_t* value) {
    const std::uint8_t* p = nullptr;
    if (!Take(static_cast<std::size_t>(bytes), &p)) return false;
    *value = 0;
    for (int i = 0; i < bytes; ++i) *value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  Reader reader{data, size};
  const std::uint8_t* controls = nullptr;
  std::uint32_t formatBytes = 0;
  const std::uint8_t* formatData = nullptr;
  if (!reader.Take(1, &controls) || !reader.Number(2, &formatBytes) ||
      !reader.Take(formatBytes, &formatData)) {
    return 0;
  }
  std::uint32_t fields[5] = {};
  for (std::uint32_t& field : fields) {
    if (!reader.Number(4, &field)) return 0;
  }
  std::uint32_t packetCount = 0;
  if (!reader.Number(2, &packetCount)) return 0;
  std::vector<std::uint32_t> packets(packetCount);
  for (std::uint32_t& packet : packets) {
    if (!reader.Number(4, &packet)) return 0;
  }
  // The record as a caller holds it: 18 bytes at least, and its extra bytes
  // present (the call reads 18 + cbSize bytes).
  std::vector<std::uint8_t> format(formatData, formatData + formatBytes);
  if (format.size() < sizeof(WAVEFORMATEX)) format.resize(sizeof(WAVEFORMATEX), 0);
  WAVEFORMATEX head;
  std::memcpy(static_cast<void*>(&head), format.data(), sizeof head);
  if (sizeof(WAVEFORMATEX) + head.cbSize > format.size()) return 0;
  // The buffer on its own allocation, so that a read past it is caught.
  std::vector<std::uint8_t> audio(data + reader.at, data + size);
  audio.shrink_to_fit();

  AudioOutputConfiguration configuration;
  configuration.mode = AudioOutputMode::Capture;
  configuration.pacing = CapturePacing::Caller;
  configuration.captureSampleRate = 48000;
  configuration.captureChannels = 2;
  SetAudioOutputConfiguration(configuration);
  IXAudio2* engine = nullptr;
  if (XAudio2Create(&engine) != S_OK) __builtin_trap();
  IXAudio2MasteringVoice* master = nullptr;
  if (engine->CreateMasteringVoice(&master, 2, 48000) != S_OK) __builtin_trap();
  engine->StartEngine();
  IXAudio2SourceVoice* voice = nullptr;
  if (engine->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(format.data()),
                                XAUDIO2_VOICE_USEFILTER, 2.0f) == S_OK) {
    XAUDIO2_BUFFER buffer;
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = static_cast<UINT32>(audio.size());
    buffer.pAudioData = audio.empty() ? nullptr : audio.data();
    buffer.PlayBegin = fields[0];
    buffer.PlayLength = fields[1];
    buffer.LoopBegin = fields[2];
    buffer.LoopLength = fields[3];
    buffer.LoopCount = fields[4];
    const XAUDIO2_BUFFER_WMA wma{packets.data(), packetCount};
    voice->SubmitSourceBuffer(&buffer, packetCount > 0 ? &wma : nullptr);
    static constexpr float kRatios[4] = {0.5f, 1.0f, 1.5f, 2.0f};
    voice->SetFrequencyRatio(kRatios[*controls & 3]);
    voice->Start();
    AsCapture(engine)->RenderBlocks(1);
    if ((*controls & 4) != 0) voice->ExitLoop();
    if ((*controls & 8) != 0) voice->FlushSourceBuffers();
    AsCapture(engine)->RenderBlocks(4);
    voice->DestroyVoice();
  }
  master->DestroyVoice();
  engine->Release();
  ResetAudioOutputConfiguration();
  return 0;
}
