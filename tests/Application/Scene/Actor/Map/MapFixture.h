#pragma once

// Written map files in a temporary folder, served through the doubles.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/RegionInfoListener.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "tests/Application/Scene/Actor/Map/MapDoubles.h"
#include "tests/support/TempFolder.h"
#include "tools/MapData/MapDataWriter.h"

namespace Application::Scene::Actor::Map::Test {

inline std::vector<std::uint8_t> TestImage(const std::vector<Tools::MapData::DivideFolderRecord>& folders,
                                           bool divided) {
  const auto base = static_cast<std::uint32_t>(12 + 4 * folders.size());
  std::vector<std::uint32_t> offsets;
  const std::vector<std::uint8_t> region = Tools::MapData::WriteDivideFolders(folders, offsets, base);
  std::vector<std::uint8_t> image(base, 0);
  std::memcpy(image.data(), "FOLD", 4);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(4, divided ? 1 : 0);
  put(8, static_cast<std::uint32_t>(folders.size()));
  for (std::size_t i = 0; i < offsets.size(); ++i) put(12 + 4 * i, offsets[i]);
  image.insert(image.end(), region.begin(), region.end());
  return image;
}

inline Tools::MapData::DivideFolderRecord Folder(const std::string& name, float x0, float z0, float size,
                                                 std::int16_t gx = 0, std::int16_t gz = 0) {
  Tools::MapData::DivideFolderRecord f;
  f.name = name;
  f.x = gx;
  f.z = gz;
  f.boxMin = {x0, 0, z0};
  f.boxMax = {x0 + size, 10, z0 + size};
  return f;
}

class MapFixture : public ::testing::Test {
 protected:
  MapFixture() : files(folder.Path()), loader(files, graph) {
    services.loader = &loader;
    services.content = &content;
    services.actor = &actor;
    services.ticks = &ticks;
    services.log = &log;
  }
  void Write(std::uint32_t key, const std::vector<std::uint8_t>& bytes) {
    WriteFile(FileOfKey(folder.Path(), key), bytes);
  }
  // Steps load state and blocks like the map actor's frame, pumping the file thread.
  void Frames(Application::Scene::Actor::Map::Layout::TalmereLayoutManager& layout, int count) {
    for (int i = 0; i < count; ++i) {
      files.Pump();
      layout.StepLoadState();
      layout.UpdateBlocks(nullptr, 0);
      ++actor.frame;
    }
  }

  TestSupport::TempFolder folder{"corvane_map_"};
  FolderFileSource files;
  FakeGraph graph;
  Application::Scene::Actor::Map::Resource::ResourceLoader loader;
  FakeContent content;
  FakeActor actor;
  Ticks ticks;
  Log log;
  Application::Scene::Actor::Map::Layout::LayoutServices services;
};

}  // namespace Application::Scene::Actor::Map::Test
