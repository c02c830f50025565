#include "Component/source/Patch/VolumeQuery.h"

#include "yorb/File/LocalDir.h"

namespace Component::Patch {

bool VolumeQuery::GetClusterSize(const Yorb::Misc::Utf8String& root, std::uint32_t& bytes) const {
  return Yorb::File::LocalDir::GetClusterSize(root, bytes) && bytes > 0;
}

bool VolumeQuery::GetFreeSpace(const Yorb::Misc::Utf8String& root, std::uint64_t& bytes) const {
  return Yorb::File::LocalDir::GetFreeSpace(root, bytes);
}

const VolumeQuery& VolumeQuery::System() {
  static const VolumeQuery query;
  return query;
}

}  // namespace Component::Patch
