#pragma once

#include <cstdint>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework {

// The options the engine starts with. One process-wide instance, built on
// the first request from an argument list of "-Key=Value" or "-KeyValue"
// texts (keys without regard to case); the application then writes most
// fields itself before the framework starts.
class InitialConfiguration : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  // How the picture is fitted to the screen.
  enum AspectSolutionValue : std::uint32_t { kFullScreen = 0, kLetterBox = 1, kPanScan = 2, kNever = 3 };
  enum MultiSampleValue : std::uint32_t { kNone = 0, kMsaa2x = 1, kMsaa4x = 3 };

  InitialConfiguration(std::uint32_t argumentCount, const char* const* arguments);
  ~InitialConfiguration() override = default;
  InitialConfiguration(const InitialConfiguration&) = delete;
  InitialConfiguration& operator=(const InitialConfiguration&) = delete;

  std::uint32_t argumentCount = 0;
  const char* const* arguments = nullptr;
  std::uint8_t ulkaDebug = 0;  // enables the memory statistics when the framework is built
  std::uint32_t aspectSolution = kLetterBox;
  std::uint32_t multiSample = kMsaa4x;
  std::uint32_t multiSampleSurfaceWidth = 1280;
  std::uint32_t multiSampleSurfaceHeight = 720;
  float multiSampleSurfaceAspect = 0.5625f;
  std::uint32_t compositionSurfaceWidth = 1280;
  std::uint32_t compositionSurfaceHeight = 720;
  float compositionSurfaceAspect = 0.5625f;
  // Handed to a graphics sub-manager.
  std::uint32_t graphicsSize0 = 1024;
  std::uint32_t graphicsSize1 = 512;
  float graphicsScale = 1.0f;
  // Read when the render device is created.
  std::uint32_t deviceValue0 = 0;
  std::uint32_t deviceValue1 = 1;
  const char* soundConfiguration = nullptr;  // the sound driver's configuration text
  std::uint8_t soundDriverActivation = 1;    // 0 takes the driver's inactive path
  std::uint8_t deviceFlag0 = 0;              // passed to the draw manager
  std::uint8_t deviceFlag1 = 0;
  std::uint8_t deviceFlag2 = 0;
  void* windowHandle = nullptr;

 private:
  void Parse();
};

// The process-wide instance: constructed on the first call with these
// arguments (later arguments are ignored) and destroyed at exit. Its memory
// comes from the global space, which outlives every other space.
InitialConfiguration* GetInitialConfiguration(std::uint32_t argumentCount = 0,
                                              const char* const* arguments = nullptr);

// The text after the key and one optional "=" when the argument is a dash
// followed by the key (compared without case); null otherwise.
const char* OptionValue(const char* argument, const char* key);

// One of "640x480", "1024x576", "1280x720", "1920x1080" (without case) or
// decimal digits, "x", decimal digits: sets width and height and answers true.
// Anything else answers false and leaves both alone.
bool ParseResolution(const char* text, std::uint32_t* width, std::uint32_t* height);

}  // namespace YORB::Ulka::Engine::Fw::Framework
