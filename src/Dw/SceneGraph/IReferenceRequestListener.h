#pragma once

#include <cstdint>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// Told of every resource that another resource needs present.
class IReferenceRequestListener {
 public:
  virtual ~IReferenceRequestListener() = default;
  virtual bool OnRequest(const ResourceUid& referencingId, std::uint32_t referencingType,
                         const ResourceUid& referencedId, std::uint32_t referencedType) {
    (void)referencingId;
    (void)referencingType;
    (void)referencedId;
    (void)referencedType;
    return true;
  }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
