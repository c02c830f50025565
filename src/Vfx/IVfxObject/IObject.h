#pragma once

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// Root of every interface and object of the effects engine. Interfaces and
// the common object base derive from it virtually, so an object that is both
// (an actor, a leaf) holds one root.
class IObject {
 public:
  virtual ~IObject() = default;

 protected:
  IObject() = default;
  IObject(const IObject&) = default;
  IObject& operator=(const IObject&) = default;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
