#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"

#include "yorb/Misc/InPlace.h"

namespace Application::Scene::Actor::Map::Layout {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

LibraryLayoutContent::~LibraryLayoutContent() {
  Clear();
}

bool LibraryLayoutContent::Setup(const std::uint8_t* image, std::uint32_t size, LayoutSetup& out) {
  Clear();
  if (image == nullptr || size == 0) return false;
  // Not in the engine world's list: the map's world owns its layouts.
  auto* layout = new (EngineLayout::LayoutManager::kCategory) MapLibraryLayout(fileKey_);
  if (layout == nullptr) return false;
  if (!layout->Setup(Yorb::Misc::InPlace(image, size), nullptr)) {
    layout->Finalize();
    delete layout;
    return false;
  }
  layout_ = layout;
  out.divided = false;
  out.engineBlockCount = 0;
  return true;
}

void LibraryLayoutContent::Clear() {
  if (layout_ == nullptr) return;
  layout_->Finalize();
  delete layout_;
  layout_ = nullptr;
}

}  // namespace Application::Scene::Actor::Map::Layout
