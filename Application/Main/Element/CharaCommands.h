#pragma once

// The command records a character queues for its actor (events 3 and 4) and
// completes when the actor reports them: a 56-byte header and up to 18
// entries of 20 bytes. The server sends the same header fields in its own
// order (opcodes 313 to 316) with the entries as parallel arrays; the readers
// here check every count and length and refuse a record that does not fit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Application::Main::Element {

struct CommandEntry {
  std::uint32_t target = 0;
  std::uint32_t valueE = 0;
  std::uint32_t valueF = 0;
  // Non-zero while the entry is still to be reported.
  std::uint16_t notify = 0;
  std::uint8_t valueG = 0;
  // Entries of one group are reported together.
  std::uint8_t group = 0;
};

struct CommandRecord {
  static constexpr std::size_t kHeaderSize = 56;
  static constexpr std::size_t kEntrySize = 20;
  static constexpr std::size_t kMaxEntries = 18;
  static constexpr std::uint32_t kOrigin = 1;

  std::uint32_t sequence = 0;
  std::uint32_t category = 0;
  std::uint32_t origin = kOrigin;
  std::uint32_t actor = 0;
  // The high byte is the command kind.
  std::uint32_t commandId = 0;
  std::uint32_t valueA = 0;
  std::uint32_t valueB = 0;
  std::array<float, 4> position{0.0f, 0.0f, 0.0f, 1.0f};
  float valueC = 0.0f;
  // Non-zero: the script side is told about the whole command once.
  std::uint16_t notify = 0;
  std::uint16_t valueD = 0;
  // Bits 0-1, 2-3, 4-10 and 11-15: four small fields for the script side.
  std::uint16_t bits = 0;
  std::vector<CommandEntry> entries;

  std::uint32_t Kind() const { return commandId >> 24; }
  std::uint32_t BitsField(unsigned shift, unsigned width) const {
    return (static_cast<std::uint32_t>(bits) >> shift) & ((1u << width) - 1u);
  }
  // The event payload: 56 + 20 x entries bytes, little-endian.
  std::vector<std::uint8_t> Encode() const;
};

// The class of each command kind 0 to 34 (the command-id decoder's data);
// kinds above 34 count as class 17. The table the program holds gives every
// kind class 0, which leaves the caller's default category.
class CommandKindTable {
 public:
  static constexpr std::uint32_t kKinds = 35;
  static constexpr std::uint8_t kClassAbove = 17;

  CommandKindTable() = default;
  explicit CommandKindTable(const std::array<std::uint8_t, kKinds>& classes) : classes_(classes) {}
  std::uint8_t ClassOf(std::uint32_t kind) const { return kind < kKinds ? classes_[kind] : kClassAbove; }

 private:
  std::array<std::uint8_t, kKinds> classes_{};
};

// The queue a command goes to: kinds 111 and 112 to 7 and 8, classes 1 to 5
// to 10 to 14, class 8 to 9, anything else the default (5 for a script's
// command, 6 for the server's).
std::uint32_t CommandCategoryOf(std::uint32_t commandId, std::uint32_t defaultCategory,
                                const CommandKindTable& table);

// A server command record (opcodes 313 one entry, 314 ten, 315 eighteen, 316
// none): false, the record untouched, when the body is shorter than the
// opcode's layout or its count exceeds the entries it carries.
bool ReadServerCommand(std::uint16_t opcode, const std::uint8_t* body, std::size_t size, CommandRecord& out);
// The entries an opcode carries (-1 for another opcode).
int ServerCommandSlots(std::uint16_t opcode);
// The body size of an opcode's layout.
std::size_t ServerCommandBodySize(std::uint16_t opcode);

}  // namespace Application::Main::Element
