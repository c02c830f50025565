#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "src/Common/IAsyncFileSystem.h"
#include "src/PackResource/PackFileParam.h"
#include "src/PackResource/PackFilesContainer.h"
#include "src/PackResource/ReadPackResource.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

// The requests made for packs: each takes the nodes of its files that exist
// already and reads the others asynchronously into new nodes. Freed places
// are reused.
class RequestContainer {
 public:
  using IAsyncFileSystem = Engine::Common::Misc::IAsyncFileSystem;
  static constexpr std::size_t kReservedRequests = 256;

  RequestContainer(PackFileParam& param, PackFilesContainer& packs, IAsyncFileSystem* files);
  ~RequestContainer();
  RequestContainer(const RequestContainer&) = delete;
  RequestContainer& operator=(const RequestContainer&) = delete;

  // Without a parent the pack's own parent node is used. The request is
  // started at once.
  RequestItem* Add(PackFileInfo& pack, PackNode* parent);
  bool IsRequested(const PackFileInfo* pack) const;
  // The pack's first request has no read in flight (false when not requested).
  bool IsComplete(const PackFileInfo* pack) const;
  // Deletes the pack's first request; false when it had none.
  bool DeleteFirst(const PackFileInfo* pack);
  // Every request of the pack, or every request when the pack is null.
  void DeleteAll(const PackFileInfo* pack);
  // Every request whose parent is the node or lies below it.
  void DeleteWithin(PackNode* ancestor);
  std::size_t GetCount() const;

  // The file system's callbacks, by the reading item's key.
  std::uint8_t* OnBuffer(std::int32_t key, std::int32_t size);
  void OnComplete(std::int32_t key, const std::uint8_t* data, std::int32_t size);

 private:
  void Start(RequestItem& request);
  void Finish(std::int32_t key, PackNode* node);
  void Delete(std::unique_ptr<RequestItem> request);

  PackFileParam& param_;
  PackFilesContainer& packs_;
  IAsyncFileSystem* files_;
  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<RequestItem>> requests_;
  std::int32_t serial_ = 1;
  std::map<std::int32_t, ReadPackResource::ReadingItem*> reading_;
  std::int32_t nextKey_ = 1;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
