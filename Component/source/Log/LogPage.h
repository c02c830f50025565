#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Log {

// One page of the message log: a user file "log/%08x.log" holding a run of
// entries. A page is either made from the log's pending entries (and written
// in the background) or loaded from its file; it answers for its own entries.
class LogPage : public Resource::ResourceEvent {
 public:
  static constexpr std::uint32_t kHeaderSize = 8;

  // Loads the page file; the page answers once the file has arrived.
  LogPage(Resource::ResourceModuleInterface& requester, std::uint32_t userId, std::int32_t page);
  // Makes the page from pending entries (cumulative end offsets and their
  // text bytes) and hands the file to the file thread for writing.
  LogPage(Resource::ResourceModuleInterface& requester, std::uint32_t userId, std::int32_t page,
          std::int32_t first, std::int32_t end, const std::vector<std::uint32_t>& ends,
          const std::vector<char>& text);
  ~LogPage() override;
  LogPage(const LogPage&) = delete;
  LogPage& operator=(const LogPage&) = delete;

  static Yorb::Misc::Utf8String FileName(std::int32_t page);

  bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;

  // 0 without an index or for an entry outside the page.
  std::int32_t GetLength(std::int32_t entry) const;
  // Null without an index, for an empty entry or one outside the page.
  const char* GetText(std::int32_t entry) const;

  bool HasIndex() const { return index_ != nullptr; }
  std::int32_t GetFirst() const { return first_; }
  std::int32_t GetEnd() const { return end_; }

 private:
  struct Index {
    std::uint32_t count = 0;
    const std::uint8_t* ends = nullptr;  // count little-endian u32
    const char* text = nullptr;
  };

  // Builds the index over locked data after checking every offset against
  // the buffer; false (nothing kept) for a malformed page.
  bool BuildIndex(const std::uint8_t* data, std::uint32_t size);
  std::uint32_t EndAt(std::uint32_t k) const;

  Resource::Resource* request_ = nullptr;
  bool locked_ = false;
  std::unique_ptr<Index> index_;
  std::int32_t first_ = 0;
  std::int32_t end_ = 0;
};

}  // namespace Component::Log
