#pragma once

// Where the engine's mix goes. The program's switch is the environment
// variable CORVANE_AUDIO_OUTPUT:
//   "device" (or unset)  the default output device through SDL2 audio;
//   "off"                no device: the engine reports 0 devices;
//   "capture"            no device: the mastering output (after its effects)
//                        is recorded in memory, mixed by the engine's own
//                        real-time thread;
//   "capture:FILE.wav"   the same, also written to FILE.wav.
// Tests set the configuration in code, and may pace a capture themselves
// (RenderBlocks) so that its result does not depend on timing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/XAudio2/XAudio2.h"

namespace Platform::XAudio2 {

enum class AudioOutputMode { Device, Capture, Off };
enum class CapturePacing { RealTime, Caller };

struct AudioOutputConfiguration {
  AudioOutputMode mode = AudioOutputMode::Device;
  CapturePacing pacing = CapturePacing::RealTime;
  // The one capture device's format.
  UINT32 captureSampleRate = 48000;
  UINT32 captureChannels = 6;
  // Capture: the mastering output is also written here as a WAV file (32-bit
  // float), finished when the mastering voice goes.
  std::string wavPath;
};

// Reads a CORVANE_AUDIO_OUTPUT value; an unknown value selects the device and
// says why in *warning.
AudioOutputConfiguration ParseAudioOutputSetting(const char* text, std::string* warning);

// Process-wide: read when an engine is initialised. Until set, the
// environment variable decides.
void SetAudioOutputConfiguration(const AudioOutputConfiguration& configuration);
void ResetAudioOutputConfiguration();
AudioOutputConfiguration GetAudioOutputConfiguration();

// The capture of an engine in capture mode (not a COM interface; the engine
// owns it).
class IAudioCapture {
 public:
  // Caller pacing: mixes count blocks of 10 ms now, on the calling thread
  // (callbacks run there), while the engine is started and has a mastering
  // voice; answers the blocks mixed. Real-time pacing mixes nothing here.
  virtual UINT32 RenderBlocks(UINT32 count) = 0;
  // The recorded frames (interleaved floats, GetChannels per frame) since
  // the last call; the recording restarts empty.
  virtual std::vector<float> TakeCaptured() = 0;
  virtual UINT32 GetChannels() const = 0;
  virtual UINT32 GetSampleRate() const = 0;
  virtual UINT32 GetFramesPerBlock() const = 0;

 protected:
  ~IAudioCapture() = default;
};

// The engine's capture, or null for an engine of another mode or another
// implementation.
IAudioCapture* AsCapture(IXAudio2* engine);

}  // namespace Platform::XAudio2
