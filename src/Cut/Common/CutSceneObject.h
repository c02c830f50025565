#pragma once

namespace YORB::Ulka::Engine::Cut::Common {

// The base of every object of a cut. Most of them are placed in one memory
// block (a runtime data block or a scheduler's bump block) and destroyed by
// their containers; their destructors free no memory.
class CutSceneObject {
 public:
  CutSceneObject() = default;
  virtual ~CutSceneObject() = default;
  CutSceneObject(const CutSceneObject&) = delete;
  CutSceneObject& operator=(const CutSceneObject&) = delete;
};

}  // namespace YORB::Ulka::Engine::Cut::Common
