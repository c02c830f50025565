#pragma once

#include <cstdint>
#include <string>

#include "src/Vfx/Common/ResourceId.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

// Debug texts of resources. A type tag: "rtype(leaf[6c,65,61,66])", the four
// letters in reading order (bytes that are not printable as '.') and its
// four bytes from the highest.
std::string FormatResourceType(std::uint32_t tag);
// "<message> rid(<id>), rtype(...)", or without a message (null)
// "rid(<id>), rtype(...)".
std::string FormatResourceLine(const char* message, std::uint32_t tag, const Common::ResourceId& id);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
