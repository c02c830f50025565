#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Component/source/Install/InstallReader.h"
#include "Component/source/Install/InstallWriter.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Thread.h"

namespace Component::Install {

// Inflates the pieces of one block at a time and hands each to the writer,
// waiting until the writer is done with it (pieces are never copied).
class InstallUnpacker : public Yorb::Thread::Thread, public InstallWriter::WriteEntry {
 public:
  InstallUnpacker(InstallReader& reader, InstallWriter& writer);
  ~InstallUnpacker() override;

  // Ends the unpacker at its next check, including any wait for the writer.
  void SetStop() { stop_.store(1); }
  std::uint32_t GetErrorCount() const { return errors_.load(); }

  const Yorb::Misc::Utf8String& GetTargetName() const override { return target_; }
  const std::uint8_t* GetData() const override { return data_.data(); }
  std::uint32_t GetByteSize() const override { return static_cast<std::uint32_t>(data_.size()); }
  std::uint64_t GetOffset() const override { return offset_; }

 protected:
  std::int32_t Execute() override;

 private:
  void UnpackBlock(const std::uint8_t* block, std::uint32_t size);
  void HandOver();

  InstallReader& reader_;
  InstallWriter& writer_;
  std::atomic<std::int32_t> stop_{0};
  std::atomic<std::uint32_t> errors_{0};
  Yorb::Misc::Utf8String target_;
  std::vector<std::uint8_t> data_;
  std::uint64_t offset_ = 0;
};

// Inflates one zlib stream that must end within `limit` bytes of output.
bool InflatePiece(const std::uint8_t* data, std::uint64_t size, std::uint32_t limit,
                  std::vector<std::uint8_t>& out);

}  // namespace Component::Install
