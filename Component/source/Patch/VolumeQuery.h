#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// What the applier asks of the volume under the installation root: the
// allocation unit and the bytes the caller may still use. The default asks
// the system (statvfs); tests put in their own figures.
class VolumeQuery {
 public:
  virtual ~VolumeQuery() = default;
  virtual bool GetClusterSize(const Yorb::Misc::Utf8String& root, std::uint32_t& bytes) const;
  virtual bool GetFreeSpace(const Yorb::Misc::Utf8String& root, std::uint64_t& bytes) const;

  // The system's answers, shared by every applier without a query of its own.
  static const VolumeQuery& System();
};

}  // namespace Component::Patch
