#pragma once

// The sound facade: the free functions through which the program reaches
// the sound system. They hold the driver, the layout manager and the
// listener manager, serialise every call that touches them with the facade
// lock, and answer fixed values while there is no driver.

#include <cstddef>
#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/Controllers.h"

namespace YORB::Ulka::Engine::Common::Timer {
class TickSource;
}

namespace YORB::Ulka::Engine::Sd {

namespace Driver {
class IStreamReader;
}

// Makers of the layout and listener managers (their modules install them);
// without a maker the facade makes the sound layout's own.
using LayoutManagerCreator = Layout::ILayoutManager* (*)(std::int32_t pages, std::int32_t objects,
                                                         std::int32_t obstructions);
using ListenerManagerCreator = IListenerManager* (*)(std::int32_t listeners);
void SetLayoutManagerCreator(LayoutManagerCreator creator);
void SetListenerManagerCreator(ListenerManagerCreator creator);

// Lifecycle.
void StartSoundSystem(std::int32_t ignored, const char* configuration);
void StartSoundSystemSilent(std::int32_t ignored, const char* configuration);
void InitializeSoundSystem(const ConfigReader& config);
// A null source runs the timer on the multimedia timer.
bool StartSoundTimer(std::int32_t periodMs, std::uint32_t priority,
                     Common::Timer::TickSource* source = nullptr);
void StopSoundTimer();
bool IsSoundTimerRunning();
void FinalizeSoundSystem(bool keepObjects);

// Per frame and per timer tick. A negative delta measures the time itself.
void UpdateSoundSystem(std::int32_t deltaMs);
void ProcessSoundTimer();

// Banks.
std::int32_t RegisterSoundBank(void* data, std::int32_t tool);
// The same for an image of a known size: nothing outside it is read.
std::int32_t RegisterSoundBankOfSize(void* data, std::size_t size, std::int32_t tool);
std::int32_t RegisterStreamSoundBank(Driver::IStreamReader* reader, void* buffer, std::uint32_t size,
                                     std::uint32_t size2, std::uint32_t count);
std::int32_t OpenStreamSoundBank(Driver::IStreamReader* reader, void* buffer, std::uint32_t size,
                                 std::uint32_t size2, std::uint32_t count);
bool ReleaseSoundBank(std::int32_t handle, bool force);
bool IsSoundBankReleasable(std::int32_t handle);

// Sounds and handles.
// Fades every sound out over the given engine time.
void StopAllSoundsFading(Common::FrameTicks fade);
void StopAllSounds(std::int32_t fadeMs);
bool IsSoundIdle();
void PauseAllSounds(bool pause, std::int32_t fadeMs);
Driver::BankController GetBankController(std::int32_t handle);
Driver::BusController GetBusController(std::int32_t number);
Driver::ReverbController GetReverbController(std::int32_t index);

// Settings.
void SetMasterVolume(float volume, std::int32_t fadeMs);
void SetReverbDucking(bool on);
bool IsReverbDucking();
void SetSoundReverbSwitch(bool on);
void SetVolumeCurve(std::int32_t curve);
std::int32_t GetVolumeCurve();
// The application's numbered driver settings; nothing without a driver.
void SetDriverSetting(std::int32_t number, std::int32_t value);
void ComputeListenerMix(float pan, float frontRear, float rearLeak, const void* panRecord, float* levels);
bool IsSoundOff();
bool IsVoiceSoundOff();
float ApplyVolumeCurve(float volume, bool music, std::int32_t curve);

}  // namespace YORB::Ulka::Engine::Sd
