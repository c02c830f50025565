// Map element packets: arbitrary (code, payload) pairs fed to a map layout
// actor with a written region loaded, with a scene frame and both queue
// passes after every few packets. Input: repeated {u8 code, u8 size, size
// bytes of payload}; a short tail is the last payload.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "src/Common/FrameTicks.h"
#include "tests/Application/Scene/Actor/Map/MapActorDoubles.h"
#include "tools/MapData/MapDataWriter.h"

namespace L = Application::Scene::Actor::Map::Layout;
namespace M = Application::Scene::Actor::Map;
namespace R = Application::Scene::Actor::Map::Resource;

namespace {

std::vector<std::uint8_t> Image() {
  // "FOLD", undivided, no folder records: a layout of one resident block.
  std::vector<std::uint8_t> image(12, 0);
  image[0] = 'F';
  image[1] = 'O';
  image[2] = 'L';
  image[3] = 'D';
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene::Actor::Map::Test;
  constexpr std::uint32_t kRegion = 7;
  FolderFileSource files({});
  Tools::MapData::RegionRecord region{kRegion, 1, 2, "region_a", {}};
  region.layouts = {{11, 8192, 0x100, 0, "a_fld"}, {12, 4096, 0x300, 0, "a_low"}, {3, 0, 0x200, 0, "wtr_a"}};
  files.memoryFiles[R::kRegionTableFileKey] = Tools::MapData::WriteRegionTable({region});
  files.memoryFiles[0x100] = Tools::MapData::WriteLayoutFile({}, Image());
  files.memoryFiles[0x300] = Tools::MapData::WriteLayoutFile({}, Image());
  FakeGraph graph;
  FakeContent content;
  FakeActor unused;
  Ticks ticks;
  Log log;
  L::LayoutServices services;
  services.content = &content;
  services.actor = &unused;
  services.ticks = &ticks;
  services.log = &log;
  L::TalmereLayoutWorld world(services);
  world.Initialize(files, graph);
  HostDouble host;
  WeatherDouble weather;
  ObjectSceneDouble scene;
  M::MapActorManagers managers;
  managers.weather = &weather;
  managers.mapObjectScene = &scene;
  {
    M::MapLayoutActor map(world, host, managers, &log);
    auto frame = [&] {
      files.Pump();
      map.OnDraw3DEnd();
      map.Update(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerMotionFrame));
      map.OnUpdateEnd();
      map.RunFirstQueuePass();
      map.RunSecondQueuePass();
    };
    const std::uint32_t load = kRegion;
    map.OnReceiveEvent(5, &load, sizeof(load));
    for (int i = 0; i < 8; ++i) frame();
    std::size_t at = 0;
    int packets = 0;
    while (at < size) {
      const std::int32_t code = data[at++];
      std::size_t length = at < size ? data[at++] : 0;
      if (length > size - at) length = size - at;
      // A copy of exactly the payload, so that a read past it is caught.
      std::vector<std::uint8_t> payload(data + at, data + at + length);
      at += length;
      map.OnReceiveEvent(code, payload.empty() ? nullptr : payload.data(),
                         static_cast<std::uint32_t>(payload.size()));
      if (++packets % 4 == 0) frame();
    }
    for (int i = 0; i < 4; ++i) frame();
    map.GetLoadResult();
  }
  world.Finalize();
  return 0;
}
