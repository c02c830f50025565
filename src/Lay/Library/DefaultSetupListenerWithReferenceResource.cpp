#include "src/Lay/Library/DefaultSetupListenerWithReferenceResource.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"

#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

void DefaultSetupListenerWithReferenceResource::ResolveReferences(LayoutReferenceRequest& request) {
  if (request.results == nullptr) return;
  if (request.pairCount == 0 || request.pairs == nullptr || request.resolver == nullptr) {
    request.results->Clear();
    return;
  }
  const std::uint32_t previous = request.results->GetCount();
  if (!request.results->Resize(request.pairCount)) return;
  // Entries the base object did not size stay null.
  for (std::uint32_t i = previous; i < request.pairCount; ++i) (*request.results)[i] = nullptr;
  ILayoutWorld* world = GetLayoutWorld();
  if (world == nullptr || world->FindLayoutManagerById(request.layoutId) == nullptr) return;
  for (std::uint32_t i = 0; i < request.pairCount; ++i) {
    char name[kNameSize + 1] = {};
    // The name's first 16 bytes, zero padded (the buffer starts zeroed).
    if (const char* given = request.pairs[i].name; given != nullptr)
      std::memcpy(name, given, strnlen(given, kNameSize));
    (*request.results)[i] = request.resolver->ResolveResource(request.pairs[i].typeCode, name);
  }
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
