#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"

#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

namespace CM = ::YORB::Ulka::Engine::Dramo::CollisionMesh;

RaycastResult::~RaycastResult() {
  SetBody(nullptr);
}

void RaycastResult::SetBody(LayRigidBodyManipulator* body) {
  if (body == body_) return;
  LayRigidBodyManipulator* old = body_;
  body_ = body;
  if (body_ != nullptr) body_->AddRef();
  if (old != nullptr) old->Release();
}

LayPhysicsManager::LayPhysicsManager(SceneGetter scene) : scene_(scene) {
  pool_.reserve(kInitialPool);
  for (std::size_t i = 0; i < kInitialPool; ++i) {
    auto* manipulator = new (LayRigidBodyManipulator::kCategory) LayRigidBodyManipulator(this);
    // A short pool only means an allocation later.
    if (manipulator != nullptr) manipulator->Release();
  }
}

LayPhysicsManager::~LayPhysicsManager() {
  ReleasePool();
}

LayRigidBodyManipulator* LayPhysicsManager::AcquireManipulator() {
  if (pool_.empty()) return new (LayRigidBodyManipulator::kCategory) LayRigidBodyManipulator(this);
  LayRigidBodyManipulator* taken = pool_.front();
  pool_.front() = pool_.back();
  pool_.pop_back();
  taken->SetReferenceCount(1);
  return taken;
}

LayRigidBodyManipulator* LayPhysicsManager::AcquireManipulatorFor(ILayRigidBody* body, bool owned) {
  if (body == nullptr) return nullptr;
  LayRigidBodyManipulator* manipulator = AcquireManipulator();
  if (manipulator != nullptr) manipulator->Bind(body, owned);
  return manipulator;
}

void LayPhysicsManager::ReturnManipulator(LayRigidBodyManipulator* manipulator) {
  if (manipulator == nullptr) return;
  manipulator->Bind(nullptr, false);
  pool_.push_back(manipulator);
}

void LayPhysicsManager::DestroyBody(ILayRigidBody* body) {
  if (ILayPhysicsScene* scene = Scene(); scene != nullptr && body != nullptr) scene->DestroyBody(body);
}

LayRigidBodyManipulator* LayPhysicsManager::CreateRigidBody() {
  ILayPhysicsScene* scene = Scene();
  if (scene == nullptr) return nullptr;
  LayRigidBodyManipulator* manipulator = AcquireManipulator();
  if (manipulator == nullptr) return nullptr;
  ILayRigidBody* body = scene->CreateBody();
  if (body == nullptr) {
    manipulator->Release();
    return nullptr;
  }
  manipulator->Bind(body, true);
  return manipulator;
}

bool LayPhysicsManager::Raycast(const RaycastInput& input, RaycastResult& result) {
  ILayPhysicsScene* scene = Scene();
  if (scene == nullptr) return false;
  const std::uint16_t filter = input.filter;
  SceneRayQuery query;
  query.origin = input.origin;
  query.direction = input.direction;
  query.maximumDistance =
      input.maximumDistance > kMaximumRayDistance ? kMaximumRayDistance : input.maximumDistance;
  query.mask = input.mask;
  query.filter = filter != 0 ? &filter : nullptr;
  SceneRayHit hit;
  if (!scene->Raycast(query, hit)) return false;
  result.position = hit.position;
  result.normal = hit.normal;
  result.face = hit.face;
  // The caller's reference; the result adds its own.
  result.SetBody(AcquireManipulatorFor(hit.body, false));
  return true;
}

namespace {
CM::AttributeTableView TableOf(std::uintptr_t handle) {
  return LayPhysicsManager::GetAttributeTable(reinterpret_cast<const CM::MeshView*>(handle));
}
}  // namespace

std::uintptr_t LayPhysicsManager::GetAttributeTable(const void* shapeData) {
  const auto* mesh = static_cast<const CM::MeshView*>(shapeData);
  return GetAttributeTable(mesh).data != nullptr ? reinterpret_cast<std::uintptr_t>(mesh) : 0;
}

std::uint32_t LayPhysicsManager::GetAttributeCount(std::uintptr_t table) {
  return table != 0 ? GetAttributeCount(TableOf(table)) : 0;
}

const char* LayPhysicsManager::GetAttributeName(std::uintptr_t table, std::uint32_t index) {
  return table != 0 ? GetAttributeName(TableOf(table), index) : nullptr;
}

std::uint32_t LayPhysicsManager::GetAttributeDataSize(std::uintptr_t table, std::uint32_t index) {
  return table != 0 ? GetAttributeSize(TableOf(table), index) : 0;
}

std::uint32_t LayPhysicsManager::GetAttributeElementSize(std::uintptr_t table, std::uint32_t index) {
  return table != 0 ? GetAttributeStride(TableOf(table), index) : 0;
}

const void* LayPhysicsManager::GetAttributeData(std::uintptr_t table, std::uint32_t index) {
  return table != 0 ? GetAttributeData(TableOf(table), index) : nullptr;
}

bool LayPhysicsManager::GetAttributeFlag(std::uintptr_t table, std::uint32_t index) {
  return table != 0 && GetAttributeFlag(TableOf(table), index);
}

CM::AttributeTableView LayPhysicsManager::GetAttributeTable(const CM::MeshView* mesh) {
  return mesh != nullptr ? CM::GetAttributeTable(*mesh) : CM::AttributeTableView{};
}

std::uint32_t LayPhysicsManager::GetAttributeCount(const CM::AttributeTableView& table) {
  return CM::GetAttributeCount(table);
}

const char* LayPhysicsManager::GetAttributeName(const CM::AttributeTableView& table, std::uint32_t index) {
  return CM::GetAttributeName(table, index);
}

std::uint32_t LayPhysicsManager::GetAttributeSize(const CM::AttributeTableView& table, std::uint32_t index) {
  return CM::GetAttributeSize(table, index);
}

std::uint32_t LayPhysicsManager::GetAttributeStride(const CM::AttributeTableView& table,
                                                    std::uint32_t index) {
  return CM::GetAttributeStride(table, index);
}

const std::uint8_t* LayPhysicsManager::GetAttributeData(const CM::AttributeTableView& table,
                                                        std::uint32_t index) {
  return CM::GetAttributeData(table, index);
}

bool LayPhysicsManager::GetAttributeFlag(const CM::AttributeTableView& table, std::uint32_t index) {
  return CM::GetAttributeFlag(table, index);
}

const std::uint8_t* LayPhysicsManager::FindSection(const CM::MeshView* mesh, std::uint16_t tag,
                                                   std::uint16_t* cursor) {
  return mesh != nullptr ? CM::FindSection(*mesh, tag, cursor) : nullptr;
}

void LayPhysicsManager::ReleasePool() {
  while (!pool_.empty()) {
    LayRigidBodyManipulator* taken = pool_.front();
    pool_.front() = pool_.back();
    pool_.pop_back();
    delete taken;
  }
  pool_.shrink_to_fit();
}

Parvel::External::ILayPhysicsManager* CreateDefaultLayPhysicsManager(LayPhysicsManager::SceneGetter scene) {
  return new (LayPhysicsManager::kCategory) LayPhysicsManager(scene);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
