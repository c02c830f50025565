#pragma once

// The factory of one base-object kind: makes and deletes its kind's base
// objects and instance properties and recognises its kind's class code and
// class path. The object factory files one creator per kind.

#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutBaseObject;
class ILayoutInstanceObjectProperty;

class ILayoutBaseObjectCreator {
 public:
  virtual ~ILayoutBaseObjectCreator() = default;
  virtual ILayoutBaseObject* CreateBaseObject() = 0;
  virtual void DestroyBaseObject(ILayoutBaseObject* object) = 0;
  // Null for kinds without an instance property.
  virtual ILayoutInstanceObjectProperty* CreateInstanceObjectProperty() = 0;
  virtual void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) = 0;
  virtual std::uint32_t GetType() const = 0;
  virtual bool IsClassCode(std::uint32_t code) const = 0;
  virtual bool IsClassName(const char* classPath) const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
