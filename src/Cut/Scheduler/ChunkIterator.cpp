#include "src/Cut/Scheduler/ChunkIterator.h"

#include <cctype>

namespace YORB::Ulka::Engine::Cut::Scheduler {

ChunkIteratorBase::ChunkIteratorBase(const std::uint8_t* chunk, int count, const std::uint8_t* end,
                                     CutData::Variant variant)
    : chunk_(chunk), end_(end), left_(count > 0 ? count : 0), header_(CutData::HeaderSize(variant)) {
  Check();
}

void ChunkIteratorBase::Check() {
  fits_ = false;
  if (left_ <= 0 || chunk_ == nullptr || end_ == nullptr || chunk_ > end_) return;
  const auto room = static_cast<std::size_t>(end_ - chunk_);
  if (room < header_) return;
  const std::size_t units =
      CutData::U16(chunk_ + (header_ == 16 ? CutData::kSizeOffset16 : CutData::kSizeOffset8));
  fits_ = units != 0 && units * header_ <= room;
}

std::int16_t ChunkIteratorBase::GetCount() const {
  if (!IsValid()) return 0;
  return CutData::I16(chunk_ + (header_ == 16 ? CutData::kCountOffset16 : CutData::kCountOffset8));
}

std::size_t ChunkIteratorBase::GetSize() const {
  if (!IsValid()) return 0;
  return std::size_t{
             CutData::U16(chunk_ + (header_ == 16 ? CutData::kSizeOffset16 : CutData::kSizeOffset8))} *
         header_;
}

void ChunkIteratorBase::Next() {
  if (!IsValid()) return;
  chunk_ += GetSize();
  --left_;
  Check();
}

bool IsCutSceneData(const void* bytes, std::size_t size) {
  static constexpr char kMagic[] = "KVDB";
  static constexpr char kFileHeader[] = "@CFHD";
  if (bytes == nullptr || size < CutData::kFileHeaderTagOffset + 5) return false;
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  for (int i = 0; i < 4; ++i) {
    if (std::tolower(data[i]) != std::tolower(static_cast<unsigned char>(kMagic[i]))) return false;
  }
  for (int i = 0; i < 5; ++i) {
    if (std::tolower(data[CutData::kFileHeaderTagOffset + i]) !=
        std::tolower(static_cast<unsigned char>(kFileHeader[i])))
      return false;
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
