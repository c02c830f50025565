#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Component/source/Log/LogModuleInterface.h"
#include "Component/source/Log/LogPage.h"

namespace Component::Resource {
class ResourceModuleInterface;
}

namespace Component::Log {

// New entries collect in a pending block; every 60 entries the block becomes
// a page written to the user's folder and kept in memory. The 20 newest pages
// plus the pending block are readable.
class LogModule : public LogModuleInterface {
 public:
  static constexpr std::int32_t kEntriesPerPage = 60;
  static constexpr std::int32_t kPageSlots = 20;
  static constexpr std::int32_t kVisibleEntries = 1200;
  static constexpr std::size_t kPendingTextReserve = 7680;

  LogModule(Resource::ResourceModuleInterface* resources, std::uint32_t userId);
  ~LogModule() override;
  LogModule(const LogModule&) = delete;
  LogModule& operator=(const LogModule&) = delete;

  void Clear() override;
  void SetUser(std::uint32_t userId) override;
  std::int32_t GetLastIndex() const override { return entryCount_ - 1; }
  std::int32_t GetDroppedCount() const override { return entryCount_ == 0 ? -1 : droppedCount_; }
  std::int32_t GetVisibleCount() const override;
  std::int32_t AddText(const Yorb::Misc::Utf8String& text) override;
  std::int32_t AddEntry(const char* bytes, std::uint32_t length) override;
  void GetEntryText(Yorb::Misc::Utf8String& out, std::int32_t index) const override;
  const char* GetEntry(std::int32_t index, std::int32_t& length) const override;

  std::uint32_t GetUserId() const { return userId_; }
  std::int32_t GetPagesWritten() const { return pagesWritten_; }
  std::int32_t GetPendingCount() const { return static_cast<std::int32_t>(pendingEnds_.size()); }
  // The page in a slot (0 newest), null when the slot is empty.
  const LogPage* GetPage(std::int32_t slot) const;

 private:
  void PackPending();
  void Reset();
  void FillSlots();

  Resource::ResourceModuleInterface* resources_;
  std::uint32_t userId_;
  std::int32_t pagesWritten_ = 0;
  std::int32_t entryCount_ = 0;
  std::int32_t droppedCount_ = 0;
  std::deque<std::unique_ptr<LogPage>> slots_;
  std::vector<std::uint32_t> pendingEnds_;
  std::vector<char> pendingText_;
};

}  // namespace Component::Log
