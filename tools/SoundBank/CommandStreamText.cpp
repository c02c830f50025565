#include "tools/SoundBank/CommandStreamText.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace SoundBankFiles {

namespace {

// Operand kinds: u8, u16, u32, i32, f32, two reserved bytes.
enum class K { U8, U16, U32, I32, F32, Pad2, Pad3 };

struct Instruction {
  const char* name;
  std::uint16_t op;
  std::vector<K> operands;
};

const std::vector<Instruction>& Table() {
  static const std::vector<Instruction> table = {
      {"End", 0, {}},
      {"Volume", 1, {K::F32, K::U32}},
      {"Pitch", 2, {K::F32, K::U32}},
      {"Wait", 3, {K::U32}},
      {"Modulation", 4, {K::U8, K::U8, K::Pad2, K::F32, K::U32}},
      {"ReleaseTime", 5, {K::U32}},
      {"Pan", 6, {K::F32, K::U32}},
      {"KeyOn", 7, {}},
      {"RandomVolume", 8, {K::F32, K::F32}},
      {"RandomPitch", 9, {K::F32, K::F32}},
      {"RandomPan", 10, {K::F32, K::F32}},
      {"KeyOff", 12, {}},
      {"LoopStart", 13, {K::U32, K::U32}},
      {"LoopEnd", 14, {}},
      {"ChangeWave", 15, {K::U16, K::U16}},
      {"Halt", 16, {}},
      {"WaitPerPass", 17, {K::I32}},
      {"RandomVolumeFactor", 18, {K::F32, K::F32}},
      {"VolumeFactor", 19, {K::F32}},
      {"RandomVolumeValue", 20, {K::F32, K::F32}},
      {"AddVolume", 21, {K::F32}},
      {"RandomPanValue", 22, {K::F32, K::F32}},
      {"AddPan", 23, {K::F32}},
      {"ModulationWave", 24, {K::U32, K::U32}},
      {"ModulationDepth", 25, {K::U32, K::F32}},
      {"AddModulationDepth", 26, {K::U32, K::F32}},
      {"ModulationPeriod", 27, {K::U32, K::U32}},
      {"AddModulationPeriod", 28, {K::U32, K::I32}},
      {"ModulationOff", 29, {K::U32}},
      {"RandomPitchFactor", 30, {K::F32, K::F32}},
      {"RandomPitchFactorB", 31, {K::F32, K::F32}},
      {"ScalePitchFactorB", 32, {K::F32}},
      {"FrontRearPan", 33, {K::F32, K::U32}},
      {"RandomWait", 34, {K::U32, K::U32}},
      {"Fader", 35, {K::F32, K::U32}},
      {"KeyOffRelease", 36, {}},
      {"JumpIfPass", 37, {K::U8, K::Pad3, K::I32}},
      {"Nop", 38, {}},
  };
  return table;
}

template <class T>
void PutValue(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <class T>
T GetValue(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

std::size_t Size(K kind) {
  switch (kind) {
    case K::U8:
      return 1;
    case K::U16:
    case K::Pad2:
      return 2;
    case K::Pad3:
      return 3;
    default:
      return 4;
  }
}

long long ParseInteger(const std::string& word) {
  std::size_t used = 0;
  const long long value = std::stoll(word, &used, 0);
  if (used != word.size()) throw std::invalid_argument("command stream: not an integer: " + word);
  return value;
}

}  // namespace

std::vector<std::uint8_t> AssembleCommandStream(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::string normalised = text;
  for (char& c : normalised)
    if (c == ';') c = '\n';
  std::istringstream lines(normalised);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name)) continue;
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    if (name == "Op") {
      if (args.size() != 1) throw std::invalid_argument("command stream: Op takes one number");
      PutValue<std::uint16_t>(out, static_cast<std::uint16_t>(ParseInteger(args[0])));
      continue;
    }
    const Instruction* found = nullptr;
    for (const Instruction& instruction : Table())
      if (name == instruction.name) found = &instruction;
    if (!found) throw std::invalid_argument("command stream: unknown instruction " + name);
    PutValue<std::uint16_t>(out, found->op);
    std::size_t next = 0;
    for (K kind : found->operands) {
      if (kind == K::Pad2 || kind == K::Pad3) {
        out.insert(out.end(), Size(kind), 0);
        continue;
      }
      if (next >= args.size()) throw std::invalid_argument("command stream: too few operands for " + name);
      const std::string& word = args[next++];
      switch (kind) {
        case K::U8:
          PutValue<std::uint8_t>(out, static_cast<std::uint8_t>(ParseInteger(word)));
          break;
        case K::U16:
          PutValue<std::uint16_t>(out, static_cast<std::uint16_t>(ParseInteger(word)));
          break;
        case K::U32:
          PutValue<std::uint32_t>(out, static_cast<std::uint32_t>(ParseInteger(word)));
          break;
        case K::I32:
          PutValue<std::int32_t>(out, static_cast<std::int32_t>(ParseInteger(word)));
          break;
        case K::F32:
          PutValue<float>(out, std::stof(word));
          break;
        default:
          break;
      }
    }
    if (next != args.size()) throw std::invalid_argument("command stream: too many operands for " + name);
  }
  return out;
}

std::string DisassembleCommandStream(const std::vector<std::uint8_t>& stream) {
  std::ostringstream text;
  std::size_t at = 0;
  bool first = true;
  while (at + 2 <= stream.size()) {
    const auto op = GetValue<std::uint16_t>(stream.data() + at);
    at += 2;
    if (!first) text << "; ";
    first = false;
    const Instruction* found = nullptr;
    for (const Instruction& instruction : Table())
      if (instruction.op == op) found = &instruction;
    if (!found) {
      text << "Op " << op;
      return text.str();
    }
    text << found->name;
    for (K kind : found->operands) {
      if (at + Size(kind) > stream.size()) {
        text << " ...";
        return text.str();
      }
      const std::uint8_t* p = stream.data() + at;
      at += Size(kind);
      switch (kind) {
        case K::U8:
          text << ' ' << static_cast<unsigned>(*p);
          break;
        case K::U16:
          text << ' ' << GetValue<std::uint16_t>(p);
          break;
        case K::U32:
          text << ' ' << GetValue<std::uint32_t>(p);
          break;
        case K::I32:
          text << ' ' << GetValue<std::int32_t>(p);
          break;
        case K::F32:
          text << ' ' << GetValue<float>(p);
          break;
        default:
          break;
      }
    }
    if (op == 0 || op == 16) return text.str();
  }
  if (at < stream.size() || first) text << (first ? "..." : "; ...");
  return text.str();
}

}  // namespace SoundBankFiles
