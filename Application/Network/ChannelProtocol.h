#pragma once

// What the three channel protocols share in this module: the message record
// the client managers send, and the time value of a zone or lobby message
// header.

#include <cstddef>
#include <cstdint>

namespace Application::Network {

// The argument of the client managers' send: opcode, message length (header
// included), 16 bytes the managers do not read, then the payload.
struct MessageRecord {
  std::uint32_t opcode = 0;
  std::uint32_t size = 0;
  std::uint8_t unused[16] = {};
  const std::uint8_t* payload = nullptr;  // size - 16 bytes
};

// Low 32 bits of the calendar time in seconds.
std::uint32_t MessageTimeNow();

// Fills a fixed text field: the longest prefix of the text that fits without
// splitting a UTF-8 character, then zero bytes (a text of exactly the field's
// size has no terminator).
void CopyTextField(std::uint8_t* field, std::size_t size, const char* text, std::size_t length);
// Reads a text field of at most `size` bytes that may lack its terminator.
std::size_t TextFieldLength(const std::uint8_t* field, std::size_t size);

}  // namespace Application::Network
