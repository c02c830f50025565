#pragma once

// A map layout's content set up by the layout library: the "byl" image after
// the layout file's resource list becomes an engine layout, whose base
// objects and instances are built through the global object factory (the
// application creators once the application layout is installed). One per
// map layout; the layout's Clear takes it down.

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Layout {

// The library layout of a map layout: what its base objects learn of the map
// layout they belong to (the owner of their base-object manager).
class MapLibraryLayout : public YORB::Ulka::Engine::Lay::Parvel::Layout::LayoutManager {
 public:
  explicit MapLibraryLayout(std::uint32_t fileKey) : LayoutManager(nullptr), fileKey_(fileKey) {}
  std::uint32_t GetFileKey() const { return fileKey_; }
  // Map layouts are loaded from their files, never started from an existing
  // resource node.
  bool IsStartedFromResourceNode() const { return false; }

 private:
  std::uint32_t fileKey_;
};

class LibraryLayoutContent : public IMapLayoutContent {
 public:
  explicit LibraryLayoutContent(std::uint32_t fileKey = 0) : fileKey_(fileKey) {}
  ~LibraryLayoutContent() override;
  LibraryLayoutContent(const LibraryLayoutContent&) = delete;
  LibraryLayoutContent& operator=(const LibraryLayoutContent&) = delete;

  // False for an image the library refuses (nothing is kept then). The image
  // must stay in place until Clear.
  bool Setup(const std::uint8_t* image, std::uint32_t size, LayoutSetup& out) override;
  // The library layout has no divide-map folders of the map's own form yet:
  // its blocks' contents are not handed out per folder.
  void BlockContents(const DivideFolder&, std::vector<IMapBaseObject*>&,
                     std::vector<IMapInstance*>&) override {}
  void Clear() override;

  // The engine layout while set up; null otherwise.
  MapLibraryLayout* GetLayout() const { return layout_; }

 private:
  std::uint32_t fileKey_;
  MapLibraryLayout* layout_ = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Layout
