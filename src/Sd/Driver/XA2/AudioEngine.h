#pragma once

#include <cstdint>

#include "platform/XAudio2/XAudio2.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

using Platform::XAudio2::IXAudio2;
using Platform::XAudio2::IXAudio2MasteringVoice;
using Platform::XAudio2::IXAudio2SubmixVoice;

// What the engine's set-up reads of the sound configuration.
struct AudioEngineSettings {
  std::int32_t processor = -1;      // handed to the engine's Initialize
  std::int32_t submixCapacity = 0;  // the bus-entry count
  std::int32_t reverbCapacity = 0;  // the reverb-entry count
};

// Creates the process-wide engine through COM on the calling thread: COM,
// the engine by class id (CLSID_XAudio2 for IID_IXAudio2; the program
// registers the platform's classes, tests may register a double), Initialize, the device count and device 0's
// details, StartEngine and the voice registries. True when the engine runs
// (also when it already did); false without an engine or without a device,
// in which case the sound system runs silent.
bool CreateAudioEngine(const AudioEngineSettings& settings);
// Stops and releases the engine, frees the registries and undoes the COM
// initialisation. A later CreateAudioEngine starts afresh.
void ReleaseAudioEngine();

IXAudio2* GetAudioEngine();
bool IsAudioEngineCreated();
std::uint32_t GetDeviceChannelCount();
std::uint32_t GetDeviceSampleRate();

// The mastering voice the buses and reverbs send to; set by the master bus.
void SetMainOutputVoice(IXAudio2MasteringVoice* voice);
IXAudio2MasteringVoice* GetMainOutputVoice();

// The numbered buses' and the reverbs' voices in creation order. Adding
// ignores a null voice and a full registry; a lookup past the count is null.
void AddSubmixVoice(IXAudio2SubmixVoice* voice);
IXAudio2SubmixVoice* GetSubmixVoice(std::int32_t index);
std::int32_t GetSubmixVoiceCount();
void AddReverbVoice(IXAudio2SubmixVoice* voice);
IXAudio2SubmixVoice* GetReverbVoice(std::int32_t index);
std::int32_t GetReverbVoiceCount();

// The driver's underrun counter: buffers of streamed voices that had to go
// out without data (the voice muted them) plus the blocks the engine found
// missing when the device asked (its glitch count). Zero when a run played
// without a gap; reset when the engine is released.
void CountStreamUnderrun();
std::uint32_t GetStreamUnderrunCount();
std::uint32_t GetUnderrunCount();

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
