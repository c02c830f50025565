#pragma once

// The reference request a kind hands its layout's set-up listener: up to 128
// pairs in a fixed list (the rest {0, empty text}), more in a list from the
// layout memory space, and the results list the listener fills.

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Library/Kinds/KindCommon.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

// Left uninitialised when declared without values: a kind lists its pairs
// on the stack in a list of the longest length and fills only what it sends.
struct RequestPair {
  std::uint32_t typeCode;
  const char* name;
};

class ResourceRequest {
 public:
  // Sends the request at once (nothing without a set-up listener or, above
  // 128 pairs, without memory for the list: Sent() then answers false).
  ResourceRequest(const LayoutBindContext& context, ILayoutBaseObject& object, const RequestPair* pairs,
                  std::uint32_t count);
  ~ResourceRequest();
  ResourceRequest(const ResourceRequest&) = delete;
  ResourceRequest& operator=(const ResourceRequest&) = delete;

  bool Sent() const { return sent_; }
  bool UsedHeapList() const { return heap_ != nullptr; }
  // The node the listener gave for pair i; null for none or an i it did not fill.
  ResourceNode* Result(std::uint32_t i) const { return results_.GetAt(i); }

 private:
  LayoutResourcePair fixed_[kFixedPairCount];
  LayoutResourcePair* heap_ = nullptr;
  Common::TDynamicPointerArray<ResourceNode> results_;
  bool sent_ = false;
};

// The node's type code is `typeCode` and its name's first 16 bytes (zero
// padded) equal those of name16.
bool NodeMatches(const ResourceNode* node, std::uint32_t typeCode, const char* name16);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
