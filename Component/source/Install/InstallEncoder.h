#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Component/source/Install/InstallFileHeader.h"
#include "Component/source/Install/InstallModuleInterface.h"
#include "yorb/File/DivFile.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"

namespace Component::Install {

// Packs a directory tree into one install file: files are cut into pieces,
// each piece deflated into a pack entry, entries gathered into bounded blocks.
class InstallEncoder : public InstallModuleInterface::InstallerInterface {
 public:
  static constexpr std::uint32_t kMinimumBlockLimit = 3072;
  // The piece size is stored in KiB in 16 bits.
  static constexpr std::uint32_t kMaximumBlockLimit = 3u * 65535u * 1024u;

  InstallEncoder(std::uint32_t splitMiB, std::uint32_t blockLimit, std::int32_t level, bool swap);
  ~InstallEncoder() override;

  // Opens the output (parts of splitMiB MiB; 0 means one part), measures the
  // source, reserves the header and starts the thread.
  bool Open(const Yorb::Misc::Utf8String& outputPath, const Yorb::Misc::Utf8String& sourceDir,
            std::uint32_t splitMiB);

  std::uint32_t GetErrorCount() const override { return 0; }
  void GetCurrentFile(Yorb::Misc::Utf8String& out) const override;
  std::uint32_t GetDoneKiB() const override { return processedKiB_.load(); }
  std::uint32_t GetTotalKiB() const override { return totalKiB_; }

  std::uint32_t GetPieceSize() const { return pieceSize_; }
  const InstallFileHeader& GetHeader() const { return header_; }

  // Piece size for a block limit: a third, rounded down to whole KiB.
  static std::uint32_t PieceSizeFor(std::uint32_t blockLimit);
  // Whole KiB and remaining bytes of the files below the directory.
  static void MeasureDirectory(const Yorb::Misc::Utf8String& dir, std::uint32_t& kib,
                               std::uint32_t& remainder);

 protected:
  std::int32_t Execute() override;

 private:
  std::uint32_t EncodeDirectory(const Yorb::Misc::Utf8String& dir, std::uint32_t rootLength);
  bool EncodeFile(const Yorb::Misc::Utf8String& path, const Yorb::Misc::Utf8String& name,
                  std::uint32_t& count);
  void AppendToBlock(const std::uint8_t* bytes, std::size_t length, std::uint32_t rawLength);
  void FlushBlock();
  void SetCurrentFile(const Yorb::Misc::Utf8String& name);
  void DeleteOutput();

  std::uint32_t blockLimit_;
  std::uint32_t pieceSize_;
  std::int32_t level_;
  bool swap_;
  Yorb::File::DivFile output_;
  std::vector<Yorb::Misc::Utf8String> outputParts_;
  Yorb::Misc::Utf8String sourceDir_;
  Yorb::Misc::Utf8String outputPath_;
  std::vector<std::uint8_t> block_;
  std::uint32_t blockRaw_ = 0;
  InstallFileHeader header_{};
  std::uint32_t totalKiB_ = 0;
  std::atomic<std::uint32_t> processedKiB_{0};
  std::atomic<std::uint32_t> processedRemainder_{0};
  mutable Yorb::Thread::Mutex currentMutex_{5};
  Yorb::Misc::Utf8String currentFile_;
};

}  // namespace Component::Install
