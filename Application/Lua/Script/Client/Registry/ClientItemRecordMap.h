#pragma once

// The records of client-made items by item id, owned by the map.

#include <cstdint>
#include <map>
#include <memory>

namespace Application::Lua::Script::Client {

// The per-item record of a client-made item. The item classes fill it in;
// here it only carries its id.
struct ClientItemRecord {
  explicit ClientItemRecord(std::int64_t id) : itemId(id) {}
  virtual ~ClientItemRecord() = default;
  std::int64_t itemId;
};

class ClientItemRecordMap {
 public:
  // Null when the id has no record.
  ClientItemRecord* Find(std::int64_t id) const;
  // The id's record, made when it has none.
  ClientItemRecord& Insert(std::int64_t id);
  // Deletes the record; nothing for an id without one.
  void Erase(std::int64_t id);
  std::size_t GetCount() const { return records_.size(); }

 private:
  std::map<std::int64_t, std::unique_ptr<ClientItemRecord>> records_;
};

}  // namespace Application::Lua::Script::Client
