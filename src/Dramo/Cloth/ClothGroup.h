#pragma once

#include "src/Dramo/Cloth/ClothBase.h"

// The unit of cloth that is stepped: its owner (a chain instance) fills it
// once, sets the time scale before each step, prepares and steps it once per
// sub-step. The group owns every item of its five lists; objects refer to the
// same shapes, forces, constraints and operators without owning them.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

class ClothGroup : public ClothBase {
 public:
  ClothGroup() = default;
  virtual ~ClothGroup() { Clear(); }
  ClothGroup(const ClothGroup&) = delete;
  ClothGroup& operator=(const ClothGroup&) = delete;

  bool AddObject(IObject* item) { return objects_.PushBack(item); }
  bool AddCollision(ICollision* item) { return collisions_.PushBack(item); }
  bool AddConstraintContainer(IConstContainer* item) { return containers_.PushBack(item); }
  bool AddForce(IForce* item) { return forces_.PushBack(item); }
  bool AddOperator(IOperator* item) { return operators_.PushBack(item); }

  // Reserve the list; inside an active placement block the list becomes
  // borrowed (the block holds it and the items it lists).
  bool ReserveObjects(std::size_t n) { return objects_.Reserve(n); }
  bool ReserveCollisions(std::size_t n) { return collisions_.Reserve(n); }
  bool ReserveConstraintContainers(std::size_t n) { return containers_.Reserve(n); }
  bool ReserveForces(std::size_t n) { return forces_.Reserve(n); }
  bool ReserveOperators(std::size_t n) { return operators_.Reserve(n); }

  void SetTimeScale(float frames) { timeScale_ = frames; }
  float GetTimeScale() const { return timeScale_; }

  // Wind clocks advance by the time scale; springs push their joints.
  void PrepareStep();
  // One sub-step of every object; the write-back flag is set on the last
  // sub-step of a frame (a negative weight keeps the operators' own).
  void Step(bool writeBack, float weight, bool update);
  void Clear();
  void Translate(const Vector& offset);

  const Base::BaseArray<IObject*>& GetObjects() const { return objects_; }
  const Base::BaseArray<ICollision*>& GetCollisions() const { return collisions_; }
  const Base::BaseArray<IConstContainer*>& GetConstraintContainers() const { return containers_; }
  const Base::BaseArray<IForce*>& GetForces() const { return forces_; }
  const Base::BaseArray<IOperator*>& GetOperators() const { return operators_; }

 private:
  float timeScale_ = 1.0f;
  Base::BaseArray<IObject*> objects_;
  Base::BaseArray<ICollision*> collisions_;
  Base::BaseArray<IConstContainer*> containers_;
  Base::BaseArray<IForce*> forces_;
  Base::BaseArray<IOperator*> operators_;
};

// A holder of groups and five further item lists, made when the physics
// system starts; nothing fills it, so its work is the ordered release.
class ClothManager : public ClothBase {
 public:
  ClothManager() = default;
  virtual ~ClothManager() { Clear(); }
  ClothManager(const ClothManager&) = delete;
  ClothManager& operator=(const ClothManager&) = delete;

  bool AddGroup(ClothGroup* group) { return groups_.PushBack(group); }
  // List 0 to 4 (A to E).
  bool AddItem(int list, ClothItem* item);
  void SetExtraObject(ClothItem* item);
  void Clear();

 private:
  Base::BaseArray<ClothGroup*> groups_;
  Base::BaseArray<ClothItem*> lists_[5];
  ClothItem* extra_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
