// Log lines from outside (other players' chat reaches the log): raw stored
// lines parsed back into channel, sender and text, and lines added on any
// channel with any sender and text. A line added and parsed back gives its
// channel's low 16 bits, and the channel index holds only kept entries in
// ascending order.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Application/Misc/TalmereLogModule.h"

namespace {

[[noreturn]] void LogFuzzFail(const char* what) {
  std::fprintf(stderr, "log_channel_lines: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  Application::Misc::TalmereLogModule log(nullptr, 1);
  log.Clear();
  std::size_t at = 0;
  int steps = 0;
  while (at < size && steps++ < 2000) {
    const std::uint8_t op = data[at++];
    const std::size_t length = at < size ? data[at++] % 64 : 0;
    const std::size_t take = length < size - at ? length : size - at;
    const char* bytes = reinterpret_cast<const char*>(data + at);
    at += take;
    std::uint16_t channel = 0;
    Yorb::Misc::Utf8String sender;
    Yorb::Misc::Utf8String text;
    if ((op & 1) == 0) {
      const std::int32_t entry = log.AddEntry(bytes, static_cast<std::uint32_t>(take));
      log.ParseChannelEntry(entry, channel, sender, text);
    } else {
      const std::uint32_t number = static_cast<std::uint32_t>(op) * 0x1011u;
      const std::size_t split = take / 2;
      Yorb::Misc::Utf8String who;
      who.AssignBytes(bytes, static_cast<std::uint32_t>(split));
      Yorb::Misc::Utf8String what;
      what.AssignBytes(bytes + split, static_cast<std::uint32_t>(take - split));
      const std::int32_t entry = log.AddLine(number, who, what);
      if (!log.ParseChannelEntry(entry, channel, sender, text))
        LogFuzzFail("an added line does not parse back");
      if (channel != (number & 0xFFFF)) LogFuzzFail("the channel came back changed");
      const auto& entries = log.GetChannelEntries(number);
      if (entries.empty() || entries.back() != entry) LogFuzzFail("the entry is not last in its channel");
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] < 0 || (i > 0 && entries[i] <= entries[i - 1]))
          LogFuzzFail("channel index out of order");
      }
      if (entries.front() < log.GetOldestIndex()) LogFuzzFail("the channel keeps an entry the log dropped");
    }
  }
  return 0;
}
