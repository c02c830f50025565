#include "src/Lay/Parvel/LayoutBaseObjectCreator.h"

#include <cstring>

#include "src/Lay/Parvel/LayoutBaseObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutBaseObjectCreator::LayoutBaseObjectCreator(std::uint32_t kind, const char* classPath)
    : kind_(kind), path_(classPath != nullptr ? classPath : ""), code_(LayoutClassCode(path_)) {}

ILayoutBaseObject* LayoutBaseObjectCreator::CreateBaseObject() {
  return new (LayoutBaseObject::kCategory) LayoutBaseObject(static_cast<std::int32_t>(kind_));
}

void LayoutBaseObjectCreator::DestroyBaseObject(ILayoutBaseObject* object) {
  delete object;
}

void LayoutBaseObjectCreator::DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) {
  delete property;
}

bool LayoutBaseObjectCreator::IsClassName(const char* path) const {
  return path != nullptr && std::strcmp(path, path_) == 0;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
