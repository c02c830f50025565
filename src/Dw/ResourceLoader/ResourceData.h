#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/ResourceLoader/ContainerHeader.h"
#include "src/Dw/ResourceLoader/IResourceData.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

// Layout of a resource file ("KVDBRES "): a 48-byte container header, a
// 16-byte table header, E 16-byte entries and the data area behind them.
struct ResourceFileLayout {
  static constexpr char kMagic[9] = "KVDBRES ";
  static constexpr std::size_t kByteOrder = ContainerHeader::kByteOrder;
  static constexpr std::size_t kMarker = ContainerHeader::kMarker;
  static constexpr std::size_t kEntryCount = ContainerHeader::kSize;
  static constexpr std::size_t kStringOffset = 52;
  static constexpr std::size_t kStringCount = 56;
  static constexpr std::size_t kRootType = 60;
  static constexpr std::size_t kEntries = 64;
  static constexpr std::size_t kEntrySize = 16;
  // Written at kMarker once a buffer has been converted in place.
  static constexpr std::uint32_t kPreparedMarker = 0x494E4954;  // 'INIT'
  static constexpr const char* kTypeEntryName = "RESOURCE_TYPE";
  static constexpr const char* kIdEntryName = "RESOURCE_ID";
};

// A view over a resource file in memory. The first reader of a buffer
// converts it in place to little-endian and marks it, so later readers of the
// same buffer convert nothing. Every count, offset, size and string index is
// checked against the buffer before anything is converted; a file that does
// not fit is refused as a whole (IsValid false, no resources) and left
// untouched.
class ResourceData : public IResourceData {
 public:
  using AllocationContext = SceneGraph::Resource::ResourceAllocationContext;

  ResourceData(void* file, std::size_t size, AllocationContext* context = nullptr);
  // Reads the handle's block and makes one sub-handle of it per resource
  // (they belong to the source handle and go with it).
  ResourceData(Memory::Alternative::IHandle* source, AllocationContext* context);
  ~ResourceData() override = default;
  ResourceData(const ResourceData&) = delete;
  ResourceData& operator=(const ResourceData&) = delete;

  bool IsValid() const { return valid_; }

  std::uint32_t GetResourceCount() const override;
  const void* FindData(const char* name, std::uint32_t n) const override;
  const void* GetData(std::uint32_t index) const override;
  Memory::Alternative::IHandle* GetHandle(std::uint32_t index) const override;
  AllocationContext* GetAllocationContext() const override { return context_; }
  std::uint32_t GetSize(std::uint32_t index) const override;
  const char* GetName(std::uint32_t index) const override;
  std::uint32_t GetType(std::uint32_t index) const override;
  std::uint64_t GetIdHalf(std::uint32_t index, int half) const override;
  std::uint32_t GetRootType() const override { return rootType_; }

 private:
  struct Entry {
    std::uint32_t name;
    std::uint32_t offset;
    std::uint32_t size;
  };
  template <class T>
  using EngineVector = std::vector<T, Memory::EngineAllocator<T>>;

  void Prepare();
  Entry ReadEntry(std::uint32_t index) const;
  const char* EntryName(std::uint32_t index) const;
  // Index of the first entry named `name`, or -1.
  long FindEntry(const char* name) const;

  std::uint8_t* file_ = nullptr;
  std::size_t size_ = 0;
  AllocationContext* context_ = nullptr;
  bool valid_ = false;
  std::uint32_t entryCount_ = 0;
  std::uint32_t rootType_ = 0;
  std::size_t dataArea_ = 0;
  long typeEntry_ = -1;
  long idEntry_ = -1;
  std::uint32_t specials_ = 0;
  EngineVector<const char*> strings_;
  EngineVector<Memory::Alternative::IHandle*> handles_;
};

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
