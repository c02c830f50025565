#include "Component/source/GAM/ParameterCollection.h"

namespace Component::GAM {

InterfaceMetadataProvider& NullMetadataProvider() {
  static InterfaceMetadataProvider provider;
  return provider;
}

}  // namespace Component::GAM
