#pragma once

#include <cstdint>
#include <map>

#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {

// The indexes of a resource module: requests by id in one, every other
// request by path in the other. Only the owner thread touches them.
class ResourceModuleBase : public ResourceModuleInterface, public Yorb::Misc::NonCopyable {
 public:
  struct PathLess {
    bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const {
      return a.Compare(b) < 0;
    }
  };
  using IdIndex = std::multimap<std::uint32_t, Resource*>;
  using PathIndex = std::multimap<Yorb::Misc::Utf8String, Resource*, PathLess>;

  ResourceModuleBase() = default;
  // Deletes every indexed request. A derived module makes sure first that
  // no queue and no file thread still holds one.
  ~ResourceModuleBase() override;

  // Cancels all queued file requests and deletes every indexed request.
  virtual void ReleaseAll() = 0;

  // Shared lookup: the first entry of the key with an equal offset, a size at
  // least the requested one (size 0 takes the entry's file size) and a state
  // below Dead gets one more reference and is answered; null when none.
  Resource* FindById(std::uint32_t fileId, std::uint32_t offset, std::uint32_t size);
  Resource* FindByPath(const Yorb::Misc::Utf8String& path, std::uint32_t offset, std::uint32_t size);

  std::size_t GetIndexedCount() const { return ids_.size() + paths_.size(); }
  const IdIndex& GetIdIndex() const { return ids_; }
  const PathIndex& GetPathIndex() const { return paths_; }

 protected:
  void Enter(std::uint32_t fileId, Resource* resource) { ids_.emplace(fileId, resource); }
  void Enter(const Yorb::Misc::Utf8String& path, Resource* resource) { paths_.emplace(path, resource); }
  // Deletes every indexed request that no queue holds any more.
  void DeleteIndexed();

  IdIndex ids_;
  PathIndex paths_;
};

}  // namespace Component::Resource
