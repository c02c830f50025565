#include "src/Lay/Library/Kinds/ResourceRequest.h"

#include <new>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutSetupListener.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

ResourceRequest::ResourceRequest(const LayoutBindContext& context, ILayoutBaseObject& object,
                                 const RequestPair* pairs, std::uint32_t count) {
  if (context.setupListener == nullptr) return;
  LayoutResourcePair* list = fixed_;
  if (count > kFixedPairCount) {
    heap_ = new (std::nothrow) LayoutResourcePair[count];
    if (heap_ == nullptr) return;
    list = heap_;
  }
  for (std::uint32_t i = 0; i < count; ++i)
    list[i] = {pairs[i].typeCode, pairs[i].name != nullptr ? pairs[i].name : ""};
  if (!results_.Resize(count)) return;
  for (std::uint32_t i = 0; i < count; ++i) results_[i] = nullptr;
  LayoutReferenceRequest request;
  request.pairCount = count;
  request.pairs = list;
  request.objectId = object.GetObjectId();
  request.type = object.GetType();
  request.layoutId = context.manager != nullptr ? context.manager->GetLayoutId() : 0;
  // The layout's resolver: its manager when the manager resolves names,
  // else the set-up listener when it does.
  request.resolver = dynamic_cast<ILayoutResourceContext*>(context.manager);
  if (request.resolver == nullptr)
    request.resolver = dynamic_cast<ILayoutResourceContext*>(context.setupListener);
  request.results = &results_;
  context.setupListener->ResolveReferences(request);
  sent_ = true;
}

ResourceRequest::~ResourceRequest() {
  delete[] heap_;
  results_.ClearAndFree();
}

bool NodeMatches(const ResourceNode* node, std::uint32_t typeCode, const char* name16) {
  if (node == nullptr || node->GetType() != typeCode) return false;
  return LayoutBaseObject::MakeKey(node->GetName()) == LayoutBaseObject::MakeKey(name16);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
