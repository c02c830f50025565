#include "Component/source/Log/LogModule.h"

#include <algorithm>

namespace Component::Log {

LogModule::LogModule(Resource::ResourceModuleInterface* resources, std::uint32_t userId)
    : resources_(resources), userId_(userId) {
  pendingText_.reserve(kPendingTextReserve);
}

LogModule::~LogModule() {
  Reset();
}

void LogModule::FillSlots() {
  slots_.clear();
  slots_.resize(kPageSlots);
}

void LogModule::Clear() {
  Reset();
  FillSlots();
}

void LogModule::SetUser(std::uint32_t userId) {
  if (userId == userId_) return;
  userId_ = userId;
  Reset();
  FillSlots();
}

std::int32_t LogModule::GetVisibleCount() const {
  return std::min(entryCount_, kVisibleEntries);
}

std::int32_t LogModule::AddText(const Yorb::Misc::Utf8String& text) {
  return AddEntry(text.GetBuffer(), text.GetByteLength());
}

std::int32_t LogModule::AddEntry(const char* bytes, std::uint32_t length) {
  if (bytes && length > 0) pendingText_.insert(pendingText_.end(), bytes, bytes + length);
  pendingEnds_.push_back(static_cast<std::uint32_t>(pendingText_.size()));
  const std::int32_t index = entryCount_++;
  if (index >= kVisibleEntries) ++droppedCount_;
  if (GetPendingCount() == kEntriesPerPage) {
    PackPending();
    pendingEnds_.clear();
    pendingText_.clear();
  }
  return index;
}

void LogModule::PackPending() {
  if (!slots_.empty()) slots_.pop_back();
  std::unique_ptr<LogPage> page;
  if (resources_) {
    page = std::make_unique<LogPage>(*resources_, userId_, pagesWritten_, entryCount_ - GetPendingCount(),
                                     entryCount_, pendingEnds_, pendingText_);
  }
  slots_.push_front(std::move(page));
  ++pagesWritten_;
}

void LogModule::Reset() {
  if (!pendingEnds_.empty()) PackPending();
  slots_.clear();
  pendingEnds_.clear();
  pendingText_.clear();
  pagesWritten_ = 0;
  entryCount_ = 0;
  droppedCount_ = 0;
}

const LogPage* LogModule::GetPage(std::int32_t slot) const {
  if (slot < 0 || slot >= static_cast<std::int32_t>(slots_.size())) return nullptr;
  return slots_[static_cast<std::size_t>(slot)].get();
}

const char* LogModule::GetEntry(std::int32_t index, std::int32_t& length) const {
  length = 0;
  if (index < 0) {
    if (entryCount_ == 0) return nullptr;
    index = entryCount_ - 1;
  }
  if (index >= entryCount_) return nullptr;
  const std::int32_t distance = GetLastIndex() - index;
  const std::int32_t pending = GetPendingCount();
  if (distance < pending) {
    const auto k = static_cast<std::size_t>(pending - distance - 1);
    const std::uint32_t start = k == 0 ? 0 : pendingEnds_[k - 1];
    length = static_cast<std::int32_t>(pendingEnds_[k] - start);
    return pendingText_.data() + start;
  }
  const std::int32_t slot = (distance - pending) / kEntriesPerPage;
  if (slot >= kPageSlots) return nullptr;
  const LogPage* page = GetPage(slot);
  if (!page) return nullptr;
  length = page->GetLength(index);
  return page->GetText(index);
}

void LogModule::GetEntryText(Yorb::Misc::Utf8String& out, std::int32_t index) const {
  std::int32_t length = 0;
  const char* text = GetEntry(index, length);
  if (text && length > 0) {
    out.AssignBytes(text, static_cast<std::uint32_t>(length));
  } else {
    out.Clear();
  }
}

}  // namespace Component::Log
