#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// The local resources of cut data: the root chunk's table of offsets,
// counted from the end of the root chunk. Open checks the container header,
// the root chunk and that every resource's chunk lies inside the data with
// room for its 16-byte resource header; afterwards every lookup stays
// inside the data.
class LocalResourceContainer {
 public:
  LocalResourceContainer() = default;

  // False (and the container empty) when the data is not usable.
  bool Open(const std::uint8_t* data, std::size_t size, CutData::Variant variant);
  void Clear() { *this = LocalResourceContainer(); }

  int GetCount() const { return count_; }
  std::size_t GetHeaderSize() const { return header_; }
  // Resource i's chunk; null outside 0..count-1.
  const std::uint8_t* Get(int index) const;
  // The address right after resource i's chunk.
  const std::uint8_t* GetEnd(int index) const;
  // Resource i's content (after the chunk header and the resource header).
  const std::uint8_t* GetContent(int index) const;
  std::size_t GetContentSize(int index) const;
  // The content of the first resource whose 8-byte name field equals the
  // name as strncmp over 8 characters does; null when none matches.
  const std::uint8_t* Find(const char* name, std::size_t* contentSize = nullptr) const;
  // The first resource from index 1 on tagged "@CRES" ("@RES") and named
  // "RIDTBL"; its content, or null.
  const std::uint8_t* FindResourceTable(std::size_t* contentSize = nullptr) const;
  // A data resource: its content and the length its header gives, checked
  // against the chunk; null when it does not fit.
  const std::uint8_t* GetDataResource(int index, std::size_t* length) const;
  // Where the content of data resource i starts, counted from the start of
  // the data (for sub-blocks of the data's memory block).
  bool GetDataResourceRange(int index, std::size_t* offset, std::size_t* length) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  const std::uint8_t* offsets_ = nullptr;
  const std::uint8_t* base_ = nullptr;
  int count_ = 0;
  std::size_t header_ = 16;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
