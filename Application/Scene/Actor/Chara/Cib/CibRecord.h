#pragma once

// What every reader of a character-info record shares: the type codes, the
// bytes of a record node, the prepared flag in the record's header word and
// little-endian field reads. Fields are read by byte copies, never through a
// cast of the record to a structure: the data sits at any alignment inside a
// loaded resource tree.

#include <emmintrin.h>

#include <cstdint>

#include "src/Dw/SceneGraph/BindResourceNode.h"

namespace Application::Scene::Actor::Chara::Cib {

using RecordNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::BindResourceNode;

// Type codes, first character in the most significant byte.
inline constexpr std::uint32_t kTypeCiba = 0x63696261;  // "ciba"
inline constexpr std::uint32_t kTypeCibb = 0x63696262;  // "cibb"
inline constexpr std::uint32_t kTypeCibc = 0x63696263;  // "cibc"
inline constexpr std::uint32_t kTypeCibe = 0x63696265;  // "cibe"
inline constexpr std::uint32_t kTypeCibf = 0x63696266;  // "cibf"
inline constexpr std::uint32_t kTypeCibg = 0x63696267;  // "cibg"
inline constexpr std::uint32_t kTypeCibh = 0x63696268;  // "cibh"
inline constexpr std::uint32_t kTypeCibm = 0x6369626D;  // "cibm"
inline constexpr std::uint32_t kTypeCibp = 0x63696270;  // "cibp"
inline constexpr std::uint32_t kTypeCibt = 0x63696274;  // "cibt"
inline constexpr std::uint32_t kTypeCibw = 0x63696277;  // "cibw"

inline constexpr std::uint32_t kHeaderSize = 4;
// Bit 8 of the header word: the shared data was prepared by a first reader.
inline constexpr std::uint32_t kPreparedFlag = 0x100;
// The 16-byte name fields of "cibc", "cibm" and "cibt"; a name read out of
// one is copied with a terminator, so outputs hold one byte more.
inline constexpr std::uint32_t kNameFieldSize = 16;
using NameText = char[kNameFieldSize + 1];

// The bytes of one record node. A record shorter than its kind needs counts
// as no record at all: its readers answer their defaults and never prepare
// it, instead of reading past the node.
class RecordBytes {
 public:
  RecordBytes() = default;
  // node may be null or without data.
  RecordBytes(RecordNode* node, std::uint32_t minimumSize);

  // The record's bytes live in a relocatable block that may move between
  // queries (a reader may live as long as its character), so the address is
  // asked of the node's block on every use, never kept. A block that no
  // longer holds its data counts as no record.
  bool IsPresent() const { return Data() != nullptr; }
  std::uint8_t* Data() const {
    const auto* handle = node_ != nullptr ? node_->GetDataHandle() : nullptr;
    return handle != nullptr ? static_cast<std::uint8_t*>(handle->Address()) : nullptr;
  }
  std::uint32_t Size() const { return size_; }

  bool IsPrepared() const;
  void SetPrepared() const;

  std::uint8_t Byte(std::uint32_t offset) const { return Data()[offset]; }
  std::uint16_t U16(std::uint32_t offset) const;
  std::int16_t S16(std::uint32_t offset) const { return static_cast<std::int16_t>(U16(offset)); }
  std::uint32_t U32(std::uint32_t offset) const;
  void PutU16(std::uint32_t offset, std::uint16_t value) const;
  void PutU32(std::uint32_t offset, std::uint32_t value) const;

  // Every space byte of the field [offset, offset + size) becomes 0.
  void ClearSpaces(std::uint32_t offset, std::uint32_t size) const;
  // The same for one 16-byte name field, inline: the name records prepare
  // a few hundred of them at a time.
  // Takes the field's address: a constructor preparing many fields asks the
  // block for its address once.
  static void ClearNameSpaces(std::uint8_t* fieldBytes) {
    auto* field = reinterpret_cast<__m128i*>(fieldBytes);
    const __m128i v = _mm_loadu_si128(field);
    _mm_storeu_si128(field, _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), v));
  }
  // Copies the field's text up to its first 0 (at most size bytes) and a
  // terminator; out holds size + 1 bytes.
  void CopyText(std::uint32_t offset, std::uint32_t size, char* out) const;
  // The field's text (up to its first 0, at most size bytes) equals text,
  // letters compared without case.
  bool TextEquals(std::uint32_t offset, std::uint32_t size, const char* text) const;

 private:
  RecordNode* node_ = nullptr;  // null: no record
  std::uint32_t size_ = 0;
};

// The record of a kind whose preparation only sets the flag, prepared.
RecordBytes FlagPrepared(RecordNode* node, std::uint32_t minimumSize);

// value / 1000 in double precision, as a float (thousandths).
float Thousandths(std::int32_t value);
// value x 0.1 with 0.1 taken as the float nearest to it, widened (tenths).
float TenthsOfFloat(std::uint32_t value);
// value / 10 in double precision (tenths).
float Tenths(std::uint32_t value);
// value / 100 x pi / 180 with pi as the float nearest to it (hundredths of a degree).
float HundredthsOfDegreeToRadians(std::int32_t value);

}  // namespace Application::Scene::Actor::Chara::Cib
