#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Install/InstallModuleInterface.h"
#include "Component/source/Install/InstallReader.h"
#include "Component/source/Install/InstallUnpacker.h"
#include "Component/source/Install/InstallWriter.h"

namespace Component::Install {

// Expands an install file into a directory tree with one reader, a number of
// unpackers and one writer, each on its own thread.
class InstallDecoder : public InstallModuleInterface::InstallerInterface {
 public:
  static constexpr std::int32_t kBlockSlots = 3;

  InstallDecoder(const Yorb::Misc::Utf8String& destinationDir, std::int32_t unpackerCount);
  ~InstallDecoder() override;

  // Opens the install file and starts the decoder's own thread.
  bool Open(const Yorb::Misc::Utf8String& installFile);

  // Target files that failed, plus refused blocks and pieces.
  std::uint32_t GetErrorCount() const override;
  void GetCurrentFile(Yorb::Misc::Utf8String& out) const override;
  std::uint32_t GetDoneKiB() const override;
  std::uint32_t GetTotalKiB() const override;

 protected:
  std::int32_t Execute() override;

 private:
  // Every unpacker still running either waits on a piece the writer has put
  // back since it last wrote anything or can get no block: the earlier
  // pieces of those files are not in the install file, and nothing can move.
  bool IsStalled() const;

  std::unique_ptr<InstallReader> reader_;
  std::unique_ptr<InstallWriter> writer_;
  std::vector<std::unique_ptr<InstallUnpacker>> unpackers_;
  Yorb::Misc::Utf8String destination_;
  std::atomic<std::uint32_t> stalled_{0};
};

}  // namespace Component::Install
