// Command records from the sound layout tool, with its listener records and
// the object records it carries (every kind made, updated and walked),
// through the layout manager in both byte orders.

#include <cstdint>
#include <vector>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Layout = YORB::Ulka::Engine::Sd::Layout;
  if (size < 1 || size > (1u << 16)) return 0;
  Layout::InstallLayoutObjectKinds();
  Layout::ListenerManager listeners(8);
  Layout::LayoutManager manager(4, 8, 4);
  manager.SetListenerManager(&listeners);
  listeners.SetLayoutManager(&manager);
  manager.CreatePage(0);
  manager.CreatePage(1);
  manager.SetToolByteOrderNative((data[0] & 1u) != 0);
  // An exact copy, so a read past the end is a read past the buffer.
  const std::vector<std::uint8_t> records(data + 1, data + size);
  manager.ExecuteCommands(records.data(), static_cast<std::int32_t>(records.size()));
  listeners.UpdateActive();
  listeners.CreateListener(1, 1);
  manager.Update(33);
  manager.CommitVoices();
  std::uint8_t record[Layout::kLargestRecord];
  manager.BeginEnumeration();
  for (int i = 0; i < 64 && manager.EnumerateNext(record, sizeof record) > 0; ++i) {
  }
  return 0;
}
