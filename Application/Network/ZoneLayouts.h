#pragma once

// Payload layouts of the zone protocol. Every kind has a fixed payload size;
// the few kinds this program fills or reads have a structure whose size and
// field offsets are checked against the wire layout at compile time (the
// wire is little-endian like every host of this program). A reader checks a
// received message's length before it hands out a layout and counts the
// messages it dropped as too short.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Application/Network/ZoneProto.h"
#include "Component/source/Network/ChannelWire.h"

namespace Application::Network::ZoneProtoChannel {

struct PayloadSize {
  std::uint16_t opcode;
  std::uint16_t size;  // offset just past the last field
  std::uint16_t data;  // bytes covered by fields (size minus alignment gaps)
};

inline constexpr PayloadSize kZoneDownPayloadSizes[] = {
    {1, 24, 24},       {2, 12, 12},       {3, 292, 292},   {4, 4, 4},         {5, 4, 4},
    {6, 4, 4},         {7, 4, 4},         {8, 44, 44},     {9, 80, 80},       {10, 160, 160},
    {11, 320, 320},    {12, 3, 3},        {13, 3, 3},      {14, 4, 4},        {202, 4, 4},
    {203, 4, 4},       {204, 260, 260},   {205, 4, 4},     {206, 40, 40},     {207, 44, 40},
    {208, 129, 97},    {210, 4, 4},       {211, 4, 4},     {212, 8, 8},       {213, 4, 4},
    {214, 257, 161},   {215, 129, 81},    {216, 6, 6},     {217, 4, 4},       {218, 4, 4},
    {219, 8, 8},       {220, 16, 16},     {221, 12, 12},   {222, 4, 4},       {223, 24, 24},
    {224, 8, 8},       {225, 10, 10},     {300, 4, 4},     {302, 34, 34},     {303, 105, 105},
    {304, 137, 137},   {305, 41, 41},     {306, 34, 34},   {307, 192, 192},   {308, 4, 4},
    {309, 24, 24},     {310, 37, 37},     {311, 129, 129}, {312, 12, 12},     {313, 54, 54},
    {314, 180, 180},   {315, 292, 292},   {316, 40, 40},   {317, 37, 37},     {318, 42, 38},
    {319, 166, 162},   {320, 294, 290},   {323, 32, 28},   {324, 8, 8},       {325, 4, 4},
    {326, 7, 7},       {327, 4, 4},       {328, 44, 44},   {329, 385, 353},   {330, 768, 704},
    {331, 1536, 1408}, {332, 3072, 2816}, {333, 5, 5},     {334, 49, 41},     {335, 96, 80},
    {336, 192, 160},   {337, 384, 320},   {338, 2, 2},     {339, 17, 17},     {340, 32, 32},
    {341, 64, 64},     {342, 128, 128},   {343, 11, 11},   {344, 20, 20},     {345, 27, 27},
    {346, 43, 43},     {347, 75, 75},     {348, 39, 39},   {349, 48, 48},     {350, 55, 55},
    {351, 71, 71},     {352, 103, 103},   {353, 11, 11},   {354, 20, 20},     {355, 27, 27},
    {356, 43, 43},     {357, 75, 75},     {358, 7, 7},     {359, 16, 16},     {360, 23, 23},
    {361, 39, 39},     {362, 71, 71},     {363, 34, 34},   {364, 36, 36},     {365, 1, 1},
    {366, 4, 4},       {367, 51, 51},     {368, 59, 59},   {369, 55, 55},     {370, 59, 59},
    {371, 55, 55},     {372, 104, 101},   {373, 60, 59},   {374, 104, 104},   {375, 4, 4},
    {377, 40, 40},     {378, 137, 137},   {379, 1, 1},     {380, 118, 106},   {381, 26, 22},
    {382, 24, 20},     {383, 401, 381},   {384, 784, 748}, {385, 1552, 1484}, {386, 3088, 2956},
    {387, 113, 85},    {388, 208, 156},   {389, 400, 300}, {390, 784, 588},   {391, 60, 56},
    {392, 64, 64},     {393, 513, 513},   {394, 97, 97},   {395, 54, 54},     {450, 4, 4},
    {451, 1, 1},       {452, 1, 1},       {453, 22, 22},   {454, 1, 1},       {455, 1928, 1868},
    {456, 481, 481},   {500, 4, 4},       {501, 192, 192}, {502, 4056, 4056},
};

inline constexpr PayloadSize kZoneUpPayloadSizes[] = {
    {1, 24, 24},   {2, 20, 20},     {3, 284, 284}, {4, 4, 4},   {5, 4, 4},     {6, 8, 8},
    {201, 28, 28}, {202, 26, 26},   {204, 4, 4},   {205, 4, 4}, {300, 4, 4},   {301, 109, 109},
    {302, 77, 77}, {303, 36, 36},   {304, 16, 16}, {305, 5, 5}, {306, 7, 7},   {307, 40, 40},
    {450, 4, 4},   {451, 444, 444}, {452, 4, 4},   {453, 4, 4}, {454, 12, 12}, {455, 49, 49},
    {456, 8, 8},   {500, 4, 4},
};

// The payload size of a kind, none for an opcode that is no kind of that direction.
std::optional<PayloadSize> ZoneDownPayloadSize(std::uint32_t opcode);
std::optional<PayloadSize> ZoneUpPayloadSize(std::uint32_t opcode);
// A sender's message length: 16 + payload size, rounded up to 8.
constexpr std::uint32_t ZoneMessageLength(std::uint32_t payloadSize) {
  return (Component::Network::IpcChannel::kMessageHeaderSize + payloadSize + 7u) & ~7u;
}

#pragma pack(push, 1)
// Up 2: the sign-in.
struct ZoneUp2 {
  std::uint32_t value;
  char name[16];
};
// Up 3.
struct ZoneUp3 {
  std::uint32_t values[6];
  std::uint16_t shorts[2];
  char text[256];
};
// Up 6.
struct ZoneUp6 {
  std::uint32_t values[2];
};
// Down 2: the sign-in answer.
struct ZoneDown2 {
  std::uint32_t values[3];
};
// Down 5: the map the server announces.
struct ZoneDown5 {
  std::uint32_t mapId;
};
// Down 13: a sub-id and a byte value.
struct ZoneDown13 {
  std::uint16_t subId;
  std::uint8_t value;
};
// Down 216.
struct ZoneDown216 {
  std::uint32_t value;
  std::uint16_t extra;
};
// Down 217.
struct ZoneDown217 {
  std::uint8_t bytes[4];
};
// Down 318: a gap of four bytes after the first value.
struct ZoneDown318 {
  std::uint32_t value;
  std::uint8_t pad[4];
  std::uint64_t times[3];
  std::uint32_t values[2];
  std::uint16_t last;
};
#pragma pack(pop)

template <typename Layout>
struct ZoneLayoutOf;
template <>
struct ZoneLayoutOf<ZoneUp2> {
  static constexpr std::uint16_t kOpcode = 2;
  static constexpr bool kDown = false;
};
template <>
struct ZoneLayoutOf<ZoneUp3> {
  static constexpr std::uint16_t kOpcode = 3;
  static constexpr bool kDown = false;
};
template <>
struct ZoneLayoutOf<ZoneUp6> {
  static constexpr std::uint16_t kOpcode = 6;
  static constexpr bool kDown = false;
};
template <>
struct ZoneLayoutOf<ZoneDown2> {
  static constexpr std::uint16_t kOpcode = 2;
  static constexpr bool kDown = true;
};
template <>
struct ZoneLayoutOf<ZoneDown5> {
  static constexpr std::uint16_t kOpcode = 5;
  static constexpr bool kDown = true;
};
template <>
struct ZoneLayoutOf<ZoneDown13> {
  static constexpr std::uint16_t kOpcode = 13;
  static constexpr bool kDown = true;
};
template <>
struct ZoneLayoutOf<ZoneDown216> {
  static constexpr std::uint16_t kOpcode = 216;
  static constexpr bool kDown = true;
};
template <>
struct ZoneLayoutOf<ZoneDown217> {
  static constexpr std::uint16_t kOpcode = 217;
  static constexpr bool kDown = true;
};
template <>
struct ZoneLayoutOf<ZoneDown318> {
  static constexpr std::uint16_t kOpcode = 318;
  static constexpr bool kDown = true;
};

static_assert(sizeof(ZoneUp2) == 20 && offsetof(ZoneUp2, name) == 4);
static_assert(sizeof(ZoneUp3) == 284 && offsetof(ZoneUp3, shorts) == 24 && offsetof(ZoneUp3, text) == 28);
static_assert(sizeof(ZoneUp6) == 8);
static_assert(sizeof(ZoneDown2) == 12);
static_assert(sizeof(ZoneDown5) == 4);
static_assert(sizeof(ZoneDown13) == 3 && offsetof(ZoneDown13, value) == 2);
static_assert(sizeof(ZoneDown216) == 6 && offsetof(ZoneDown216, extra) == 4);
static_assert(sizeof(ZoneDown217) == 4);
static_assert(sizeof(ZoneDown318) == 42 && offsetof(ZoneDown318, times) == 8 &&
              offsetof(ZoneDown318, values) == 32 && offsetof(ZoneDown318, last) == 40);

// Hands out typed views of received zone messages after checking opcode and
// length; a message too short for its kind is dropped and counted.
class ZoneMessageReader {
 public:
  template <typename Layout>
  const Layout* Read(const DownHolder& holder) {
    static_assert(ZoneLayoutOf<Layout>::kDown, "a downstream layout");
    const auto* buffer = holder.Get();
    if (buffer == nullptr || buffer->GetLength() < Component::Network::IpcChannel::kMessageHeaderSize) {
      ++dropped_;
      return nullptr;
    }
    if (Component::Network::IpcChannel::MessageOpcode(buffer->GetBytes(), buffer->GetLength()) !=
        ZoneLayoutOf<Layout>::kOpcode) {
      return nullptr;
    }
    if (buffer->GetLength() - Component::Network::IpcChannel::kMessageHeaderSize < sizeof(Layout)) {
      ++dropped_;
      return nullptr;
    }
    return reinterpret_cast<const Layout*>(buffer->GetBytes() +
                                           Component::Network::IpcChannel::kMessageHeaderSize);
  }

  // True when the held message is at least as long as its kind's payload.
  bool IsComplete(const DownHolder& holder);

  std::uint32_t GetDroppedCount() const { return dropped_; }

 private:
  std::uint32_t dropped_ = 0;
};

}  // namespace Application::Network::ZoneProtoChannel
