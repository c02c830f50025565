#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Component/source/Log/LogModule.h"

namespace Application::Misc {

// The program's message log: lines carry their channel and sender, and an
// index lists each channel's entry numbers so that a log view of one
// channel does not walk the others.
class TalmereLogModule : public Component::Log::LogModule {
 public:
  // Channels are 16-bit: wider numbers keep their low half.
  static constexpr std::uint32_t kChannelMask = 0xFFFF;
  // "%04X:" of the channel comes before the sender.
  static constexpr std::int32_t kSenderOffset = 5;

  TalmereLogModule(Component::Resource::ResourceModuleInterface* resources, std::uint32_t userId);

  // Appends "%04X:sender:text" (the channel's low 16 bits) and files the
  // entry under its channel; the entry's number. Numbers of entries the log
  // no longer keeps leave the front of that channel's list.
  std::int32_t AddLine(std::uint32_t channel, const Yorb::Misc::Utf8String& sender,
                       const Yorb::Misc::Utf8String& text);
  // Splits a stored line back: the channel (hex, 16 bits), the sender up to
  // the first ":" after it and the rest as the text. False for an entry the
  // log does not keep or a line without that shape.
  bool ParseChannelEntry(std::int32_t entry, std::uint16_t& channel, Yorb::Misc::Utf8String& sender,
                         Yorb::Misc::Utf8String& text) const;
  // The channel's entry after `entry` (which must be in its list), or -1.
  std::int32_t GetNextChannelEntry(std::uint32_t channel, std::int32_t entry) const;
  // The channel's entry numbers, oldest first (empty for a channel never
  // written). Pruned only when the channel gets a line.
  const std::deque<std::int32_t>& GetChannelEntries(std::uint32_t channel) const;
  // Smallest index still readable, -1 when the log is empty.
  std::int32_t GetOldestIndex() const;

 private:
  std::vector<std::deque<std::int32_t>> channels_;
  std::string line_;
};

}  // namespace Application::Misc
