#pragma once

// The motion records: idle motion names ("cibc"), motion timing entries
// ("cibg"), motion templates ("cibm") and the motion timing table ("cibt").
// Preparation of the name records turns every space of a name field into 0,
// so a name ends at its first space.

#include <cstdint>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"

namespace Application::Scene::Actor::Chara::Cib {

// Idle motion names: 15 rows of 2 name fields.
class Cibc {
 public:
  static constexpr std::uint32_t kRows = 15;
  static constexpr std::uint32_t kColumns = 2;
  static constexpr std::uint32_t kMinimumSize = kHeaderSize + kRows * kColumns * kNameFieldSize;

  explicit Cibc(RecordNode* node);
  virtual ~Cibc() = default;

  // Copies name field 2 x row + column with its terminator. Does not look at
  // the flag; false without a record or for a row or column out of range.
  bool GetIdleName(std::uint32_t row, std::uint32_t column, NameText& out) const;

 private:
  RecordBytes bytes_;
};

// Motion timing entries of an index byte and a value in tenths.
class Cibg {
 public:
  explicit Cibg(RecordNode* node);
  virtual ~Cibg() = default;

  std::int32_t GetCount() const { return count_; }
  // Entry i's index and value (tenths); 0 for i outside the entries.
  std::uint8_t GetIndex(std::uint32_t i) const;
  float GetValue(std::uint32_t i) const;

 private:
  std::int32_t count_ = 0;
  RecordBytes bytes_;
};

// One motion template, as the move controller takes it.
struct MotionTemplate {
  char name[kNameFieldSize] = {};
  char secondName[kNameFieldSize] = {};
  std::uint8_t blendLength = 0;    // byte 16, frames
  std::uint8_t blendExponent = 0;  // byte 17, x 10
  std::uint8_t startSpeed = 0;     // byte 18, tenths of a unit a second; bit 7: from the current speed
  std::uint8_t waitAfterStop = 0;  // byte 42, frames
  // Bits 0-5 the turn length (byte 19), 6-13 byte 21, 14-21 byte 40,
  // 22-29 byte 41 (the minimum time in the move), 30 switch E, 31 switch F.
  std::uint32_t packed = 0;
};

class Cibm {
 public:
  static constexpr std::uint32_t kRecordSize = 46;

  explicit Cibm(RecordNode* node);
  virtual ~Cibm() = default;

  // 0 when the data does not hold whole records (the data is then left
  // unprepared).
  std::int32_t GetCount() const { return count_; }
  // Fills out from record i; all zero without a record or for i outside the
  // records. Does not look at the flag.
  void GetTemplate(std::uint32_t i, MotionTemplate& out) const;

 private:
  std::int32_t count_ = 0;
  RecordBytes bytes_;
};

// Motion timing table: per motion name two values and a flag; "all" is the
// default record and "out" has a fixed role.
class Cibt {
 public:
  static constexpr std::uint32_t kRecordSize = 20;

  explicit Cibt(RecordNode* node);
  virtual ~Cibt() = default;

  std::int32_t GetCount() const { return count_; }
  // The record of name (without regard to case), else the record "all":
  // first = byte 17, second = byte 16, flag = byte 18 != 0, matched = the
  // record's name. False when neither exists.
  bool Find(const char* name, std::uint8_t& first, std::uint8_t& second, bool& flag, NameText& matched) const;
  // The record "out" only: first = byte 17, second = byte 16.
  bool FindOut(std::uint8_t& first, std::uint8_t& second) const;

 private:
  // Offset of the first record named name, or 0.
  std::uint32_t FindRecord(const char* name) const;

  std::int32_t count_ = 0;
  RecordBytes bytes_;
};

}  // namespace Application::Scene::Actor::Chara::Cib
