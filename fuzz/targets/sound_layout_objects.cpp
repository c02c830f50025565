// Sound layout object records of kinds 1-10 one after another, then text
// lines for every object's keys (indexes and counts as the input gives
// them); the objects are built, read, written and updated against a moving
// listener with the obstruction and room passes.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/Objects/Obstructions.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Layout = YORB::Ulka::Engine::Sd::Layout;
  namespace Math = YORB::Ulka::Engine::Math;
  if (size < 4 || size > (1u << 14)) return 0;
  Layout::ListenerManager listeners(2);
  Layout::LayoutManager manager(2, 32, 32);
  manager.SetListenerManager(&listeners);
  listeners.SetLayoutManager(&manager);
  manager.CreatePage(1);
  auto* page = static_cast<Layout::SoundPage*>(manager.FindPage(1));
  listeners.CreateListener(1, 1);
  manager.SetMovementTracking((data[0] & 1u) != 0);
  manager.SetObstructionMode(data[0] >> 1 & 3u);

  std::vector<Layout::LayoutObject*> objects;
  std::size_t at = 1;
  while (at + 3 <= size && objects.size() < 24) {
    const std::size_t need = Layout::RecordSizeOf(data[at + 2]);
    if (need == 0 || size - at < need) break;
    // An exact copy, so a read past the record is a read past the buffer.
    std::vector<std::uint8_t> record(data + at, data + at + need);
    Layout::LayoutObject* object = Layout::CreateLayoutObjectFromRecord(record.data(), record.size(), page,
                                                                        static_cast<std::int32_t>(at), true);
    at += need;
    if (object == nullptr || !page->AddObject(object)) continue;
    objects.push_back(object);
  }
  const std::string text(reinterpret_cast<const char*>(data + at), size - at);
  for (Layout::LayoutObject* object : objects) {
    Layout::ReadObjectKeys(*object, text);
    if (auto* obstruction = dynamic_cast<Layout::Obstruction*>(object)) obstruction->UpdateBounds();
  }
  for (int step = 0; step < 4; ++step) {
    const float x = static_cast<float>(data[(step * 3) % size]) - 128.0f;
    const float z = static_cast<float>(data[(step * 3 + 1) % size]) - 128.0f;
    listeners.SetListenerPosition(1, Math::Vector{x, 0.0f, z, 1.0f});
    listeners.UpdateActive();
    manager.Update(16);
    manager.CommitVoices();
    for (Layout::LayoutObject* object : objects) {
      if (auto* sound = dynamic_cast<Layout::LayoutSound*>(object)) sound->ComputePan();
    }
  }
  std::string written;
  for (Layout::LayoutObject* object : objects) object->WriteText(written);
  return 0;
}
