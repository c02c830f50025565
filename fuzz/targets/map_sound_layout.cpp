// A map's sound layout text: the bank and page ids the map finds in it, then
// the text read into a layout with those banks translated, as the map reads it.

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "Application/Scene/Actor/Map/MapSoundLayout.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Layout = YORB::Ulka::Engine::Sd::Layout;
  using Application::Scene::Actor::Map::Resource::MapSoundLayout;
  if (size > (1u << 16)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unordered_map<std::int32_t, std::int32_t> handles;
  std::int32_t next = 1;
  for (std::uint32_t bank : MapSoundLayout::NamedBanks(text))
    handles[static_cast<std::int32_t>(bank)] = next++;
  const auto pages = MapSoundLayout::NamedPages(text);
  Layout::InstallLayoutObjectKinds();
  Layout::LayoutManager manager(4, 16, 8);
  manager.SetBankIdTranslator([&handles](std::int32_t id) {
    const auto found = handles.find(id);
    return found != handles.end() ? found->second : id;
  });
  manager.ReadText(text);
  for (std::int32_t page : pages) manager.RemovePageUnlessZero(page);
  return 0;
}
