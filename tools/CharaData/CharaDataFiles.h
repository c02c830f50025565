#pragma once

// Writers of a character's info records from plain descriptions: names are
// padded with spaces to their field and the transform values of "ciba" are
// stored sign-magnitude, as the records come in a character's data set.
// Every record starts with a header word whose prepared bit is clear.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CharaDataFiles {

using Bytes = std::vector<std::uint8_t>;

// 16-bit sign-magnitude form of a value (bit 15 the sign).
std::uint16_t SignMagnitude(std::int16_t value);

struct AttachEntry {
  std::uint16_t index = 0;
  std::int16_t scale = 1000;      // thousandths, stored two's complement
  std::int16_t position[3] = {};  // thousandths of a metre, stored sign-magnitude
  std::int16_t rotation[3] = {};  // hundredths of a degree, stored sign-magnitude
  // A raw 16-bit value for position x instead (to store forms the plain
  // value cannot give, such as 0x8000); used when set.
  bool rawPositionX = false;
  std::uint16_t positionXBits = 0;
};
struct AttachRecord {
  std::string name;                      // up to 4 bytes written; the reader ends it at byte 3
  std::array<AttachEntry, 8> entries{};  // 2 x slot + state
};
Bytes WriteCiba(const std::vector<AttachRecord>& records);

struct BodyRecord {
  std::array<std::int16_t, 8> scales{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
  std::array<std::uint8_t, 4> options20to23{};
  std::int16_t effectHorizontal = 0;
  std::int16_t effectVertical = 0;
  std::uint8_t hitRadius = 0;
  std::array<std::uint8_t, 8> hitPointRadii{};
  std::uint8_t bodyRadius = 0;
  std::array<std::int16_t, 5> distances{};
  std::uint8_t option49 = 128;
  std::uint8_t option52 = 0;
  std::uint8_t option53 = 0;
  std::uint8_t option54 = 0;
  std::uint8_t colorFactor = 8;
  std::uint8_t option59 = 0;
  std::uint8_t option60 = 0;
  std::uint32_t size = 64;  // at least 61
};
Bytes WriteCibb(const BodyRecord& record);

// 30 idle names, 15 rows of 2.
Bytes WriteCibc(const std::vector<std::string>& names);

Bytes WriteCibe(const std::string& code, const std::array<std::uint16_t, 3>& values = {});

// 38 codes of 3 characters and 4 option bytes.
Bytes WriteCibf(const std::vector<std::string>& codes, const std::array<std::uint8_t, 4>& options);

struct TimingEntry {
  std::uint8_t index = 0;
  std::uint8_t value = 0;  // tenths
};
Bytes WriteCibg(const std::vector<TimingEntry>& entries);

// The 16 bytes after the header word.
Bytes WriteCibh(const std::array<std::uint8_t, 16>& switches);

struct MotionTemplateRecord {
  std::string name;
  std::uint8_t blendLength = 0;
  std::uint8_t blendExponent = 0;
  std::uint8_t startSpeed = 0;
  std::uint8_t turnLength = 0;
  std::uint8_t packedB = 0;
  std::string secondName;
  std::uint8_t packedC = 0;
  std::uint8_t minimumTime = 0;
  std::uint8_t waitAfterStop = 0;
  std::uint8_t switchE = 0;
  std::uint8_t switchF = 0;
};
Bytes WriteCibm(const std::vector<MotionTemplateRecord>& records);

// 256 codes of 3 characters and 1000 words of four code numbers.
Bytes WriteCibp(const std::vector<std::string>& codes, const std::vector<std::array<std::uint8_t, 4>>& words);

struct MotionTimingRecord {
  std::string name;
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::uint8_t flag = 0;
};
Bytes WriteCibt(const std::vector<MotionTimingRecord>& records);

struct WeaponRecord {
  std::array<std::int16_t, 5> distances{};
  std::uint8_t option14 = 0;
  std::uint8_t option15 = 0;
};
Bytes WriteCibw(const WeaponRecord& record);

// One record of every kind, for the sample tool and the fuzz seeds; each
// entry is (type text, name, bytes).
struct NamedRecord {
  std::string type;
  std::string name;
  Bytes bytes;
};
std::vector<NamedRecord> SampleRecords();

// A part of a character's sound table: 32-bit little-endian sound ids, one
// per index from the part's first index (0 = no sound).
Bytes WriteSoundTablePart(const std::vector<std::uint32_t>& ids);
// A sound-id file (".sri") of a top or a weapon: the same words, one per
// sound index, nothing else.
inline Bytes WriteSoundIdFile(const std::vector<std::uint32_t>& ids) {
  return WriteSoundTablePart(ids);
}

}  // namespace CharaDataFiles
