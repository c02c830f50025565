#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

// An owned byte buffer of a fixed size: the bytes of one file being read.
class CharArray {
 public:
  explicit CharArray(std::size_t size = 0);
  std::uint8_t* GetData() { return bytes_.get(); }
  const std::uint8_t* GetData() const { return bytes_.get(); }
  std::size_t GetSize() const { return size_; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
