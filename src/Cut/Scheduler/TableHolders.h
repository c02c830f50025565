#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Set by the game on a cut: turns a clip identifier (from the "ClipGid"
// table) into the resource node that clip uses.
class IClipResourceResolver {
 public:
  virtual ~IClipResourceResolver() = default;
  virtual Dw::SceneGraph::Resource::ResourceNode* Resolve(std::uint32_t clipId) = 0;
};

// A table of i16 offsets with its records behind them ("String",
// "CTrkPro"): entry i lies at table + offset[i]. Every lookup is checked
// against the table's bytes.
class OffsetTableView {
 public:
  OffsetTableView() = default;
  OffsetTableView(const std::uint8_t* table, std::size_t size)
      : table_(table), size_(table == nullptr ? 0 : size) {}

  const std::uint8_t* GetTable() const { return table_; }
  std::size_t GetSize() const { return size_; }
  // Entry i with at least `minimum` bytes inside the table; null otherwise.
  const std::uint8_t* GetEntry(std::int64_t index, std::size_t minimum) const;
  // Text i: null unless it ends inside the table.
  const char* GetText(std::int64_t index) const;

 private:
  const std::uint8_t* table_ = nullptr;
  std::size_t size_ = 0;
};

// The string table holder of the runtime data: {table, 0}.
struct StringTableHolder {
  OffsetTableView table;
  std::uint32_t reserved = 0;
};

// The track property table holder ("CTrkPro"; empty when the cut has none).
struct TrackPropertyTable {
  OffsetTableView table;
  // Property i's address when its i16 kind lies inside the table.
  const std::uint8_t* GetProperty(std::int64_t index) const { return table.GetEntry(index, 2); }
};

// An indexed table ("@FCURVE", "Light"): u16 count, u16 offsets in 16-byte
// units from the entry area. The resolver, when the game set one, turns a
// clip identifier into a resource node.
struct IndexedTableView {
  const std::uint8_t* table = nullptr;
  const std::uint8_t* entries = nullptr;
  std::size_t size = 0;
  IClipResourceResolver* resolver = nullptr;

  std::uint16_t GetCount() const;
  // Entry i with at least `minimum` bytes inside the table; null otherwise.
  const std::uint8_t* GetEntry(std::int64_t index, std::size_t minimum) const;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
