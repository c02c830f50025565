// item_packet_write: one item packet payload of sample records.
//   item_packet_write <out> <item|link|clear> <single|8|16|32|64> [count]
// The up-to-8 variant writes `count` records (default 8) and that count; a
// count outside 0-8 is written as given, for testing the refusal.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/ItemPacket/ItemPacketWriter.h"

namespace {

using Tools::ItemPacket::Variant;

bool ParseVariant(const char* text, Variant& out) {
  const std::string s = text;
  if (s == "single")
    out = Variant::kSingle;
  else if (s == "8")
    out = Variant::kUpToEight;
  else if (s == "16")
    out = Variant::kSixteen;
  else if (s == "32")
    out = Variant::kThirtyTwo;
  else if (s == "64")
    out = Variant::kSixtyFour;
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: item_packet_write <out> <item|link|clear> <single|8|16|32|64> [count]\n");
    return 2;
  }
  const std::string kind = argv[2];
  std::size_t size = 0;
  if (kind == "item")
    size = Tools::ItemPacket::kItemSize;
  else if (kind == "link")
    size = Tools::ItemPacket::kLinkSize;
  else if (kind == "clear")
    size = Tools::ItemPacket::kClearSize;
  Variant variant{};
  if (size == 0 || !ParseVariant(argv[3], variant)) {
    std::fprintf(stderr, "unknown kind or variant\n");
    return 2;
  }
  long count = static_cast<long>(Tools::ItemPacket::Slots(variant));
  if (argc >= 5) {
    char* end = nullptr;
    count = std::strtol(argv[4], &end, 0);
    if (end == argv[4] || *end != '\0' || count < -128 || count > 127) {
      std::fprintf(stderr, "not a count: %s\n", argv[4]);
      return 2;
    }
  }
  std::vector<Tools::ItemPacket::Bytes> records;
  for (long i = 0; i < std::min<long>(std::max<long>(count, 0), 64); ++i) {
    records.push_back(kind == "clear"
                          ? Tools::ItemPacket::ClearRecord(static_cast<std::uint16_t>(i))
                          : Tools::ItemPacket::SampleRecord(size, static_cast<std::uint8_t>(i * 16)));
  }
  const Tools::ItemPacket::Bytes bytes =
      variant == Variant::kUpToEight
          ? Tools::ItemPacket::WritePayloadWithCount(size, records, static_cast<std::int8_t>(count))
          : Tools::ItemPacket::WritePayload(variant, size, records);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
