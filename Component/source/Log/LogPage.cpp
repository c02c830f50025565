#include "Component/source/Log/LogPage.h"

#include <cstring>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"

namespace Component::Log {

namespace {

constexpr std::int32_t kTag = 0;
constexpr std::uint32_t kWordSize = 4;

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteU32(std::uint8_t* p, std::uint32_t v) {
  for (std::uint32_t i = 0; i < kWordSize; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

Yorb::Misc::Utf8String LogPage::FileName(std::int32_t page) {
  return Yorb::Misc::Utf8String::Format("log/%08x.log", static_cast<std::uint32_t>(page));
}

LogPage::LogPage(Resource::ResourceModuleInterface& requester, std::uint32_t userId, std::int32_t page) {
  request_ = requester.ReadUserFile(userId, FileName(page), 0, 0, this, kTag);
}

LogPage::LogPage(Resource::ResourceModuleInterface& requester, std::uint32_t userId, std::int32_t page,
                 std::int32_t first, std::int32_t end, const std::vector<std::uint32_t>& ends,
                 const std::vector<char>& text)
    : first_(first), end_(end) {
  const auto count = static_cast<std::uint32_t>(ends.size());
  const std::uint32_t size = kHeaderSize + kWordSize * count + static_cast<std::uint32_t>(text.size());
  request_ = requester.CreateUserBuffer(userId, FileName(page), size, false);
  if (!request_) return;
  std::uint8_t* data = request_->LockDataForWrite();
  if (!data) return;
  WriteU32(data, static_cast<std::uint32_t>(first));
  WriteU32(data + kWordSize, static_cast<std::uint32_t>(end));
  for (std::uint32_t k = 0; k < count; ++k) WriteU32(data + kHeaderSize + kWordSize * k, ends[k]);
  if (!text.empty()) std::memcpy(data + kHeaderSize + kWordSize * count, text.data(), text.size());
  request_->UnlockDataForWrite(true);
  if (const std::uint8_t* locked = request_->LockData()) {
    locked_ = true;
    BuildIndex(locked, size);
  }
  // A page that cannot be written is kept in memory all the same.
  requester.WriteUserFile(request_, nullptr, kTag);
}

LogPage::~LogPage() {
  if (request_) {
    if (locked_) request_->UnlockData();
    request_->Release(nullptr, kTag, false, false);
  }
}

bool LogPage::OnRead(bool success, Resource::Resource* resource, std::int32_t argument) {
  (void)argument;
  if (!success || index_ || !resource || resource != request_) return success;
  const std::uint8_t* data = resource->LockData();
  if (!data) return success;
  const auto size = static_cast<std::uint32_t>(resource->GetSize());
  if (BuildIndex(data, size)) {
    locked_ = true;
  } else {
    resource->UnlockData();
  }
  return success;
}

bool LogPage::BuildIndex(const std::uint8_t* data, std::uint32_t size) {
  // The file comes back from the user's folder: every number in it is
  // checked against the buffer before the index is trusted.
  if (!data || size < kHeaderSize) return false;
  const std::uint32_t first = ReadU32(data);
  const std::uint32_t end = ReadU32(data + kWordSize);
  if (end < first || static_cast<std::int32_t>(first) < 0 || static_cast<std::int32_t>(end) < 0) return false;
  const std::uint64_t count = end - first;
  const std::uint64_t textStart = kHeaderSize + kWordSize * count;
  if (textStart > size) return false;
  const std::uint64_t textSize = size - textStart;
  std::uint32_t previous = 0;
  for (std::uint64_t k = 0; k < count; ++k) {
    const std::uint32_t value = ReadU32(data + kHeaderSize + kWordSize * k);
    if (value < previous || value > textSize) return false;
    previous = value;
  }
  auto index = std::make_unique<Index>();
  index->count = static_cast<std::uint32_t>(count);
  index->ends = data + kHeaderSize;
  index->text = reinterpret_cast<const char*>(data + textStart);
  index_ = std::move(index);
  first_ = static_cast<std::int32_t>(first);
  end_ = static_cast<std::int32_t>(end);
  return true;
}

std::uint32_t LogPage::EndAt(std::uint32_t k) const {
  return ReadU32(index_->ends + kWordSize * k);
}

std::int32_t LogPage::GetLength(std::int32_t entry) const {
  if (!index_ || entry < first_ || entry >= end_) return 0;
  const auto k = static_cast<std::uint32_t>(entry - first_);
  const std::uint32_t start = k == 0 ? 0 : EndAt(k - 1);
  return static_cast<std::int32_t>(EndAt(k) - start);
}

const char* LogPage::GetText(std::int32_t entry) const {
  if (!index_ || entry < first_ || entry >= end_) return nullptr;
  const auto k = static_cast<std::uint32_t>(entry - first_);
  const std::uint32_t start = k == 0 ? 0 : EndAt(k - 1);
  if (EndAt(k) == start) return nullptr;
  return index_->text + start;
}

}  // namespace Component::Log
