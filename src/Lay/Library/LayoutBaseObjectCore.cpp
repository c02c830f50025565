#include "src/Lay/Library/LayoutBaseObjectCore.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

void DestroyReleasedBaseObject(ILayoutBaseObject* object, LayoutMemoryObject* memory) {
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroyBaseObject(object);
  else
    delete memory;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
