#pragma once

// The equipment and face code records: the equipment code ("cibe"), the face
// shape-key variants ("cibf"), the head part switches ("cibh") and the part
// code palette ("cibp").

#include <cstdint>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"

namespace Application::Scene::Actor::Chara::Cib {

class Cibe {
 public:
  static constexpr std::uint32_t kMinimumSize = 8;
  using Code = char[5];

  explicit Cibe(RecordNode* node);
  virtual ~Cibe() = default;

  // out = the 4-character code and a terminator, or "" without a prepared
  // record. Always true.
  bool GetCode(Code& out) const;

 private:
  RecordBytes bytes_;
};

class Cibf {
 public:
  static constexpr std::uint32_t kCodeCount = 38;
  // The record's own layout: a header slot (never filled), 38 codes of
  // 3 characters and a terminator, 4 option bytes (offsets 156-159).
  struct Image {
    std::uint8_t header[4] = {};
    char codes[kCodeCount][4] = {};
    std::uint8_t options[4] = {};
  };
  static constexpr std::uint32_t kRecordSize = sizeof(Image);

  // Every code "xxx".
  Cibf();
  virtual ~Cibf() = default;

  // Copies the codes and option bytes, without looking at the flag; a
  // missing or short record leaves the image as it was.
  void Load(RecordNode* node);
  const Image& GetImage() const { return image_; }

 private:
  Image image_;
};
static_assert(sizeof(Cibf::Image) == 160);

class Cibh {
 public:
  static constexpr std::uint32_t kCopySize = 20;
  using Switches = std::uint8_t[kCopySize];

  Cibh() = default;
  virtual ~Cibh() = default;

  // Copies the first 20 data bytes (header word included); never prepared.
  // A missing or short record leaves the copy as it was (zero at first).
  void Load(RecordNode* node);
  const Switches& GetSwitches() const { return switches_; }

 private:
  Switches switches_ = {};
};

class Cibp {
 public:
  static constexpr std::uint32_t kCodeTableSize = 256;
  static constexpr std::uint32_t kNumbers = 1000;
  static constexpr std::uint32_t kParts = 4;
  static constexpr std::uint32_t kMinimumSize = 4772;
  using CodeNumbers = std::uint8_t[kParts];
  using Code = char[4];

  explicit Cibp(RecordNode* node);
  virtual ~Cibp() = default;

  // False for n outside 0-999; otherwise true, writing the four code
  // numbers of n only when the record is prepared.
  bool GetCodeNumbers(std::uint32_t n, CodeNumbers& out) const;
  // The code of part 0-3 for number n as 3 characters and a terminator;
  // false when n (or part) is out of range; true without writing when the
  // record is not prepared.
  bool GetPartCode(std::uint32_t part, std::uint32_t n, Code& out) const;

 private:
  RecordBytes bytes_;
};

}  // namespace Application::Scene::Actor::Chara::Cib
