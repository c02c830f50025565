#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {
std::unique_ptr<Layout::IMapLayoutContent> MakeLibraryContent(std::uint32_t fileKey) {
  return std::make_unique<LibraryLayoutContent>(fileKey);
}
}  // namespace

TalmereEngineLayoutWorld::TalmereEngineLayoutWorld(MapLayoutSources sources) : sources_(std::move(sources)) {
  Layout::LayoutServices services;
  services.ticks = sources_.ticks.get();
  services.log = sources_.log.get();
  // Library contents get the material world for their material managers.
  std::function<std::unique_ptr<Layout::IMapLayoutContent>(std::uint32_t)> make =
      sources_.makeContent ? sources_.makeContent : &MakeLibraryContent;
  services.makeContent = [this, make](std::uint32_t fileKey) {
    std::unique_ptr<Layout::IMapLayoutContent> content = make(fileKey);
    if (auto* library = dynamic_cast<LibraryLayoutContent*>(content.get()))
      library->SetMaterialWorld(materials_.get());
    return content;
  };
  map_ = std::make_unique<Layout::TalmereLayoutWorld>(services);
  materials_ = std::make_unique<MapMaterialWorld>(*map_);
  // The installed factory makes every map layout by kind.
  map_->SetObjectFactory(&FindLayoutManagerFactory);
}

TalmereEngineLayoutWorld::~TalmereEngineLayoutWorld() {
  map_->Finalize();
  map_.reset();
  materials_.reset();
}

bool TalmereEngineLayoutWorld::Initialize(const EngineLayout::LayoutWorldConfig* config) {
  LayoutWorld::Initialize(config);
  if (sources_.files == nullptr || sources_.graph == nullptr) return false;
  if (!map_->IsInitialized()) map_->Initialize(*sources_.files, *sources_.graph);
  return true;
}

Layout::TalmereLayoutWorld* GetApplicationMapWorld() {
  auto* world =
      dynamic_cast<TalmereEngineLayoutWorld*>(YORB::Ulka::Engine::Lay::Parvel::API::GetLayoutWorld());
  return world != nullptr ? &world->GetMapWorld() : nullptr;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
