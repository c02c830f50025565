#pragma once

// Per layout, the resources its layout file lists, grouped by block name.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Map::Resource {

class ResouceInfo {
 public:
  virtual ~ResouceInfo() = default;
  std::array<char, 16> name{};
  std::int32_t blockIndex = 0;
  std::uint32_t fileKey = 0;  // 0 marks a block header
  std::uint32_t typeCode = 0;
};

class ResourceList {
 public:
  static constexpr std::size_t kBlockNameSize = 24;
  static constexpr char kDefaultBlockName[] = "DEF_BLK";
  using BlockName = std::array<char, kBlockNameSize>;

  ResourceList();
  virtual ~ResourceList() = default;

  void Reset();
  // Count entries; the block-name list reserves room by layout kind.
  void Allocate(std::int32_t layoutKind, std::uint32_t count);
  // A 32-byte entry record: the file key, or for a block header its index.
  std::int32_t SetEntry(std::uint32_t index, const std::uint8_t* record);
  std::int32_t IndexOfBlockName(const char* name) const;
  std::int32_t AddBlockName(const char* name);
  const char* BlockNameAt(std::size_t index) const;
  std::uint32_t FindKey(const char* name, std::uint32_t typeCode) const;
  bool CollectBlockEntries(const char* blockName, std::vector<const ResouceInfo*>& out) const;
  void Clear();

  std::size_t EntryCount() const { return entries_.size(); }
  const ResouceInfo& EntryAt(std::size_t index) const { return entries_[index]; }
  std::size_t BlockNameCount() const { return blockNames_.size(); }
  std::size_t BlockNameCapacity() const { return blockNames_.capacity(); }
  const char* CurrentBlockName() const { return current_.data(); }

 private:
  std::vector<ResouceInfo> entries_;
  BlockName current_{};
  // Index of the current block name in the list (-1 for "DEF_BLK" until a
  // header of that name is read), kept so that entries need no search.
  std::int32_t currentIndex_ = -1;
  std::vector<BlockName> blockNames_;
};

// Why a resource list was not read whole.
enum class ParseResult { kOk, kTooSmall, kBadMagic, kSizeBeyondBuffer, kEntriesBeyondSize };

// Reads the MapLayoutResourceData block into the list: only whole entries
// that lie inside both the declared size and the buffer are taken.
ParseResult ParseResourceData(ResourceList& list, std::int32_t layoutKind, const std::uint8_t* data,
                              std::size_t size);
const char* ParseResultText(ParseResult result);

}  // namespace Application::Scene::Actor::Map::Resource
