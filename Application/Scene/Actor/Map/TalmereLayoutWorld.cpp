#include "Application/Scene/Actor/Map/TalmereLayoutWorld.h"

#include <algorithm>
#include <new>

#include "Application/Scene/Actor/Map/RegionInfo.h"
#include "Application/Scene/Actor/Map/TriggerBoxEventManager.h"

namespace Application::Scene::Actor::Map::Layout {

TalmereLayoutWorld::TalmereLayoutWorld(const LayoutServices& services) : services_(services) {}

TalmereLayoutWorld::~TalmereLayoutWorld() {
  DestroyAllLayouts();
  materials_.clear();
}

bool TalmereLayoutWorld::Initialize(Resource::IMapFileSource& files, Resource::IMapResourceGraph& graph) {
  loader_ = std::make_unique<Resource::ResourceLoader>(files, graph);
  services_.loader = loader_.get();
  return true;
}

void TalmereLayoutWorld::Finalize() {
  DestroyAllLayouts();
  loader_.reset();
  services_.loader = nullptr;
}

TalmereLayoutManager* TalmereLayoutWorld::MakeLayout(std::uint32_t fileKey, std::int32_t kind) {
  if (closing_ || loader_ == nullptr) return nullptr;
  LayoutServices services = services_;
  std::unique_ptr<IMapLayoutContent> content;
  if (services_.makeContent) {
    content = services_.makeContent(fileKey);
    if (content == nullptr) return nullptr;
    services.content = content.get();
  }
  // The object factory makes the per-kind choice; without one the world
  // makes the same choice itself.
  TalmereLayoutManager* layout = nullptr;
  if (ILayoutManagerFactory* factory = Factory()) {
    layout = factory->CreateLayoutManager(*this, kind, services, nextLayoutId_);
  } else {
    layout = MakeOwnKindLayout(services, nextLayoutId_, kind);
    if (layout == nullptr) layout = new (std::nothrow) TalmereLayoutManager(services, nextLayoutId_);
  }
  if (layout == nullptr) return nullptr;
  if (content != nullptr) contents_.emplace(layout, std::move(content));
  ++nextLayoutId_;
  return layout;
}

TalmereLayoutManager* TalmereLayoutWorld::MakeOwnKindLayout(const LayoutServices& services,
                                                            std::int32_t layoutId, std::int32_t kind) const {
  if (!maker_ || !Resource::IsWeatherKind(kind)) return nullptr;
  return maker_(services, layoutId, kind).release();
}

void TalmereLayoutWorld::DeleteLayout(TalmereLayoutManager* layout) {
  if (ILayoutManagerFactory* factory = Factory())
    factory->DestroyLayoutManager(layout);
  else
    delete layout;
}

TalmereLayoutManager* TalmereLayoutWorld::CreateLayout(std::uint32_t fileKey, std::int32_t kind) {
  TalmereLayoutManager* layout = MakeLayout(fileKey, kind);
  if (layout == nullptr) return nullptr;
  layout->StartLoad(fileKey, kind);
  layouts_.push_back(layout);
  return layout;
}

TalmereLayoutManager* TalmereLayoutWorld::CreateLayoutWithNode(std::uint32_t fileKey, std::int32_t kind,
                                                               Resource::IMapResourceNode* node,
                                                               const std::uint8_t* image,
                                                               std::uint32_t imageSize,
                                                               const std::string& name) {
  TalmereLayoutManager* layout = MakeLayout(fileKey, kind);
  if (layout == nullptr) return nullptr;
  layout->StartFromResourceNode(fileKey, kind, node, image, imageSize, name);
  layouts_.push_back(layout);
  return layout;
}

bool TalmereLayoutWorld::DestroyLayoutManager(TalmereLayoutManager* layout) {
  if (closing_) return false;
  const auto it = std::find(layouts_.begin(), layouts_.end(), layout);
  if (it == layouts_.end()) return false;
  *it = layouts_.back();  // the list order is not kept
  layouts_.pop_back();
  NotifyLayoutReleased(layout->GetLayoutId());
  // The layout's content goes after the layout.
  auto content = contents_.extract(layout);
  layout->Finalize();
  DeleteLayout(layout);
  return true;
}

std::size_t TalmereLayoutWorld::DestroyLayoutsOf(const IMapActorView* actor) {
  if (actor == nullptr) return 0;
  std::vector<TalmereLayoutManager*> leaving;
  for (TalmereLayoutManager* layout : layouts_)
    if (layout->FindActor() == actor) leaving.push_back(layout);
  for (TalmereLayoutManager* layout : leaving) {
    layouts_.erase(std::find(layouts_.begin(), layouts_.end(), layout));
    NotifyLayoutReleased(layout->GetLayoutId());
    auto content = contents_.extract(layout);
    layout->Finalize();
    DeleteLayout(layout);
  }
  return leaving.size();
}

void TalmereLayoutWorld::DestroyAllLayouts() {
  for (TalmereLayoutManager* layout : layouts_) {
    NotifyLayoutReleased(layout->GetLayoutId());
    layout->Finalize();
    DeleteLayout(layout);
  }
  layouts_.clear();
  contents_.clear();
}

const std::string& TalmereLayoutWorld::EnsureMaterialEntry(const std::string& name) {
  return materials_.try_emplace(name, std::array<std::int32_t, 2>{0, 0}).first->first;
}

const std::string& TalmereLayoutWorld::AddMaterialReference(const std::string& name, std::int32_t slot) {
  auto it = materials_.find(name);
  if (it == materials_.end()) it = materials_.try_emplace(name, std::array<std::int32_t, 2>{0, 0}).first;
  ++it->second[static_cast<std::size_t>(slot & 1)];
  // Every layout's material manager learns of the name, in layout order.
  for (TalmereLayoutManager* layout : layouts_) {
    if (IMapLayoutContent* content = layout->FindContent()) content->OnMaterialNameReferenced(it->first);
  }
  return it->first;
}

void TalmereLayoutWorld::ReleaseMaterialReference(const std::string& name, std::int32_t slot) {
  const auto it = materials_.find(name);
  if (it == materials_.end()) return;
  for (TalmereLayoutManager* layout : layouts_) {
    if (IMapLayoutContent* content = layout->FindContent()) content->OnMaterialNameReleased(it->first);
  }
  --it->second[static_cast<std::size_t>(slot & 1)];
  if (it->second[0] == 0 && it->second[1] == 0) materials_.erase(it);
}

void TalmereLayoutWorld::AddListener(Listener::LayoutWorldListener* listener) {
  if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TalmereLayoutWorld::RemoveListener(Listener::LayoutWorldListener* listener) {
  std::erase(listeners_, listener);
}

void TalmereLayoutWorld::NotifyListenersPreUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) const {
  for (Listener::LayoutWorldListener* listener : listeners_) listener->OnPreUpdate(elapsed);
}

void TalmereLayoutWorld::NotifyListenersPostUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) const {
  for (Listener::LayoutWorldListener* listener : listeners_) listener->OnPostUpdate(elapsed);
}

void TalmereLayoutWorld::NotifyLayoutReleased(std::int32_t layoutId) const {
  // A copy: a listener may leave the list while it is told.
  const std::vector<Listener::LayoutWorldListener*> listeners = listeners_;
  for (Listener::LayoutWorldListener* listener : listeners) listener->OnLayoutReleased(layoutId);
}

}  // namespace Application::Scene::Actor::Map::Layout
