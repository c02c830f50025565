#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Component/source/Patch/Apply.h"
#include "Component/source/Patch/ContentHasher.h"
#include "Component/source/Patch/PatchLog.h"
#include "Component/source/Patch/PatchTree.h"
#include "Component/source/Patch/VolumeQuery.h"
#include "Component/source/Patch/ZuDudezFormat.h"
#include "Component/source/Patch/ZuDudezReader.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Data/InflateStream.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// Applies one ZuDudez file on an installation root. Every content block names
// the digest the file must have before it and after it; a file already up to
// date is left alone and one in an unexpected state is reported, never
// overwritten. New content is inflated as it arrives into "<target>.tmp",
// checked against its digest and only then moved over the target; a failure
// removes the temporary file. Mode 1 first runs a check pass that changes
// nothing, predicts the disk space the patch needs (in whole clusters, with
// the largest transient need on top of the running peak) and asks
// OnCheckResult before the apply pass.
//
// Every path of the patch must be a plain relative path below the root (see
// SplitPatchPath); the tree is walked from the root one directory at a time
// without following a symbolic link, and a link at a target or on the way to
// it is refused (kLinkInPath), so that no patch reaches outside the root.
class ZuDudezApply : public Apply {
 public:
  static constexpr int kRetries = 10;
  static constexpr std::uint32_t kRetryPauseMs = 100;
  // Pieces of the inflate loop and of digests of targets.
  static constexpr std::uint32_t kIoPiece = 64 * 1024;
  // Files of 4 GiB or more are beyond the format.
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 32;

  ZuDudezApply(const Yorb::Misc::Utf8String& patchPath, const Yorb::Misc::Utf8String& root,
               std::int32_t ignoreMissing, std::int32_t ignoreOldMismatch);
  ~ZuDudezApply() override;

  bool ApplyPatch(std::int32_t mode, void* user) override;

  // Null goes back to the system's figures; the query must outlive the applier.
  void SetVolumeQuery(const VolumeQuery* query) { volume_ = query ? query : &VolumeQuery::System(); }
  PatchLog& GetLog() { return log_; }
  // The figures of the latest check pass.
  const ApplyCheckResult& GetCheckResult() const { return checkResult_; }

 private:
  struct PreState {
    bool exists = false;
    std::uint32_t size = 0;
    std::uint8_t digest[kDigestSize] = {};
  };

  int HandleFileHeader(const Yorb::Misc::Utf8String& path, const FileHeaderV2& header, void* user);
  int HandleOption1(bool value, void* user);
  int HandleOption2(bool value, void* user);
  int HandleOptionsDone(void* user);
  int HandleFreeSpace(const ApplyFreeSpace& space, void* user);
  int HandleEntryBegin(const Yorb::Misc::Utf8String& path, unsigned int blocks, void* user);
  int HandleBlockHeader(const DeltaDataHeaderV2& header, void* user);
  int HandleBlockData(const unsigned char* bytes, unsigned int count, unsigned int left, void* user);
  int HandleEntryEnd(const Yorb::Misc::Utf8String& path, void* user);
  int HandleAddDirectory(const Yorb::Misc::Utf8String& path, void* user);
  int HandleDeleteDirectory(const Yorb::Misc::Utf8String& path, void* user);

  bool ReadPatch(void* user);
  void ResetTotals();
  std::int64_t Allocated(std::uint64_t bytes) const;
  void Account(std::uint64_t newSize, std::uint64_t oldSize);
  void Transient(std::uint64_t newSize, std::uint64_t dataSize);
  void Advance();
  void AddToDiskTotal(std::int64_t change);

  // Opens the directory of the current entry's target; throws on a link.
  bool OpenEntryDirectory(bool create);
  // Splits a path or throws kUnsafePath.
  void SplitOrThrow(const Yorb::Misc::Utf8String& path);
  // Splits the path and opens the folder that holds its last part (a link
  // on the way throws); true when that part is a directory. `parent` is
  // left open on the holding folder.
  bool LookUpDirectoryEntry(const Yorb::Misc::Utf8String& path, TreeDescriptor& parent);
  // The target's status; throws kLinkInPath on a link. False when absent.
  bool StatTarget(struct stat& info);
  void ReadTargetState();
  void OpenTemporary();
  // Writes the first `count` bytes of the digest's room to the temporary
  // file (here, or through the digest's thread) and hands them to the digest;
  // throws `failure` once a write failed.
  void WriteRoom(std::uint32_t count, Yorb::Misc::ErrorStack::Code failure);
  // Throws the block's write failure when a write of its content failed.
  void ThrowOnWriteError(Yorb::Misc::ErrorStack::Code failure);
  void InflatePiece(const unsigned char* bytes, unsigned int count, bool last);
  void InflatePending();
  void StorePiece(const std::uint8_t* bytes, std::uint32_t count, bool last);
  void FinishBlock();
  bool DeleteTarget();
  void RemoveTemporaries();
  bool HashDescriptor(int fd, std::uint8_t (&digest)[kDigestSize]);

  ZuDudezReader reader_;
  const VolumeQuery* volume_;
  PatchLog log_;
  PatchTree tree_;

  std::int32_t mode_ = 0;
  void* user_ = nullptr;
  bool checking_ = false;
  std::uint32_t clusterSize_ = 1;
  std::uint64_t freeSpace_ = 0;
  FileHeaderV2 header_{};
  std::map<Yorb::Misc::Utf8String, PreState> preStates_;

  std::int64_t fileSizeTotal_ = 0;
  std::int64_t diskSizeTotal_ = 0;
  std::int64_t peakDiskSize_ = 0;
  std::int64_t transientMax_ = 0;
  std::uint32_t entriesDone_ = 0;
  std::uint32_t directoriesCreated_ = 0;
  std::uint32_t directoriesRemoved_ = 0;
  ApplyCheckResult checkResult_;

  Yorb::Misc::Utf8String entryPath_;
  std::uint32_t blockCount_ = 0;
  std::uint32_t blockCounter_ = 0;
  std::vector<std::string> parts_;
  TreeDescriptor entryDirectory_;
  std::string leaf_;
  std::string temporaryLeaf_;
  char operation_ = 0;
  char compression_ = 0;
  bool missing_ = true;
  std::uint64_t size_ = 0;
  std::int64_t entryFileChange_ = 0;
  std::int64_t entryDiskChange_ = 0;
  std::uint32_t blockNewSize_ = 0;
  std::uint8_t currentDigest_[kDigestSize] = {};
  std::uint8_t oldDigest_[kDigestSize] = {};
  std::uint8_t newDigest_[kDigestSize] = {};
  std::uint8_t writtenDigest_[kDigestSize] = {};
  std::uint8_t attributes_ = 0;
  bool entryDone_ = false;

  // The temporary file that receives the new content, its digest (taken on
  // the hasher's thread, which also writes inflated content) and the inflate
  // stream of a zlib block. New content is made in the digest's room
  // (inflated there, or stored content gathered there up to a whole piece per
  // write) and written from it. The hasher lets go of the file before it is
  // closed (Finish, or Abandon in RemoveTemporaries).
  TreeDescriptor temporary_;
  bool temporaryMade_ = false;
  // True when this thread writes the content, false when the hasher does.
  bool writesHere_ = true;
  ContentHasher contentHash_;
  std::uint32_t pendingOutput_ = 0;
  std::uint64_t written_ = 0;
  Yorb::Data::InflateStream inflate_;
  bool streamEnded_ = false;
  std::uint32_t pendingInput_ = 0;
  std::vector<std::uint8_t> input_;
};

}  // namespace Component::Patch
