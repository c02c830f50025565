#include "Component/source/Tovi/Utility/FileDataCache.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ThreadContextSlot.h"
#include "Component/source/Tovi/Utility/File.h"

namespace Tovi::Utility {

namespace {

struct FileDataEntry {
  std::uint32_t users = 0;
  // Nothing when the read failed.
  std::optional<std::vector<std::uint8_t>> data;
};

// Keys are the paths' bytes, so the order is byte-wise.
class FileDataSlot final : public ThreadContextSlot {
 public:
  std::map<std::string, FileDataEntry, std::less<>> entries;

  // A worker's elements keep their uses after the merge: a path both hold
  // adds the worker's users to ours and keeps our bytes.
  void MergeFrom(ThreadContextSlot& other) override {
    auto& from = static_cast<FileDataSlot&>(other);
    for (auto& [path, entry] : from.entries) {
      auto [it, inserted] = entries.try_emplace(path);
      if (inserted) {
        it->second = std::move(entry);
      } else {
        it->second.users += entry.users;
      }
    }
    from.entries.clear();
  }
};

std::string KeyOf(const Yorb::Misc::Utf8String& path) {
  return {path.GetBuffer(), static_cast<std::size_t>(path.GetByteLength())};
}

FileDataSlot* FindFileDataSlot(bool create) {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return nullptr;
  }
  auto* slot = static_cast<FileDataSlot*>(context->GetSlot(ThreadContextSlotId::kFileData));
  if (slot == nullptr && create) {
    auto made = std::make_unique<FileDataSlot>();
    slot = made.get();
    context->SetSlot(ThreadContextSlotId::kFileData, std::move(made));
  }
  return slot;
}

}  // namespace

void FileDataCache::Create() {
  FindFileDataSlot(true);
}

void FileDataCache::Destroy() {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->SetSlot(ThreadContextSlotId::kFileData, nullptr);
  }
}

std::span<const std::uint8_t> FileDataCache::Acquire(const Yorb::Misc::Utf8String& path) {
  FileDataSlot* slot = FindFileDataSlot(true);
  if (slot == nullptr) {
    return {};
  }
  auto [it, inserted] = slot->entries.try_emplace(KeyOf(path));
  FileDataEntry& entry = it->second;
  if (inserted) {
    File file;
    if (file.Load(path) != nullptr) {
      const std::span<const char> bytes = file.GetBytes();
      entry.data.emplace(bytes.begin(), bytes.end());
    }
  }
  ++entry.users;
  if (!entry.data) {
    return {};
  }
  return {entry.data->data(), entry.data->size()};
}

void FileDataCache::Release(const Yorb::Misc::Utf8String& path) {
  FileDataSlot* slot = FindFileDataSlot(false);
  if (slot == nullptr) {
    return;
  }
  const auto it = slot->entries.find(KeyOf(path));
  if (it == slot->entries.end()) {
    return;
  }
  if (--it->second.users == 0) {
    slot->entries.erase(it);
  }
}

std::uint32_t FileDataCache::GetUsers(const Yorb::Misc::Utf8String& path) {
  const FileDataSlot* slot = FindFileDataSlot(false);
  if (slot == nullptr) {
    return 0;
  }
  const auto it = slot->entries.find(KeyOf(path));
  return it == slot->entries.end() ? 0 : it->second.users;
}

}  // namespace Tovi::Utility
