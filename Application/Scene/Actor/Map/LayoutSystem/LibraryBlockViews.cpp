#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"

#include <utility>

#include "Application/Scene/Actor/Map/LayoutSystem/MapMemoryGraph.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutInstanceObject.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"
#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Library/Kinds/AttributeKind.h"
#include "src/Lay/Library/Kinds/DrawEnvKinds.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/LayoutTransform.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;
using EngineNode = LayoutSystem::MapMemoryGraph::EngineNode;

// The library's bind info over the nodes found in a package, by the library
// object's resource index.
class PackageBindInfo final : public EngineLayout::ILayoutResourceBindInfo {
 public:
  explicit PackageBindInfo(std::vector<EngineNode*> nodes) : nodes_(std::move(nodes)) {}
  bool IsReady() const override { return true; }
  bool IsReloadRequested() const override { return false; }
  EngineNode* GetResourceNode(std::uint32_t index) override {
    return index < nodes_.size() ? nodes_[index] : nullptr;
  }
  void RequestResource(const char*, std::uint32_t, EngineNode*) override {}
  void ResetRequests() override {}

 private:
  std::vector<EngineNode*> nodes_;
};

}  // namespace

LibraryBaseObjectView::LibraryBaseObjectView(LibraryObject& object) : object_(object) {
  object_.AddRef();
  // Background models are written one package each, named after the model.
  if (const auto* model = dynamic_cast<const EngineLayout::IBGModelBaseObject*>(&object_)) {
    const char* id = model->GetModelId();
    if (id != nullptr) package_ = id;
  }
  // A cube map's textures come in one package named after the object (the
  // textures found in it by their names).
  if (dynamic_cast<const EngineLayout::ICubeMapBaseObject*>(&object_) != nullptr) {
    const char* id = object_.GetObjectId();
    if (id != nullptr && object_.GetResourceCount() > 0) package_ = id;
  }
  // A sound emitter asks for its bank, which the block's resource list names
  // as a sound bank of its own.
  if (const auto* emitter = dynamic_cast<const EngineLayout::ISEBaseObject*>(&object_)) {
    const char* bank = emitter->GetSoundResourceId();
    if (bank != nullptr && *bank != '\0') {
      package_ = bank;
      packageType_ = Resource::kTypeSoundBank;
    }
  }
  // An attribute object asks for its physics data, a file of its own that
  // the block's resource list names as physics data ("bhp").
  if (const auto* attribute = dynamic_cast<const EngineLayout::IAttributeBaseObject*>(&object_)) {
    const char* physics = attribute->GetPhysicsResourceId();
    if (physics != nullptr && *physics != '\0') {
      package_ = physics;
      packageType_ = Resource::kTypePhysics;
    }
  }
}

LibraryBaseObjectView::~LibraryBaseObjectView() {
  object_.Release();
}

const char* LibraryBaseObjectView::GetName() const {
  const char* id = object_.GetObjectId();
  return id != nullptr ? id : "";
}

std::int32_t LibraryBaseObjectView::GetSoundType() const {
  const auto* emitter = dynamic_cast<const YORB::Ulka::Engine::Lay::Parvel::Layout::ISEBaseObject*>(&object_);
  return emitter != nullptr ? emitter->GetSoundType() : 0;
}

const char* LibraryBaseObjectView::GetResourceId(std::int32_t index) const {
  return index == 0 && !package_.empty() ? package_.c_str() : nullptr;
}

std::uint32_t LibraryBaseObjectView::GetResourceType(std::int32_t index) const {
  return index == 0 && !package_.empty() ? packageType_ : 0;
}

bool LibraryBaseObjectView::AreResourcesReady() const {
  return package_.empty() || object_.AreResourcesReady();
}

void LibraryBaseObjectView::ResolveResources(const Layout::IMapBindInfo& info, bool /*holdExtraReference*/) {
  if (package_.empty() || info.IsReady() == 0) return;
  Resource::IMapResourceNode* package = info.GetResourceNode(0);
  // Each resource the library object names (the model first, or the
  // emitter's bank, which is the package itself), found in the package.
  std::vector<EngineNode*> nodes(object_.GetResourceCount(), nullptr);
  for (std::uint32_t i = 0; i < nodes.size(); ++i)
    nodes[i] = LayoutSystem::MapMemoryGraph::PackageResource(package, object_.GetResourceType(i),
                                                             object_.GetResourceId(i));
  if (nodes.empty() || nodes[0] == nullptr) return;
  PackageBindInfo bind(std::move(nodes));
  (void)object_.ResolveResources(&bind, true);
}

void LibraryBaseObjectView::ReleaseResources() {
  YORB::Ulka::Engine::Lay::Parvel::Common::TDynamicPointerArray<EngineNode> nodes;
  (void)object_.ReleaseResources(nodes);
}

LibraryInstanceView::LibraryInstanceView(LibraryInstance& instance, LibraryBaseObjectView* base)
    : instance_(instance), base_(base) {}

LibraryInstanceView::~LibraryInstanceView() = default;

const char* LibraryInstanceView::GetId() const {
  const char* name = instance_.GetName();
  return name != nullptr ? name : "";
}

bool LibraryInstanceView::BuildInstance(const Layout::MapVector& /*layoutPosition*/) {
  if (built_) return false;
  built_ = true;
  EngineLayout::ILayoutBaseObject* base = instance_.GetBaseObject();
  auto* application = dynamic_cast<TalmereLayoutInstanceObject*>(&instance_);
  if (application == nullptr) {
    // The library layout sits at the map's origin: no parent transform.
    return base != nullptr && base->BuildInstance(&instance_, nullptr);
  }
  // At the place the library's set-up gave it (the library layout's offset).
  YORB::Ulka::Engine::Math::Matrix parent = YORB::Ulka::Engine::Lay::Parvel::Layout::IdentityMatrix();
  if (const auto* property = instance_.GetInstanceProperty()) property->GetParentTransform(parent);
  const bool worked = application->Instantiate(instance_.GetBlock(), parent);
  // A kind whose base object builds only on binding when its record asks is
  // built here all the same (its resources are bound by now), unless the
  // distance rules keep it detached.
  const auto* property = instance_.GetInstanceProperty();
  if (base != nullptr && property != nullptr && !property->HasTypeObject() &&
      application->IsPropertyAttached() && base->GetType() != EngineLayout::BaseObjectType::kUnitTree)
    (void)base->BuildInstance(&instance_, &parent);
  return worked;
}

Layout::IMapInstanceProperty* LibraryInstanceView::GetProperty() const {
  return instance_.GetInstanceProperty() != nullptr ? &property_ : nullptr;
}

bool LibraryInstanceView::SetPartVisible(const char* part, bool visible) {
  auto* property = instance_.GetInstanceProperty();
  if (property == nullptr || property->GetTypeObjectCount() == 0) return false;
  auto* model = dynamic_cast<Model::LayDefaultModelObject*>(property->GetTypeObject(0));
  if (model == nullptr) return false;
  model->SetPartVisible(visible, part);
  return true;
}

void LibraryInstanceView::ApplyDrawEnvironment(bool reset) {
  if (auto* binding = dynamic_cast<Layout::TalmereDrawEnvInterface*>(instance_.GetInstanceProperty()))
    binding->ApplyDrawEnvironment(reset);
}

void LibraryInstanceView::SetLightSet(Layout::MapLightSet* lightSet) {
  if (auto* binding = dynamic_cast<Layout::TalmereDrawEnvInterface*>(instance_.GetInstanceProperty()))
    binding->SetLightSet(lightSet);
}

void LibraryInstanceView::AdaptEffectFade(const Layout::EffectFadeLayouts& layouts) {
  auto* resource = dynamic_cast<Kinds::IKindEffectResource*>(instance_.GetBaseObject());
  if (resource == nullptr) return;
  Kinds::EffectRangeLayouts range;
  range.ownKind = layouts.layoutKind;
  range.ownFarDistance = layouts.ownFarDistance;
  range.currentFarDistance = layouts.currentFarDistance;
  Kinds::AdaptEffectFadeDistances(resource, range);
}

void LibraryInstanceView::UpdateVisibility() {
  auto* application = dynamic_cast<TalmereLayoutInstanceObject*>(&instance_);
  if (application != nullptr && application->IsDistanceManaged()) {
    application->UpdateInstanceVisibility();
    return;
  }
  // Not managed by distance (set up before the map had a view): an effect
  // still keeps to its range.
  if (auto* effect = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::PropertyOf<
          LayoutSystem::TalmereVfxInstanceObjectProperty>(&instance_))
    (void)effect->UpdateRangeVisibility();
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
