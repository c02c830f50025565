#include "src/Dramo/RigidDynamics/RigidWorld.h"

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

RigidWorld::RigidWorld() {
  contacts_.Reserve(ContactBlockPool::kWorldBlocks);
  tree_.Initialize();
}

RigidWorld::~RigidWorld() {
  while (firstBody_ != nullptr) {
    RigidBody* body = firstBody_;
    delete body;
    if (firstBody_ == body) UnlinkBody(body);
  }
}

void RigidWorld::LinkBody(RigidBody* body) {
  body->nextBody = firstBody_;
  firstBody_ = body;
  ++bodyCount_;
}

void RigidWorld::UnlinkBody(RigidBody* body) {
  for (RigidBody** link = &firstBody_; *link != nullptr; link = &(*link)->nextBody) {
    if (*link == body) {
      *link = body->nextBody;
      body->nextBody = nullptr;
      --bodyCount_;
      return;
    }
  }
}

void RigidWorld::LinkShape(Shape* shape) {
  shape->nextInWorld = firstShape_;
  firstShape_ = shape;
  ++shapeCount_;
}

void RigidWorld::UnlinkShape(Shape* shape) {
  for (Shape** link = &firstShape_; *link != nullptr; link = &(*link)->nextInWorld) {
    if (*link == shape) {
      *link = shape->nextInWorld;
      shape->nextInWorld = nullptr;
      --shapeCount_;
      return;
    }
  }
}

std::int32_t RigidWorld::AllocateBodyState() {
  BodyState* state = bodies_.Allocate();
  if (state == nullptr) {
    Base::Misc::ReportError("RigidWorld: no room for another body\n");
    return -1;
  }
  return bodies_.IndexOf(state);
}

void RigidWorld::ReleaseBodyState(std::int32_t index) {
  if (!bodies_.IsUsed(index)) return;
  if (releaseHook_ != nullptr) releaseHook_(releaseContext_, index);
  bodies_[index].flags = 0;
  bodies_[index].owner = nullptr;
  bodies_.Free(index);
}

std::int32_t RigidWorld::AllocateShapeSlots() {
  ShapeWorldState* state = worldStates_.Allocate();
  if (state == nullptr) {
    Base::Misc::ReportError("RigidWorld: no room for another shape\n");
    return -1;
  }
  const std::int32_t stateIndex = worldStates_.IndexOf(state);
  ShapeRecord* record = shapeRecords_.Allocate();
  if (record == nullptr || shapeRecords_.IndexOf(record) != stateIndex) {
    // The two pools are taken and freed together and hand out equal indices.
    if (record != nullptr) shapeRecords_.Free(shapeRecords_.IndexOf(record));
    worldStates_.Free(stateIndex);
    Base::Misc::ReportError("RigidWorld: no room for another shape\n");
    return -1;
  }
  return stateIndex;
}

void RigidWorld::ReleaseShapeSlots(std::int32_t index) {
  if (!shapeRecords_.IsUsed(index)) return;
  shapeRecords_[index].flags = 0;
  shapeRecords_[index].shape = nullptr;
  shapeRecords_.Free(index);
  worldStates_.Free(index);
}

void RigidWorld::SetBodyReleaseHook(BodyReleaseHook hook, void* context) {
  releaseHook_ = hook;
  releaseContext_ = context;
}

void RigidWorld::UpdateDerivedData() {
  UpdateBodyMatrices(bodies_.Items(), bodies_.SlotCount());
  const std::int32_t shapes = shapeRecords_.SlotCount();
  UpdateShapes(shapeRecords_.Items(), worldStates_.Items(), shapes, bodies_.Items());
  RebuildShapeTree(tree_, shapeRecords_.Items(), worldStates_.Items(), shapes);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
