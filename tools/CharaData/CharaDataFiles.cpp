#include "tools/CharaData/CharaDataFiles.h"

#include <algorithm>

namespace CharaDataFiles {

namespace {

constexpr std::size_t kHeader = 4;
constexpr std::size_t kNameField = 16;

void Put16(Bytes& out, std::size_t offset, std::uint16_t value) {
  out[offset] = static_cast<std::uint8_t>(value);
  out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The text padded with spaces to the field (cut to it when longer).
void PutName(Bytes& out, std::size_t offset, const std::string& text, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i)
    out[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

}  // namespace

std::uint16_t SignMagnitude(std::int16_t value) {
  if (value >= 0) return static_cast<std::uint16_t>(value);
  return static_cast<std::uint16_t>(0x8000 | (-static_cast<std::int32_t>(value) & 0x7FFF));
}

Bytes WriteCiba(const std::vector<AttachRecord>& records) {
  constexpr std::size_t kRecord = 132;
  Bytes out(kHeader + kRecord * records.size(), 0);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::size_t base = kHeader + r * kRecord;
    PutName(out, base, records[r].name, 4);
    for (std::size_t e = 0; e < records[r].entries.size(); ++e) {
      const AttachEntry& entry = records[r].entries[e];
      const std::size_t at = base + 4 + 16 * e;
      Put16(out, at, entry.index);
      Put16(out, at + 2, static_cast<std::uint16_t>(entry.scale));
      for (int i = 0; i < 3; ++i) {
        Put16(out, at + 4 + 2 * i, SignMagnitude(entry.position[i]));
        Put16(out, at + 10 + 2 * i, SignMagnitude(entry.rotation[i]));
      }
      if (entry.rawPositionX) Put16(out, at + 4, entry.positionXBits);
    }
  }
  return out;
}

Bytes WriteCibb(const BodyRecord& record) {
  Bytes out(std::max<std::uint32_t>(record.size, 61), 0);
  for (int i = 0; i < 8; ++i) Put16(out, 4 + 2 * i, static_cast<std::uint16_t>(record.scales[i]));
  for (int i = 0; i < 4; ++i) out[20 + i] = record.options20to23[i];
  Put16(out, 24, static_cast<std::uint16_t>(record.effectHorizontal));
  Put16(out, 26, static_cast<std::uint16_t>(record.effectVertical));
  out[28] = record.hitRadius;
  for (int i = 0; i < 8; ++i) out[29 + i] = record.hitPointRadii[i];
  out[37] = record.bodyRadius;
  for (int i = 0; i < 5; ++i) Put16(out, 38 + 2 * i, static_cast<std::uint16_t>(record.distances[i]));
  out[49] = record.option49;
  out[52] = record.option52;
  out[53] = record.option53;
  out[54] = record.option54;
  out[55] = record.colorFactor;
  out[59] = record.option59;
  out[60] = record.option60;
  return out;
}

Bytes WriteCibc(const std::vector<std::string>& names) {
  Bytes out(kHeader + 30 * kNameField, 0);
  for (std::size_t i = 0; i < 30; ++i)
    PutName(out, kHeader + i * kNameField, i < names.size() ? names[i] : "", kNameField);
  return out;
}

Bytes WriteCibe(const std::string& code, const std::array<std::uint16_t, 3>& values) {
  Bytes out(14, 0);
  PutName(out, 4, code, 4);
  for (int i = 0; i < 3; ++i) Put16(out, 8 + 2 * i, values[i]);
  return out;
}

Bytes WriteCibf(const std::vector<std::string>& codes, const std::array<std::uint8_t, 4>& options) {
  Bytes out(160, 0);
  for (std::size_t i = 0; i < 38; ++i) {
    PutName(out, 4 + 4 * i, i < codes.size() ? codes[i] : "a00", 3);
    out[4 + 4 * i + 3] = '_';  // the fourth byte of a code field is not read
  }
  for (int i = 0; i < 4; ++i) out[156 + i] = options[i];
  return out;
}

Bytes WriteCibg(const std::vector<TimingEntry>& entries) {
  Bytes out(kHeader + 2 * entries.size(), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out[kHeader + 2 * i] = entries[i].index;
    out[kHeader + 2 * i + 1] = entries[i].value;
  }
  return out;
}

Bytes WriteCibh(const std::array<std::uint8_t, 16>& switches) {
  Bytes out(20, 0);
  std::copy(switches.begin(), switches.end(), out.begin() + 4);
  return out;
}

Bytes WriteCibm(const std::vector<MotionTemplateRecord>& records) {
  constexpr std::size_t kRecord = 46;
  Bytes out(kHeader + kRecord * records.size(), 0);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const MotionTemplateRecord& m = records[r];
    const std::size_t base = kHeader + r * kRecord;
    PutName(out, base, m.name, kNameField);
    out[base + 16] = m.blendLength;
    out[base + 17] = m.blendExponent;
    out[base + 18] = m.startSpeed;
    out[base + 19] = m.turnLength;
    out[base + 21] = m.packedB;
    PutName(out, base + 24, m.secondName, kNameField);
    out[base + 40] = m.packedC;
    out[base + 41] = m.minimumTime;
    out[base + 42] = m.waitAfterStop;
    out[base + 43] = m.switchE;
    out[base + 44] = m.switchF;
  }
  return out;
}

Bytes WriteCibp(const std::vector<std::string>& codes,
                const std::vector<std::array<std::uint8_t, 4>>& words) {
  Bytes out(4772, 0);
  for (std::size_t k = 0; k < 256; ++k) PutName(out, 4 + 3 * k, k < codes.size() ? codes[k] : "emp", 3);
  for (std::size_t n = 0; n < 1000 && n < words.size(); ++n)
    std::copy(words[n].begin(), words[n].end(), out.begin() + 772 + 4 * n);
  return out;
}

Bytes WriteCibt(const std::vector<MotionTimingRecord>& records) {
  constexpr std::size_t kRecord = 20;
  Bytes out(kHeader + kRecord * records.size(), 0);
  for (std::size_t r = 0; r < records.size(); ++r) {
    const std::size_t base = kHeader + r * kRecord;
    PutName(out, base, records[r].name, kNameField);
    out[base + 16] = records[r].first;
    out[base + 17] = records[r].second;
    out[base + 18] = records[r].flag;
  }
  return out;
}

Bytes WriteCibw(const WeaponRecord& record) {
  Bytes out(16, 0);
  for (int i = 0; i < 5; ++i) Put16(out, 4 + 2 * i, static_cast<std::uint16_t>(record.distances[i]));
  out[14] = record.option14;
  out[15] = record.option15;
  return out;
}

std::vector<NamedRecord> SampleRecords() {
  AttachRecord sword{"swd", {}};
  sword.entries[0].index = 3;
  sword.entries[0].position[1] = -250;
  sword.entries[0].rotation[2] = 9000;
  BodyRecord body;
  body.scales[1] = 1100;
  body.effectHorizontal = 500;
  body.effectVertical = 1800;
  body.bodyRadius = 5;
  body.distances = {1500, 2000, 2500, 3000, 0};
  std::vector<std::string> idle(30);
  idle[0] = "cbbm_id0";
  idle[1] = "cbbm_id1";
  std::vector<std::string> face(38, "a01");
  std::vector<std::array<std::uint8_t, 4>> words(1000, std::array<std::uint8_t, 4>{0, 1, 2, 3});
  return {
      {"ciba", "c001", WriteCiba({sword})},
      {"cibb", "c001", WriteCibb(body)},
      {"cibc", "c001", WriteCibc(idle)},
      {"cibe", "c001", WriteCibe("e001")},
      {"cibf", "c001", WriteCibf(face, {1, 2, 0, 0})},
      {"cibg", "c001", WriteCibg({{1, 15}, {2, 30}})},
      {"cibh", "c001", WriteCibh({1, 0, 1, 0, 1, 1, 0})},
      {"cibm", "c001", WriteCibm({{"walk", 6, 20, 0x8A, 0x41, 2, "run", 0xFF, 4, 3, 1, 0}})},
      {"cibp", "c001", WriteCibp({"emp", "top", "dwn", "glv"}, words)},
      {"cibt", "c001", WriteCibt({{"all", 4, 8, 0}, {"out", 2, 6, 1}})},
      {"cibw", "w001", WriteCibw({{1200, 1400, 1600, 1800, 0}, 1, 0})},
  };
}

Bytes WriteSoundTablePart(const std::vector<std::uint32_t>& ids) {
  Bytes out;
  out.reserve(ids.size() * 4);
  for (const std::uint32_t id : ids)
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(id >> shift));
  return out;
}

}  // namespace CharaDataFiles
