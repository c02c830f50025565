// A sound layout text read into a layout manager with every object kind,
// written back and run for a few frames against a moving listener.

#include <cstdint>
#include <cstdio>
#include <string>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Layout = YORB::Ulka::Engine::Sd::Layout;
  namespace Math = YORB::Ulka::Engine::Math;
  if (size > (1u << 16)) return 0;
  Layout::InstallLayoutObjectKinds();
  Layout::ListenerManager listeners(2);
  Layout::LayoutManager manager(3, 16, 8);
  manager.SetListenerManager(&listeners);
  listeners.SetLayoutManager(&manager);
  manager.CreatePage(0);
  const std::uint8_t limits[] = {4, 4};
  manager.SetVoiceLimits(limits, 2);
  listeners.CreateListener(1, 1);

  std::FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::rewind(file);
  manager.ReadText(file);
  std::fclose(file);

  std::string text;
  manager.WriteText(text);
  for (int frame = 0; frame < 4; ++frame) {
    const float x = static_cast<float>(frame * 7 - 10);
    listeners.SetListenerPosition(1, Math::Vector{x, 1.0f, -x, 1.0f});
    listeners.UpdateActive();
    manager.Update(16);
    manager.CommitVoices();
  }
  return 0;
}
