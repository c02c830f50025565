#include "Component/source/Patch/ZuDudezApply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "Component/source/Patch/PatchErrors.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Data/InflateStream.h"
#include "yorb/File/LocalDir.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch {

using Yorb::Crypt::Sha1;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

namespace {

constexpr int kApplyReadOn = 0;
constexpr int kApplySkip = 1;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kExecuteBits = S_IXUSR | S_IXGRP | S_IXOTH;
constexpr int kReadToExecuteShift = 2;

bool SameDigest(const std::uint8_t* a, const std::uint8_t* b) {
  return std::memcmp(a, b, kDigestSize) == 0;
}

// Errors that another program's brief hold on a file can cause; anything
// else will not change by waiting.
bool IsPassingError(int error) {
  return error == EBUSY || error == ETXTBSY || error == EINTR || error == EAGAIN;
}

template <class Operation>
bool ApplyRetrying(Operation operation) {
  for (int attempt = 0;; ++attempt) {
    if (operation()) return true;
    if (attempt >= ZuDudezApply::kRetries || !IsPassingError(errno)) return false;
    Platform::Sleep(ZuDudezApply::kRetryPauseMs);
  }
}

mode_t ModeWithAttributes(mode_t mode, std::uint8_t attributes) {
  if (attributes & kAttributeExecutable) {
    mode |= ((mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> kReadToExecuteShift) | S_IXUSR;
  } else {
    mode &= ~kExecuteBits;
  }
  if (attributes & kAttributeReadOnly) {
    mode &= ~kWriteBits;
  } else {
    mode |= S_IWUSR;
  }
  return mode;
}

}  // namespace

ZuDudezApply::ZuDudezApply(const Utf8String& patchPath, const Utf8String& root, std::int32_t ignoreMissing,
                           std::int32_t ignoreOldMismatch)
    : Apply(patchPath, root, ignoreMissing, ignoreOldMismatch), volume_(&VolumeQuery::System()) {
  reader_.OnFileHeader.Set(this, &ZuDudezApply::HandleFileHeader);
  reader_.OnOption1.Set(this, &ZuDudezApply::HandleOption1);
  reader_.OnOption2.Set(this, &ZuDudezApply::HandleOption2);
  reader_.OnOptionsDone.Set(this, &ZuDudezApply::HandleOptionsDone);
  reader_.OnFreeSpace.Set(this, &ZuDudezApply::HandleFreeSpace);
  reader_.OnEntryBegin.Set(this, &ZuDudezApply::HandleEntryBegin);
  reader_.OnBlockHeader.Set(this, &ZuDudezApply::HandleBlockHeader);
  reader_.OnBlockData.Set(this, &ZuDudezApply::HandleBlockData);
  reader_.OnEntryEnd.Set(this, &ZuDudezApply::HandleEntryEnd);
  reader_.OnAddDirectory.Set(this, &ZuDudezApply::HandleAddDirectory);
  reader_.OnDeleteDirectory.Set(this, &ZuDudezApply::HandleDeleteDirectory);
}

ZuDudezApply::~ZuDudezApply() {
  RemoveTemporaries();
}

bool ZuDudezApply::ApplyPatch(std::int32_t mode, void* user) {
  ErrorStack::Clear();
  if (!Yorb::File::LocalDir::Exists(root_) || !tree_.Open(root_)) {
    ErrorStack::Set(PatchError::kRootMissing);
    return false;
  }
  if (!Yorb::File::LocalFile::Exists(patchPath_)) {
    ErrorStack::Set(PatchError::kPatchFileMissing);
    return false;
  }
  if (!volume_->GetClusterSize(root_, clusterSize_) || clusterSize_ == 0) {
    ErrorStack::Push(PatchError::kClusterSizeUnavailable);
    return false;
  }
  if (!volume_->GetFreeSpace(root_, freeSpace_)) {
    ErrorStack::Push(PatchError::kFreeSpaceUnavailable);
    return false;
  }
  mode_ = mode;
  user_ = user;
  if (mode == kModeApply) {
    checking_ = false;
    return ReadPatch(user);
  }
  if (mode != kModeCheckThenApply) return false;

  checking_ = true;
  bool checked = ReadPatch(user);
  const std::int64_t peak = peakDiskSize_ + transientMax_;
  checkResult_ = ApplyCheckResult{};
  if (checked && peak > 0 && static_cast<std::uint64_t>(peak) > freeSpace_) {
    ErrorStack::Push(PatchError::kNotEnoughSpace);
    checked = false;
    checkResult_.required = peak;
  }
  if (!checked && !ErrorStack::HasError()) ErrorStack::Push(PatchError::kCheckFailed);
  checkResult_.result = checked;
  checkResult_.entryFiles = entriesDone_;
  checkResult_.createdDirectories = directoriesCreated_;
  checkResult_.removedDirectories = directoriesRemoved_;
  checkResult_.fileSize = fileSizeTotal_;
  checkResult_.diskSize = diskSizeTotal_;
  checkResult_.maxDiskSize = peak;
  log_.Print(
      "APPLY CHECK RESULT\n    Apply result: %s\n    Num of apply entry files: %u\n    Num of create "
      "directories: "
      "%u\n    Num of remove directories: %u\n    Total incremental file size: %lld\n    Total incremental "
      "disk "
      "size: %lld\n    Total incremental max disk size: %lld\n\n",
      checked ? "true" : "false", checkResult_.entryFiles, checkResult_.createdDirectories,
      checkResult_.removedDirectories, static_cast<long long>(checkResult_.fileSize),
      static_cast<long long>(checkResult_.diskSize), static_cast<long long>(checkResult_.maxDiskSize));
  const bool go = OnCheckResult.Invoke(checkResult_, user);
  bool result = false;
  if (go && checked) {
    checking_ = false;
    result = ReadPatch(user);
  } else if (!go && !ErrorStack::HasError()) {
    ErrorStack::Push(PatchError::kCheckResultRefused);
  }
  preStates_.clear();
  return result;
}

bool ZuDudezApply::ReadPatch(void* user) {
  const bool read = reader_.Read(patchPath_, user);
  // A read that ended inside a block leaves no temporary file behind.
  RemoveTemporaries();
  entryDirectory_.Reset();
  return read;
}

void ZuDudezApply::ResetTotals() {
  fileSizeTotal_ = diskSizeTotal_ = peakDiskSize_ = transientMax_ = 0;
  entriesDone_ = directoriesCreated_ = directoriesRemoved_ = 0;
}

std::int64_t ZuDudezApply::Allocated(std::uint64_t bytes) const {
  const std::uint64_t clusters = (bytes + clusterSize_ - 1) / clusterSize_;
  return static_cast<std::int64_t>(clusters * clusterSize_);
}

void ZuDudezApply::Account(std::uint64_t newSize, std::uint64_t oldSize) {
  entryFileChange_ += static_cast<std::int64_t>(newSize) - static_cast<std::int64_t>(oldSize);
  entryDiskChange_ += Allocated(newSize) - Allocated(oldSize);
}

void ZuDudezApply::Transient(std::uint64_t newSize, std::uint64_t dataSize) {
  transientMax_ = std::max(transientMax_, Allocated(newSize) + Allocated(dataSize));
}

void ZuDudezApply::Advance() {
  std::memcpy(currentDigest_, newDigest_, kDigestSize);
  if (header_.version >= kFormatVersion2) {
    Account(blockNewSize_, size_);
    size_ = blockNewSize_;
  }
}

void ZuDudezApply::AddToDiskTotal(std::int64_t change) {
  diskSizeTotal_ += change;
  peakDiskSize_ = std::max(peakDiskSize_, diskSizeTotal_);
}

int ZuDudezApply::HandleFileHeader(const Utf8String&, const FileHeaderV2& header, void*) {
  header_ = header;
  ResetTotals();
  if ((mode_ == kModeApply || checking_) && !OnFileHeader.Invoke(header.entryCount, user_))
    ErrorStack::Throw(PatchError::kFileHeaderRefused);
  return kApplyReadOn;
}

int ZuDudezApply::HandleOption1(bool value, void*) {
  if (ignoreMissing_ == kUndecided) ignoreMissing_ = value ? 1 : 0;
  return kApplyReadOn;
}

int ZuDudezApply::HandleOption2(bool value, void*) {
  if (ignoreOldMismatch_ == kUndecided) ignoreOldMismatch_ = value ? 1 : 0;
  return kApplyReadOn;
}

int ZuDudezApply::HandleOptionsDone(void*) {
  if (ignoreMissing_ == kUndecided) ignoreMissing_ = 0;
  if (ignoreOldMismatch_ == kUndecided) ignoreOldMismatch_ = 0;
  return kApplyReadOn;
}

int ZuDudezApply::HandleFreeSpace(const ApplyFreeSpace&, void*) {
  return kApplyReadOn;
}

void ZuDudezApply::SplitOrThrow(const Utf8String& path) {
  if (!SplitPatchPath(path, parts_)) ErrorStack::SetAndThrow(PatchError::kUnsafePath);
}

bool ZuDudezApply::OpenEntryDirectory(bool create) {
  if (entryDirectory_.IsOpen()) return true;
  const TreeWalk walk = tree_.OpenDirectory(parts_, parts_.size() - 1, create, entryDirectory_);
  if (walk == TreeWalk::kLink) ErrorStack::SetAndThrow(PatchError::kLinkInPath);
  return walk == TreeWalk::kOpened;
}

bool ZuDudezApply::StatTarget(struct stat& info) {
  if (!entryDirectory_.IsOpen() || !StatAt(entryDirectory_.Get(), leaf_, info)) return false;
  if (S_ISLNK(info.st_mode)) ErrorStack::SetAndThrow(PatchError::kLinkInPath);
  return true;
}

bool ZuDudezApply::HashDescriptor(int fd, std::uint8_t (&digest)[kDigestSize]) {
  Yorb::Crypt::Sha1Context context;
  Sha1::Reset(&context);
  input_.resize(kIoPiece);
  for (;;) {
    const ssize_t got = ::read(fd, input_.data(), input_.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    Sha1::Input(&context, input_.data(), static_cast<std::uint32_t>(got));
  }
  return Sha1::Result(&context, digest) == Sha1::kSuccess;
}

void ZuDudezApply::ReadTargetState() {
  struct stat info;
  // Only a regular file counts as the target; anything else is never opened.
  if (!OpenEntryDirectory(false) || !StatTarget(info) || !S_ISREG(info.st_mode)) {
    std::memset(currentDigest_, 0, kDigestSize);
    missing_ = true;
    size_ = 0;
    return;
  }
  if (static_cast<std::uint64_t>(info.st_size) >= kMaxFileSize)
    ErrorStack::SetAndThrow(PatchError::kTargetTooLarge);
  TreeDescriptor file(
      ::openat(entryDirectory_.Get(), leaf_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (!file.IsOpen() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
    ErrorStack::SetAndThrow(PatchError::kDigestFailed);
  if (static_cast<std::uint64_t>(opened.st_size) >= kMaxFileSize)
    ErrorStack::SetAndThrow(PatchError::kTargetTooLarge);
  if (!HashDescriptor(file.Get(), currentDigest_)) ErrorStack::SetAndThrow(PatchError::kDigestFailed);
  missing_ = false;
  size_ = static_cast<std::uint64_t>(opened.st_size);
}

int ZuDudezApply::HandleEntryBegin(const Utf8String& path, unsigned int blocks, void*) {
  RemoveTemporaries();
  entryDirectory_.Reset();
  entryPath_ = path;
  blockCount_ = blocks;
  blockCounter_ = 0;
  operation_ = 0;
  compression_ = 0;
  entryFileChange_ = entryDiskChange_ = 0;
  attributes_ = 0;
  entryDone_ = false;
  SplitOrThrow(path);
  leaf_ = parts_.back();
  temporaryLeaf_ = leaf_ + ".tmp";

  if (mode_ == kModeApply || checking_) {
    ReadTargetState();
    if (checking_) {
      PreState& state = preStates_[path];
      state.exists = !missing_;
      state.size = static_cast<std::uint32_t>(size_);
      std::memcpy(state.digest, currentDigest_, kDigestSize);
    }
  } else {
    const auto found = preStates_.find(path);
    if (found == preStates_.end()) ErrorStack::SetAndThrow(PatchError::kDigestFailed);
    missing_ = !found->second.exists;
    size_ = found->second.size;
    std::memcpy(currentDigest_, found->second.digest, kDigestSize);
    // The walk refuses a link that appeared since the check.
    struct stat info;
    if (OpenEntryDirectory(false)) StatTarget(info);
  }

  bool agreed;
  if (checking_) {
    log_.Print("CHECK ENTRY FILE %s\n", path.GetBuffer());
    agreed = OnCheckEntryBegin.Invoke(path, user_);
  } else {
    log_.Print("ENTRY FILE %s\n", path.GetBuffer());
    agreed = OnEntryBegin.Invoke(path, user_);
  }
  if (!agreed) {
    if (!ErrorStack::HasError())
      ErrorStack::Push(checking_ ? PatchError::kCheckEntryRefused : PatchError::kEntryRefused);
    throw ErrorStack::GetLast();
  }
  if (IsCanceled.Invoke(user_)) {
    if (!ErrorStack::HasError()) ErrorStack::Push(PatchError::kCanceled);
    throw ErrorStack::GetLast();
  }
  return kApplyReadOn;
}

int ZuDudezApply::HandleBlockHeader(const DeltaDataHeaderV2& header, void*) {
  ++blockCounter_;
  operation_ = header.operation;
  compression_ = header.compression;
  std::memcpy(oldDigest_, header.oldDigest, kDigestSize);
  std::memcpy(newDigest_, header.newDigest, kDigestSize);
  blockNewSize_ = header.newSize;
  if (header.attributes != 0) attributes_ = header.attributes;
  const bool last = blockCounter_ == blockCount_;
  bool receive = false;

  switch (operation_) {
    case kOperationAdd:
      if (!last) {
        Advance();
        missing_ = false;
        log_.Print("    ADD  SKIP\n");
      } else if (SameDigest(currentDigest_, newDigest_)) {
        // Already up to date.
      } else if (checking_) {
        Advance();
        entryDone_ = true;
        missing_ = false;
        log_.Print("    ADD  SUCCESS\n");
      } else {
        log_.Print("    ADD");
        receive = true;
      }
      break;
    case kOperationDelete:
      if (SameDigest(currentDigest_, oldDigest_)) {
        log_.Print("    DELETE");
        if (!checking_) {
          struct stat info;
          const bool exists = OpenEntryDirectory(false) && StatTarget(info);
          if (exists && !DeleteTarget()) {
            log_.Print("  FAILED\n");
            ErrorStack::Throw(PatchError::kDeleteFailed);
          }
          if (!exists) log_.Print("  Already file not exist\n");
          Advance();
          missing_ = true;
          if (exists) log_.Print("  SUCCESS\n");
        } else {
          Advance();
          missing_ = true;
          log_.Print("  SUCCESS\n");
        }
        if (last) entryDone_ = true;
      } else if (last && missing_) {
        log_.Print("    Already file not exist\n");
      }
      break;
    case kOperationModify:
      if (SameDigest(currentDigest_, oldDigest_)) {
        log_.Print("    MODIFY");
        if (!last) {
          Advance();
          log_.Print("  SKIP\n");
        } else if (checking_) {
          Advance();
          entryDone_ = true;
          log_.Print("  SUCCESS\n");
        } else {
          receive = true;
        }
      }
      break;
    default:
      break;
  }
  Transient(header.newSize, header.dataSize);
  if (!receive) return kApplySkip;
  OpenTemporary();
  // A block without data (an empty file) gets no data call: it ends here.
  if (header.dataSize == 0) {
    FinishBlock();
    return kApplySkip;
  }
  return kApplyReadOn;
}

void ZuDudezApply::OpenTemporary() {
  RemoveTemporaries();
  if (compression_ != kCompressionStored && compression_ != kCompressionZlib) {
    ErrorStack::Set(PatchError::kUnknownCompression);
    ErrorStack::Throw(PatchError::kFinishFailed);
  }
  if (!OpenEntryDirectory(true)) ErrorStack::SetAndThrow(PatchError::kCreateTemporaryFailed);
  const int directory = entryDirectory_.Get();
  // A temporary file left by an earlier run goes first; the new one is made
  // afresh, never through a link.
  ::unlinkat(directory, temporaryLeaf_.c_str(), 0);
  temporary_.Reset(::openat(directory, temporaryLeaf_.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
  if (!temporary_.IsOpen()) ErrorStack::SetAndThrow(PatchError::kCreateTemporaryFailed);
  temporaryMade_ = true;
  // Inflating costs more a byte than the digest and the write together, so
  // the hasher's thread writes inflated content; stored content comes faster
  // than the digest alone takes, so the applier writes it itself.
  writesHere_ = compression_ == kCompressionStored;
  contentHash_.Begin(writesHere_ ? -1 : temporary_.Get());
  written_ = 0;
  streamEnded_ = false;
  pendingOutput_ = 0;
  if (compression_ == kCompressionZlib) {
    input_.resize(kIoPiece);
    pendingInput_ = 0;
    std::size_t room = 0;
    std::uint8_t* to = contentHash_.Room(room);
    if (!inflate_.Init(to, static_cast<std::uint32_t>(room))) {
      ErrorStack::Push(PatchError::kInflateStartFailed);
      ErrorStack::Throw(PatchError::kFinishFailed);
    }
  }
}

void ZuDudezApply::WriteRoom(std::uint32_t count, ErrorStack::Code failure) {
  written_ += count;
  // Content of 4 GiB or more is beyond the format; a stream that would
  // inflate that far is stopped before it fills the disk.
  if (written_ >= kMaxFileSize) {
    ErrorStack::Set(PatchError::kNewFileTooLarge);
    ErrorStack::Throw(PatchError::kFinishFailed);
  }
  if (writesHere_) {
    std::size_t room = 0;
    const std::uint8_t* bytes = contentHash_.Room(room);
    if (!WriteAll(temporary_.Get(), bytes, count)) ErrorStack::SetAndThrow(failure);
  }
  contentHash_.Commit(count);
  ThrowOnWriteError(failure);
}

void ZuDudezApply::ThrowOnWriteError(ErrorStack::Code failure) {
  // Where the hasher's thread writes the content, a failed write shows here
  // at the next piece, or at the block's end.
  const int error = contentHash_.WriteError();
  if (error == 0) return;
  errno = error;
  ErrorStack::SetAndThrow(failure);
}

void ZuDudezApply::StorePiece(const std::uint8_t* bytes, std::uint32_t count, bool last) {
  // The reader hands out 2048 bytes at a time; a system call for each made
  // the writes the largest cost of a stored patch after the digest. They are
  // gathered in the digest's piece, written from there and handed to the
  // digest without another copy.
  while (count > 0) {
    std::size_t room = 0;
    std::uint8_t* to = contentHash_.Room(room);
    const std::uint32_t take =
        static_cast<std::uint32_t>(std::min<std::size_t>(count, room - pendingOutput_));
    std::memcpy(to + pendingOutput_, bytes, take);
    pendingOutput_ += take;
    bytes += take;
    count -= take;
    if (pendingOutput_ == room) {
      const std::uint32_t full = pendingOutput_;
      pendingOutput_ = 0;
      WriteRoom(full, PatchError::kWriteBlockFailed);
    }
  }
  if (last && pendingOutput_ > 0) {
    const std::uint32_t rest = pendingOutput_;
    pendingOutput_ = 0;
    WriteRoom(rest, PatchError::kWriteBlockFailed);
  }
}

void ZuDudezApply::InflatePiece(const unsigned char* bytes, unsigned int count, bool last) {
  // Pieces are gathered into a whole input buffer first: zlib decodes fastest
  // with much input at hand, and the reader hands out 2048 bytes at a time.
  while (count > 0) {
    const std::uint32_t take = std::min<std::uint32_t>(count, kIoPiece - pendingInput_);
    std::memcpy(input_.data() + pendingInput_, bytes, take);
    pendingInput_ += take;
    bytes += take;
    count -= take;
    if (pendingInput_ == kIoPiece) InflatePending();
  }
  if (last && pendingInput_ > 0) InflatePending();
}

void ZuDudezApply::InflatePending() {
  const std::uint32_t count = pendingInput_;
  pendingInput_ = 0;
  // Bytes after the end of the stream are not part of the file.
  if (streamEnded_ || !inflate_.SetInput(input_.data(), count)) return;
  for (;;) {
    const int result = inflate_.Inflate();
    // The output goes straight into the digest's piece.
    std::size_t room = 0;
    std::uint8_t* to = contentHash_.Room(room);
    if (result == Z_STREAM_END) {
      WriteRoom(static_cast<std::uint32_t>(room - inflate_.AvailOut()), PatchError::kInflateWriteFailed);
      streamEnded_ = true;
      inflate_.End();
      break;
    }
    if (inflate_.AvailOut() == 0) {
      WriteRoom(static_cast<std::uint32_t>(room), PatchError::kInflateWriteFailed);
      to = contentHash_.Room(room);
      inflate_.SetOutput(to, static_cast<std::uint32_t>(room));
      continue;
    }
    if (result < 0 && !(result == Z_BUF_ERROR && inflate_.AvailIn() == 0)) {
      ErrorStack::Push(PatchError::kInflateFailed);
      ErrorStack::Throw(PatchError::kFinishFailed);
    }
    // Everything given is used up: the next piece goes on.
    if (inflate_.AvailIn() == 0) break;
  }
  ErrorStack::Clear();
}

int ZuDudezApply::HandleBlockData(const unsigned char* bytes, unsigned int count, unsigned int left, void*) {
  if (!temporary_.IsOpen()) ErrorStack::SetAndThrow(PatchError::kWriteBlockFailed);
  if (compression_ == kCompressionStored) {
    StorePiece(bytes, count, left == 0);
  } else {
    InflatePiece(bytes, count, left == 0);
  }
  if (left > 0) return kApplyReadOn;
  FinishBlock();
  return kApplyReadOn;
}

void ZuDudezApply::FinishBlock() {
  if (compression_ == kCompressionZlib && !streamEnded_) {
    // The data stopped before its stream ended.
    inflate_.End();
    ErrorStack::Set(PatchError::kInflateFailed);
    ErrorStack::Throw(PatchError::kFinishFailed);
  }
  const bool hashed = contentHash_.Finish(writtenDigest_);
  ThrowOnWriteError(compression_ == kCompressionStored ? PatchError::kWriteBlockFailed
                                                       : PatchError::kInflateWriteFailed);
  if (!hashed) ErrorStack::SetAndThrow(PatchError::kFinishFailed);
  struct stat old;
  const bool existed = StatTarget(old) && S_ISREG(old.st_mode);
  if (!SameDigest(writtenDigest_, newDigest_)) {
    log_.Print("  ERROR\n");
    ErrorStack::SetAndThrow(PatchError::kNewDigestMismatch);
  }
  struct stat made;
  if (::fstat(temporary_.Get(), &made) != 0) ErrorStack::SetAndThrow(PatchError::kNewSizeUnavailable);
  const auto newSize = static_cast<std::uint64_t>(made.st_size);
  if (newSize >= kMaxFileSize) ErrorStack::SetAndThrow(PatchError::kNewFileTooLarge);
  // The attributes go on before the move, so the target never shows the new
  // content with other attributes, and a failure leaves the old file.
  mode_t mode = made.st_mode & kPermissionBits;
  if (existed) {
    mode = old.st_mode & kPermissionBits;
    if (::fchmod(temporary_.Get(), mode) != 0) ErrorStack::SetAndThrow(PatchError::kRestoreAttributesFailed);
  }
  if (attributes_ != 0 && ::fchmod(temporary_.Get(), ModeWithAttributes(mode, attributes_)) != 0)
    ErrorStack::SetAndThrow(PatchError::kSetAttributesFailed);
  const int directory = entryDirectory_.Get();
  const bool moved = ApplyRetrying(
      [&] { return ::renameat(directory, temporaryLeaf_.c_str(), directory, leaf_.c_str()) == 0; });
  if (!moved) ErrorStack::SetAndThrow(PatchError::kMoveTargetFailed);
  temporaryMade_ = false;
  temporary_.Reset();
  std::memcpy(currentDigest_, writtenDigest_, kDigestSize);
  missing_ = false;
  Account(newSize, size_);
  size_ = newSize;
  if (blockCounter_ == blockCount_) entryDone_ = true;
  log_.Print("  SUCCESS\n");
}

bool ZuDudezApply::DeleteTarget() {
  const int directory = entryDirectory_.Get();
  return ApplyRetrying([&] { return ::unlinkat(directory, leaf_.c_str(), 0) == 0 || errno == ENOENT; });
}

void ZuDudezApply::RemoveTemporaries() {
  // Nothing may be written to the file once it is closed.
  contentHash_.Abandon();
  temporary_.Reset();
  inflate_.End();
  if (temporaryMade_ && entryDirectory_.IsOpen())
    ::unlinkat(entryDirectory_.Get(), temporaryLeaf_.c_str(), 0);
  temporaryMade_ = false;
}

int ZuDudezApply::HandleEntryEnd(const Utf8String& path, void*) {
  bool failed = false;
  if (entryDone_) {
    ++entriesDone_;
    fileSizeTotal_ += entryFileChange_;
    AddToDiskTotal(entryDiskChange_);
  } else {
    switch (operation_) {
      case kOperationAdd:
        if (SameDigest(currentDigest_, newDigest_)) {
          entryDone_ = true;
          log_.Print("    Already newest version\n");
        }
        break;
      case kOperationDelete:
        if (!SameDigest(newDigest_, currentDigest_)) {
          log_.Print("    Old file invalid hash\n");
          if (ignoreOldMismatch_ != 1) {
            ErrorStack::Set(PatchError::kDeleteDigestMismatch);
            failed = true;
          }
        } else {
          entryDone_ = true;
        }
        break;
      case kOperationModify:
        if (missing_) {
          log_.Print("    Old file missing\n");
          if (ignoreMissing_ != 1) {
            ErrorStack::Set(PatchError::kOldFileMissing);
            failed = true;
          } else {
            entryDone_ = true;
          }
        } else if (!SameDigest(currentDigest_, newDigest_)) {
          log_.Print("    Old file invalid hash\n");
          if (ignoreOldMismatch_ != 1) {
            ErrorStack::Set(PatchError::kOldDigestMismatch);
            failed = true;
          }
        } else {
          entryDone_ = true;
          log_.Print("    Already newest version\n");
        }
        break;
      default:
        break;
    }
  }
  log_.Print("\n");
  if (checking_) {
    OnCheckEntryEnd.Invoke(path, entryDone_, size_, entryFileChange_, entryDiskChange_, user_);
  } else {
    OnEntryEnd.Invoke(path, entryDone_, size_, entryFileChange_, entryDiskChange_, user_);
  }
  entryDirectory_.Reset();
  if (failed) throw ErrorStack::GetLast();
  ErrorStack::Clear();
  return kApplyReadOn;
}

bool ZuDudezApply::LookUpDirectoryEntry(const Utf8String& path, TreeDescriptor& parent) {
  SplitOrThrow(path);
  const TreeWalk walk = tree_.OpenDirectory(parts_, parts_.size() - 1, false, parent);
  if (walk == TreeWalk::kLink) ErrorStack::SetAndThrow(PatchError::kLinkInPath);
  struct stat info;
  const bool present = walk == TreeWalk::kOpened && StatAt(parent.Get(), parts_.back(), info);
  if (present && S_ISLNK(info.st_mode)) ErrorStack::SetAndThrow(PatchError::kLinkInPath);
  return present && S_ISDIR(info.st_mode);
}

int ZuDudezApply::HandleAddDirectory(const Utf8String& path, void*) {
  log_.Print("%sADD DIRECTORY %s\n", checking_ ? "CHECK " : "", path.GetBuffer());
  TreeDescriptor parent;
  if (LookUpDirectoryEntry(path, parent)) {
    log_.Print("    Already directory exists\n");
  } else {
    AddToDiskTotal(clusterSize_);
    bool made = true;
    if (!checking_) {
      const TreeWalk created = tree_.OpenDirectory(parts_, parts_.size() - 1, true, parent);
      if (created == TreeWalk::kLink) ErrorStack::SetAndThrow(PatchError::kLinkInPath);
      made = created == TreeWalk::kOpened && ::mkdirat(parent.Get(), parts_.back().c_str(), 0777) == 0;
    }
    if (made) {
      log_.Print("    SUCCESS\n");
      ++directoriesCreated_;
    } else {
      log_.Print("    ERROR\n");
    }
  }
  log_.Print("\n");
  return kApplyReadOn;
}

int ZuDudezApply::HandleDeleteDirectory(const Utf8String& path, void*) {
  log_.Print("%sDELETE DIRECTORY %s\n", checking_ ? "CHECK " : "", path.GetBuffer());
  TreeDescriptor parent;
  if (LookUpDirectoryEntry(path, parent)) {
    AddToDiskTotal(-static_cast<std::int64_t>(clusterSize_));
    // Only an empty directory goes: its removal never takes anything with it.
    const bool removed = checking_ || ::unlinkat(parent.Get(), parts_.back().c_str(), AT_REMOVEDIR) == 0;
    if (removed) {
      log_.Print("    SUCCESS\n");
      ++directoriesRemoved_;
    } else {
      log_.Print("    ERROR\n");
    }
  } else {
    log_.Print("    Already directory not exists\n");
  }
  log_.Print("\n");
  return kApplyReadOn;
}

}  // namespace Component::Patch
