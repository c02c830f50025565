// layout_write OUT [COUNT_X COUNT_Z] [swapped] [kinds]
// Writes a layout of a COUNT_X x COUNT_Z block grid (default 4 x 4), each
// block a divide-map folder holding one instance of a shared Null object,
// plus one whole-life Light: the smallest layout with every core record.
// "kinds" adds one whole-life base object of every other kind with its
// records (models, paths, sounds, time-line schedules, boxes, screen
// environments, effects, camera, wind, cube map).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT [COUNT_X COUNT_Z] [swapped] [kinds]\n", argv[0]);
    return 2;
  }
  constexpr std::uint32_t kLargestGrid = 256;
  std::uint32_t countX = 4;
  std::uint32_t countZ = 4;
  int next = 2;
  if (argc > 3 && std::strcmp(argv[2], "swapped") != 0 && std::strcmp(argv[2], "kinds") != 0) {
    countX = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    countZ = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    next = 4;
  }
  if (countX == 0 || countZ == 0 || countX > kLargestGrid || countZ > kLargestGrid) {
    std::fprintf(stderr, "grid counts must lie in 1-%u\n", kLargestGrid);
    return 2;
  }
  bool swapped = false;
  bool kinds = false;
  for (int i = next; i < argc; ++i) {
    if (std::strcmp(argv[i], "swapped") == 0) {
      swapped = true;
    } else if (std::strcmp(argv[i], "kinds") == 0) {
      kinds = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }

  LayoutFiles::LayoutWriter writer;
  writer.info.package = "sample";
  writer.info.project = "layout_write";
  LayoutFiles::Settings settings;
  settings.flags = 0;
  settings.blockCount = {countX, 1, countZ};
  writer.AddSettings(settings);
  const LayoutFiles::RecordRef marker = writer.AddBaseObject(16, "marker");
  const LayoutFiles::RecordRef light = writer.AddLight("sun", 0);
  LayoutFiles::Instance sun;
  sun.name = "sun";
  sun.base = light;
  sun.wholeLife = true;
  writer.AddInstance(sun);
  // A house: a unit tree of a door and, one level down, a lamp.
  Tools::LayoutData::UnitDescription house;
  house.unitId = 1;
  Tools::LayoutData::UnitMemberDescription door;
  door.id = "door";
  door.definitionRecord = marker.index;
  door.memberId = 1;
  house.members.push_back(door);
  Tools::LayoutData::UnitDescription room;
  room.unitId = 2;
  room.translation[1] = 3.0f;
  Tools::LayoutData::UnitMemberDescription lamp;
  lamp.id = "lamp";
  lamp.definitionRecord = light.index;
  lamp.memberId = 2;
  room.members.push_back(lamp);
  house.children.push_back(room);
  LayoutFiles::Instance placedHouse;
  placedHouse.name = "house";
  placedHouse.base = writer.AddUnitTree("house", house);
  placedHouse.wholeLife = true;
  placedHouse.members = {{0, 0x05, 0, 1}, {0, 0x05, 0, 2}};
  writer.AddInstance(placedHouse);
  for (std::uint32_t x = 0; x < countX; ++x)
    for (std::uint32_t z = 0; z < countZ; ++z) {
      const std::string name = "block_" + std::to_string(x) + "_" + std::to_string(z);
      LayoutFiles::Instance instance;
      instance.name = name + "_marker";
      instance.base = marker;
      instance.translation = {settings.blockSize[0] * (static_cast<float>(x) + 0.5f), 0.0f,
                              settings.blockSize[2] * (static_cast<float>(z) + 0.5f)};
      const LayoutFiles::RecordRef placed = writer.AddInstance(instance);
      writer.AddDivideMap(name, static_cast<std::int32_t>(x), 0, static_cast<std::int32_t>(z), {placed});
    }
  constexpr float kKindSpacing = 8.0f;
  if (kinds) (void)Tools::LayoutData::AddEveryKind(writer, kKindSpacing);
  const LayoutFiles::Bytes bytes =
      writer.Write(swapped ? LayoutFiles::HeaderOrder::kSwapped : LayoutFiles::HeaderOrder::kNative);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
