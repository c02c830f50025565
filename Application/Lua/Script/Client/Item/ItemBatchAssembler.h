#pragma once

// Turns one actor's item messages into batches of item commands:
// consecutive item, link or clear messages merge into one command, an
// update end closes the batch, and an item work message makes a batch of
// its own. Payloads are server input: each is checked against its layout.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Item/ItemCommands.h"
#include "Application/Lua/Script/Client/Item/ItemRecords.h"

namespace Application::Lua::Script::Client::Item {

// The zone message kinds of item batches.
enum ItemMessage : std::uint16_t {
  kPackageStartMessage = 326,
  kItemMessage = 328,   // 329 up to 8, 330/331/332: 16, 32, 64
  kLinkMessage = 333,   // 334 up to 8, 335/336/337
  kClearMessage = 338,  // 339 up to 8, 340/341/342
  kUpdateStartMessage = 365,
  kUpdateEndMessage = 366,
  kItemWorkMessage = 374,
};

// The mode of the batches made for item work messages.
inline constexpr std::uint8_t kWorkOnlyMode = 255;

class ItemBatchAssembler {
 public:
  enum class Result : std::uint8_t { kRefused, kTaken, kClosed };

  static bool IsItemMessage(std::uint16_t kind);

  // A payload too short for its layout, or a count byte outside 0 to 8, is
  // refused and changes nothing.
  Result Feed(std::uint16_t kind, Bytes payload);

  // The decoded parts of a transaction, as `Feed` adds them: each opens the
  // batch when none is open; item, link and clear records merge into a
  // last command of their kind; the end closes the batch; item work makes
  // a closed batch of its own beside the open one.
  void Start(std::uint8_t mode);
  void AddPackageStart(const PackageRecord& record);
  void AddItems(std::vector<ItemRecord> records);
  void AddLinks(std::vector<ItemLinkRecord> records);
  void AddClears(std::vector<std::uint16_t> slots);
  void End();
  void AddWork(ItemWorkRecord record, std::uint8_t mode = kWorkOnlyMode);
  // The oldest closed batch, none when there is none.
  std::unique_ptr<ItemCommandBatch> TakeClosed();
  std::size_t GetClosedCount() const { return closed_.size(); }
  bool HasOpenBatch() const { return open_ != nullptr; }

 private:
  ItemCommandBatch& Open();
  void Close();

  std::unique_ptr<ItemCommandBatch> open_;
  std::deque<std::unique_ptr<ItemCommandBatch>> closed_;
};

}  // namespace Application::Lua::Script::Client::Item
