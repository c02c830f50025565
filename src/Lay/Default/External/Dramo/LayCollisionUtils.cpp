#include "src/Lay/Default/External/Dramo/LayCollisionUtils.h"

#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Library/ILayoutBaseObject.h"
#include "src/Lay/Library/ILayoutInstanceObject.h"
#include "src/Lay/Library/ILayoutInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils {

namespace L = Parvel::Layout;
namespace CM = CollisionMesh;

namespace {
constexpr std::uint32_t kGroupBits = 32;

float DistanceSquared(const Math::Vector& a, const Math::Vector& b) {
  const float x = a.x - b.x;
  const float y = a.y - b.y;
  const float z = a.z - b.z;
  return x * x + y * y + z * z;
}

// The key of a listed instance: its body's distance from the point; none
// without a property holding a manipulator.
bool KeyOfInstance(L::ILayoutInstanceObject* const& instance, const void* context, float& key) {
  const auto* point = static_cast<const Math::Vector*>(context);
  const L::ILayoutInstanceObjectProperty* property =
      instance != nullptr ? instance->GetInstanceProperty() : nullptr;
  const auto* holder = dynamic_cast<const ILayRigidBodyHolder*>(property);
  const LayRigidBodyManipulator* manipulator =
      holder != nullptr ? holder->GetRigidBodyManipulator() : nullptr;
  if (manipulator == nullptr) return false;
  key = DistanceSquared(*point, manipulator->GetPosition());
  return true;
}

class CollectBodies final : public ILayDramoRigidBodyVisitor {
 public:
  CollectBodies(std::uint32_t mask, std::vector<ILayRigidBody*>& out, std::size_t capacity)
      : mask_(mask), out_(out), capacity_(capacity) {}
  const std::uint32_t* GetCollisionMask() const override { return &mask_; }
  bool Visit(ILayRigidBody* body) override {
    if (body->GetUserType() != kLayoutUserType) return true;
    ++count_;
    if (out_.size() < capacity_) out_.push_back(body);
    return true;
  }
  std::uint32_t Count() const { return count_; }

 private:
  std::uint32_t mask_;
  std::vector<ILayRigidBody*>& out_;
  std::size_t capacity_;
  std::uint32_t count_ = 0;
};
}  // namespace

void VisitRigidBodiesInBox(const ILayPhysicsScene& scene, const CM::MeshBox& box,
                           ILayDramoRigidBodyVisitor& visitor) {
  const CM::BroadphaseTreeView tree = scene.GetBroadphase();
  const std::uint32_t* mask = visitor.GetCollisionMask();
  if (mask == nullptr || *mask == 0) return;
  // A tree whose links loop would yield its leaves again: at most one visit per node.
  std::int64_t budget = tree.count;
  for (const CM::BroadphaseNode* leaf = CM::FindFirstOverlappingProxy(tree, box);
       leaf != nullptr && budget-- > 0; leaf = CM::FindNextOverlappingProxy(tree, leaf, box)) {
    if (leaf->group >= kGroupBits || (*mask & (1u << leaf->group)) == 0) continue;
    ILayRigidBody* body = scene.GetBodyOfRecord(leaf->body);
    if (body != nullptr && !visitor.Visit(body)) return;
  }
}

std::uint32_t GetLayoutInstanceRigidBody(const ILayPhysicsScene& scene, const CM::MeshBox& box,
                                         std::uint32_t mask, std::vector<ILayRigidBody*>& out,
                                         std::size_t capacity) {
  CollectBodies collect(mask, out, capacity);
  VisitRigidBodiesInBox(scene, box, collect);
  return collect.Count();
}

LayDramoInstObjCollectVisitorDistAscend::LayDramoInstObjCollectVisitorDistAscend(std::uint32_t capacity,
                                                                                 std::uint32_t mask)
    : mask_(mask) {
  for (List& list : lists_) list.Initialize(capacity);
}

bool LayDramoInstObjCollectVisitorDistAscend::Visit(ILayRigidBody* body) {
  L::ILayoutInstanceObject* instance =
      body->GetUserType() == kLayoutUserType ? body->GetUserObject() : nullptr;
  const L::ILayoutBaseObject* base = instance != nullptr ? instance->GetBaseObject() : nullptr;
  if (base == nullptr) return true;
  ListIndex index;
  switch (base->GetType()) {
    case 8:
      index = kTriggerBox;
      break;
    case 9:
      index = kCollisionBox;
      break;
    case 11:
      index = kAttribute;
      break;
    case 13:
      index = kScreenEnv;
      break;
    default:
      return true;
  }
  Parvel::Common::TListVisitorAddSortedAscend<L::ILayoutInstanceObject*> add(
      instance, DistanceSquared(point_, body->GetPosition()), &KeyOfInstance, &point_);
  lists_[index].Visit(add);
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::CollisionUtils
