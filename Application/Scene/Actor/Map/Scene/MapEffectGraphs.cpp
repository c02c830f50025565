#include "Application/Scene/Actor/Map/Scene/MapEffectGraphs.h"

#include <algorithm>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"

namespace Application::Scene::Actor::Map::Scene {

namespace {
// The resource scene graph's type code of an effect node ("veff").
constexpr std::uint32_t kEffectNodeType = 0x76656666u;
}  // namespace

// One graph file request over the map's resource loader, which shares one
// record per file key among its requesters.
class MapEffectGraphs::FileRequest final : public Vfx::IGraphFileRequest {
 public:
  FileRequest(Resource::ResourceLoader& loader, std::uint32_t key) : loader_(loader), key_(key) {}
  bool IsLoaded() const override { return loader_.IsLoaded(key_, nullptr, false); }
  const std::uint8_t* GetData() const override {
    const Resource::ResourceLoaderInterface* record = loader_.Find(key_);
    return record != nullptr ? loader_.Files().GetData(record->handle) : nullptr;
  }
  std::size_t GetSize() const override {
    const Resource::ResourceLoaderInterface* record = loader_.Find(key_);
    return record != nullptr ? loader_.Files().GetSize(record->handle) : 0;
  }
  std::uint32_t Key() const { return key_; }

 private:
  Resource::ResourceLoader& loader_;
  std::uint32_t key_;
};

MapEffectGraphs::MapEffectGraphs(Resource::ResourceLoader* loader,
                                 YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* sceneGraph,
                                 const Environment::WeatherManager* weather, EffectMaker makeEffect)
    : loader_(loader), sceneGraph_(sceneGraph), weather_(weather), makeEffect_(std::move(makeEffect)) {
  manager_ = std::make_unique<Vfx::VfxGraphManager>(static_cast<Vfx::IVfxGraphHost&>(*this));
}

MapEffectGraphs::~MapEffectGraphs() {
  manager_.reset();
  for (const auto& request : requests_) loader_->Release(request->Key(), false, true);
  requests_.clear();
  // The graphs' effects went with the manager; their nodes go now.
  for (Node* node : nodes_) sceneGraph_->DetachResourceNode(node);
}

void MapEffectGraphs::Update(YORB::Ulka::Engine::Common::FrameTicks /*elapsed*/) {
  manager_->Update();
}

Vfx::IGraphFileRequest* MapEffectGraphs::RequestFile(std::uint32_t fileId) {
  if (loader_ == nullptr) return nullptr;
  loader_->Request(fileId, nullptr, false);
  requests_.push_back(std::make_unique<FileRequest>(*loader_, fileId));
  return requests_.back().get();
}

void MapEffectGraphs::ReleaseFile(Vfx::IGraphFileRequest* request) {
  const auto it = std::find_if(requests_.begin(), requests_.end(),
                               [request](const auto& held) { return held.get() == request; });
  if (it == requests_.end()) return;
  loader_->Release((*it)->Key(), false, true);
  requests_.erase(it);
}

MapEffectGraphs::IEffect* MapEffectGraphs::CreateEffect(const char* name,
                                                        const Vfx::IGraphFileRequest& file) {
  const std::uint8_t* data = file.GetData();
  const std::size_t size = file.GetSize();
  if (data == nullptr || size == 0) return nullptr;
  if (makeEffect_) return makeEffect_(name, data, size);
  return MakeFromNode(name, data, size);
}

MapEffectGraphs::IEffect* MapEffectGraphs::MakeFromNode(const char* name, const std::uint8_t* data,
                                                        std::size_t size) {
  if (sceneGraph_ == nullptr || size > UINT32_MAX) return nullptr;
  Node* node = sceneGraph_->CreateResourceNodeByName(name, data, static_cast<std::uint32_t>(size), nullptr);
  if (node == nullptr) return nullptr;
  nodes_.push_back(node);
  Node* found = node->FindChildByType(kEffectNodeType, false);
  auto* effectNode = dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Vek::Resource::EffectResourceSgnode*>(found);
  return effectNode != nullptr ? effectNode->CreateEffect(nullptr) : nullptr;
}

void MapEffectGraphs::DestroyEffect(IEffect* effect) {
  delete effect;
}

double MapEffectGraphs::GetGameSeconds() const {
  return weather_ != nullptr ? static_cast<double>(weather_->GetClock().seconds) : 0.0;
}

}  // namespace Application::Scene::Actor::Map::Scene
