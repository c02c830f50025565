#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/IAsyncFileSystem.h"
#include "src/PackResource/CharArray.h"
#include "src/PackResource/PackFilesContainer.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

struct RequestItem;

// The reads one request has in flight. Guarded by the request container's
// lock: every call comes from the container with it held.
class ReadPackResource {
 public:
  static constexpr std::size_t kReservedItems = 256;

  class ReadingItem {
   public:
    ReadPackResource* reader = nullptr;
    const FileInfo* file = nullptr;
    std::string path;
    PackNode* parent = nullptr;
    PackNode* node = nullptr;
    Engine::Common::Misc::IAsyncFileSystem::Request* handle = nullptr;
    CharArray bytes;
    bool done = false;
    bool aborted = false;
    std::size_t index = 0;
    // The file system's 32-bit user word names the item through this key,
    // never by address.
    std::int32_t key = 0;
  };

  explicit ReadPackResource(RequestItem& owner);
  RequestItem& GetOwner() const { return owner_; }
  // Placed in the first free place.
  ReadingItem* AddItem(const FileInfo& file, std::string path, PackNode* parent, std::int32_t key);
  std::unique_ptr<ReadingItem> TakeItem(const ReadingItem* item);
  std::vector<std::unique_ptr<ReadingItem>> TakeAll();
  std::size_t GetInFlightCount() const;

 private:
  RequestItem& owner_;
  std::vector<std::unique_ptr<ReadingItem>> items_;
};

struct RequestItem {
  static constexpr std::size_t kReservedNodes = 256;

  RequestItem() : reader(*this) { nodes.reserve(kReservedNodes); }
  RequestItem(const RequestItem&) = delete;
  RequestItem& operator=(const RequestItem&) = delete;

  ReadPackResource reader;
  std::int32_t serial = 0;
  PackFileInfo* pack = nullptr;
  PackNode* parent = nullptr;
  std::vector<PackNode*> nodes;  // each holds a reference
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
