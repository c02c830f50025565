// The sound driver's configuration text.

#include <cstdint>
#include <string>

#include "src/Sd/Base/ConfigReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const YORB::Ulka::Engine::Sd::ConfigReader config(text.c_str());
  volatile std::uint32_t sink = 0;
  for (std::int32_t i = 0; i < config.GetBusEntryCount(); ++i)
    sink = sink + config.GetBusEntry(i)->GetEntryWord();
  sink = sink + static_cast<std::uint32_t>(config.GetSoundCount() + config.GetVolumeCurve());
  return 0;
}
