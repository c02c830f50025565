#pragma once

// A readable text form of sound command streams: one instruction a line (or
// separated by ';'), the opcode's name and its operands. Integers may be
// hexadecimal (0x...), floats carry a point. "Op N" writes a bare opcode.
//   KeyOn; Volume 0.5 100; Wait 1000; LoopStart 2 5; LoopEnd; End

#include <cstdint>
#include <string>
#include <vector>

namespace SoundBankFiles {

// The stream; throws std::invalid_argument for an unknown name or a wrong
// operand count.
std::vector<std::uint8_t> AssembleCommandStream(const std::string& text);

// The text of a stream, "; "-separated; stops after End or Halt, at an
// undefined opcode (written "Op N") or where the bytes run out ("...").
std::string DisassembleCommandStream(const std::vector<std::uint8_t>& stream);

}  // namespace SoundBankFiles
