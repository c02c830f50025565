#include "Application/Misc/TalmereLogModule.h"

#include <algorithm>

namespace Application::Misc {

namespace {
const std::deque<std::int32_t> kNoChannelEntries;

// The value of one hexadecimal digit, -1 for any other character.
int LogHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

TalmereLogModule::TalmereLogModule(Component::Resource::ResourceModuleInterface* resources,
                                   std::uint32_t userId)
    : LogModule(resources, userId) {}

std::int32_t TalmereLogModule::AddLine(std::uint32_t channel, const Yorb::Misc::Utf8String& sender,
                                       const Yorb::Misc::Utf8String& text) {
  const std::uint32_t number = channel & kChannelMask;
  // The line is built in a buffer kept between calls: no allocation once it
  // has grown to the longest line.
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  line_.clear();
  for (int shift = 12; shift >= 0; shift -= 4) line_.push_back(kHexDigits[(number >> shift) & 0xF]);
  line_.push_back(':');
  line_.append(sender.GetBuffer(), sender.GetByteLength());
  line_.push_back(':');
  line_.append(text.GetBuffer(), text.GetByteLength());
  const std::int32_t entry = AddEntry(line_.data(), static_cast<std::uint32_t>(line_.size()));
  if (entry < 0) return entry;
  if (channels_.size() <= number) channels_.resize(number + 1);
  std::deque<std::int32_t>& entries = channels_[number];
  entries.push_back(entry);
  const std::int32_t oldest = GetOldestIndex();
  while (!entries.empty() && entries.front() < oldest) entries.pop_front();
  return entry;
}

bool TalmereLogModule::ParseChannelEntry(std::int32_t entry, std::uint16_t& channel,
                                         Yorb::Misc::Utf8String& sender, Yorb::Misc::Utf8String& text) const {
  if (entry < GetOldestIndex()) return false;
  std::int32_t length = 0;
  const char* bytes = GetEntry(entry, length);
  if (bytes == nullptr || length < kSenderOffset) return false;
  std::uint32_t value = 0;
  for (int i = 0; i < kSenderOffset - 1; ++i) {
    const int digit = LogHexDigit(bytes[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  const char* end = bytes + length;
  const char* colon = std::find(bytes + kSenderOffset, end, ':');
  if (colon == end) return false;
  channel = static_cast<std::uint16_t>(value);
  sender.AssignBytes(bytes + kSenderOffset, static_cast<std::uint32_t>(colon - bytes - kSenderOffset));
  if (colon + 1 < end) {
    text.AssignBytes(colon + 1, static_cast<std::uint32_t>(end - colon - 1));
  } else {
    text.Clear();
  }
  return true;
}

std::int32_t TalmereLogModule::GetNextChannelEntry(std::uint32_t channel, std::int32_t entry) const {
  const std::deque<std::int32_t>& entries = GetChannelEntries(channel);
  const auto at = std::lower_bound(entries.begin(), entries.end(), entry);
  if (at == entries.end() || *at != entry || at + 1 == entries.end()) return -1;
  return *(at + 1);
}

const std::deque<std::int32_t>& TalmereLogModule::GetChannelEntries(std::uint32_t channel) const {
  const std::uint32_t number = channel & kChannelMask;
  return number < channels_.size() ? channels_[number] : kNoChannelEntries;
}

std::int32_t TalmereLogModule::GetOldestIndex() const {
  const std::int32_t count = GetLastIndex() + 1;
  if (count == 0) return -1;
  return std::max(0, count - GetPendingCount() - kPageSlots * kEntriesPerPage);
}

}  // namespace Application::Misc
