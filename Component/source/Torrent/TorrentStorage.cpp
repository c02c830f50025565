#include "Component/source/Torrent/TorrentStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentLayout.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

using Yorb::Misc::ErrorStack;

bool RefuseStorage(std::int32_t code) {
  ErrorStack::Push(code);
  return false;
}

// The download folder as the system takes it: "/" separators, no trailing
// one (the file system's root stays "/").
std::string RootOf(const Yorb::Misc::Utf8String& directory) {
  std::string root(directory.GetBuffer());
  std::replace(root.begin(), root.end(), '\\', '/');
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

}  // namespace

TorrentStorage::TorrentStorage(Bitfield& have, std::string& digests, bool discardWrites)
    : have_(have), digests_(digests), discardWrites_(discardWrites) {}

TorrentStorage::~TorrentStorage() {
  CloseAll();
}

bool TorrentStorage::LayoutFiles(std::uint32_t pieceLength, const BencodeDictionary& info) {
  const BencodeList* list = info.GetList("files");
  const BencodeInteger* single = info.GetInteger("length");
  if (list == nullptr && single == nullptr) return RefuseStorage(TorrentErrors::kMetainfoKey);
  const BencodeString* name = info.GetString("name");
  // Every component is checked here again, whoever read the document before:
  // nothing this storage opens or deletes may lie outside the root.
  if (name == nullptr || !IsPlainPathComponent(name->GetBytes()))
    return RefuseStorage(TorrentErrors::kMetainfoKey);
  name_ = std::string(name->GetBytes());
  std::uint64_t total = 0;
  if (list != nullptr) {
    multiFile_ = true;
    files_.resize(list->GetCount());
    std::size_t index = 0;
    for (const auto& element : list->GetElements()) {
      if (element->GetType() != BencodeType::Dictionary) return RefuseStorage(TorrentErrors::kMetainfoKey);
      const auto& file = static_cast<const BencodeDictionary&>(*element);
      const BencodeInteger* length = file.GetInteger("length");
      const BencodeList* path = file.GetList("path");
      if (length == nullptr || path == nullptr || length->GetValue() < 0 || path->GetCount() == 0)
        return RefuseStorage(TorrentErrors::kMetainfoKey);
      std::vector<std::string> components{name_};
      for (const auto& part : path->GetElements()) {
        if (part->GetType() != BencodeType::String) return RefuseStorage(TorrentErrors::kMetainfoKey);
        const std::string_view text = static_cast<const BencodeString&>(*part).GetBytes();
        if (!IsPlainPathComponent(text)) return RefuseStorage(TorrentErrors::kMetainfoKey);
        components.emplace_back(text);
      }
      const auto bytes = static_cast<std::uint64_t>(length->GetValue());
      if (bytes > static_cast<std::uint64_t>(INT64_MAX) - total)
        return RefuseStorage(TorrentErrors::kEmptyTorrent);
      if (index >= files_.size() || !files_[index].Set(root_, std::move(components), bytes, total))
        return false;
      total += bytes;
      ++index;
    }
    if (index != files_.size()) return RefuseStorage(TorrentErrors::kMetainfoKey);
  } else {
    if (single->GetValue() < 0) return RefuseStorage(TorrentErrors::kMetainfoKey);
    multiFile_ = false;
    total = static_cast<std::uint64_t>(single->GetValue());
    files_.resize(1);
    if (!files_[0].Set(root_, {name_}, total, 0)) return false;
  }
  totalLength_ = total;
  const std::uint64_t pieces = (total + pieceLength - 1) / pieceLength;
  if (total == 0 || pieces == 0 || pieces > TorrentLayout::kMaxPieceCount)
    return RefuseStorage(TorrentErrors::kEmptyTorrent);
  const auto count = static_cast<std::uint32_t>(pieces);
  if (have_.GetBitCount() == 0)
    have_.Resize(count);
  else if (have_.GetBitCount() != count)
    return RefuseStorage(TorrentErrors::kMismatch);
  if (digests_.empty()) {
    const BencodeString* digests = info.GetString("pieces");
    if (digests == nullptr || digests->GetLength() % kDigestSize != 0)
      return RefuseStorage(TorrentErrors::kMetainfoKey);
    digests_ = std::string(digests->GetBytes());
  }
  if (std::uint64_t{count} * kDigestSize != digests_.size()) return RefuseStorage(TorrentErrors::kMismatch);
  pieceCount_ = count;
  return true;
}

bool TorrentStorage::Layout(std::uint32_t pieceLength, const BencodeDictionary& info,
                            const Yorb::Misc::Utf8String& directory) {
  if (laidOut_) return true;
  if (directory.IsEmpty() || pieceLength == 0) return RefuseStorage(TorrentErrors::kBadArguments);
  root_ = RootOf(directory);
  if (!LayoutFiles(pieceLength, info)) {
    files_.clear();
    totalLength_ = 0;
    pieceCount_ = 0;
    return false;
  }
  pieceLength_ = pieceLength;
  cache_.SetPieceLengthAndSize(pieceLength, 0);
  laidOut_ = true;
  return true;
}

std::uint32_t TorrentStorage::PieceLengthOf(std::uint32_t piece) const {
  if (piece >= pieceCount_) return 0;
  if (piece + 1 < pieceCount_) return pieceLength_;
  const auto rest = static_cast<std::uint32_t>(totalLength_ % pieceLength_);
  return rest == 0 ? pieceLength_ : rest;
}

std::uint64_t TorrentStorage::BytesLeft() const {
  const std::uint32_t missing = have_.CountMissing();
  if (missing == 0 || pieceCount_ == 0) return 0;
  const std::uint32_t last = pieceCount_ - 1;
  if (have_.Test(last)) return std::uint64_t{missing} * pieceLength_;
  return std::uint64_t{missing - 1} * pieceLength_ + PieceLengthOf(last);
}

bool TorrentStorage::DigestMatches(std::uint32_t piece, const std::uint8_t (&digest)[kDigestSize]) const {
  if (std::uint64_t{piece} * kDigestSize + kDigestSize > digests_.size()) return false;
  return std::memcmp(digests_.data() + std::size_t{piece} * kDigestSize, digest, kDigestSize) == 0;
}

bool TorrentStorage::IsInsidePiece(std::uint32_t piece, std::uint32_t offset, std::uint32_t length) const {
  return piece < pieceCount_ && length <= pieceLength_ && offset <= pieceLength_ - length;
}

bool TorrentStorage::IsValidRequest(const BlockRequest& request) const {
  const std::uint32_t real = PieceLengthOf(request.piece);
  if (request.length == 0 || real == 0 || request.length > real || request.offset > real - request.length)
    return RefuseStorage(TorrentErrors::kBadArguments);
  return true;
}

std::size_t TorrentStorage::FirstFileEndingAfter(std::uint64_t position) const {
  const auto it = std::partition_point(files_.begin(), files_.end(), [position](const TorrentFile& file) {
    return file.GetOffset() + file.GetLength() <= position;
  });
  return static_cast<std::size_t>(it - files_.begin());
}

bool TorrentStorage::EnsureOpen(std::size_t index, int mode) {
  TorrentFile& file = files_[index];
  if (openSet_.count(index) != 0 && file.IsOpenFor(mode)) return true;
  while (openSet_.size() - openSet_.count(index) >= kMaxOpenFiles) {
    // The file opened longest ago goes (the lowest index among equal times).
    auto oldest = openSet_.end();
    for (auto it = openSet_.begin(); it != openSet_.end(); ++it) {
      if (*it == index) continue;
      if (oldest == openSet_.end() ||
          static_cast<std::int32_t>(files_[*it].GetOpenTime() - files_[*oldest].GetOpenTime()) < 0)
        oldest = it;
    }
    if (oldest == openSet_.end()) return RefuseStorage(TorrentErrors::kMismatch);
    files_[*oldest].Close();
    openSet_.erase(oldest);
  }
  if (!file.Open(mode, TorrentTick::Now())) {
    openSet_.erase(index);
    return false;
  }
  openSet_.insert(index);
  return true;
}

void TorrentStorage::ApplyCacheSize() {
  const std::uint32_t wanted = cacheSizeGiven_.load(std::memory_order_acquire);
  if (wanted != cache_.GetSize()) cache_.SetSize(wanted);
}

void TorrentStorage::SetCacheSize(std::uint32_t bytes) {
  cacheSizeGiven_.store(bytes, std::memory_order_release);
}

bool TorrentStorage::Read(std::uint32_t piece, std::uint32_t offset, void* buffer, std::uint32_t length,
                          std::uint32_t* bytesRead) {
  if (bytesRead == nullptr) return RefuseStorage(TorrentErrors::kBadArguments);
  *bytesRead = 0;
  if (buffer == nullptr || !IsInsidePiece(piece, offset, length))
    return RefuseStorage(TorrentErrors::kBadArguments);
  ApplyCacheSize();
  const BlockRequest key{piece, offset, length};
  const bool cacheable = length <= BlockCache::kBlockSize;
  if (cacheable) {
    if (const std::uint8_t* cached = cache_.Lookup(key)) {
      std::memcpy(buffer, cached, length);
      *bytesRead = length;
      return true;
    }
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::uint64_t start = std::uint64_t{piece} * pieceLength_ + offset;
  std::uint32_t done = 0;
  for (std::size_t i = FirstFileEndingAfter(start); i < files_.size() && done < length; ++i) {
    TorrentFile& file = files_[i];
    const std::uint64_t at = start + done;
    if (file.GetOffset() >= start + length) break;
    if (file.GetLength() == 0) continue;
    const std::uint64_t position = at - file.GetOffset();
    const std::uint64_t inFile = file.GetLength() - position;
    const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(inFile, length - done));
    if (!EnsureOpen(i, TorrentFile::kRead)) return false;
    std::uint32_t got = 0;
    const bool ok = file.ReadAt(position, out + done, want, &got);
    done += got;
    *bytesRead = done;
    if (!ok) return false;
    // A file shorter on disk than the layout says: a short read, not cached.
    if (got < want) return true;
  }
  *bytesRead = done;
  if (cacheable && done == length) cache_.Insert(key, out);
  return true;
}

bool TorrentStorage::Write(std::uint32_t piece, std::uint32_t offset, const void* data, std::uint32_t length,
                           std::uint32_t* bytesWritten) {
  ErrorStack::Clear();
  if (bytesWritten == nullptr) return RefuseStorage(TorrentErrors::kBadArguments);
  if (discardWrites_) {
    *bytesWritten = length;
    return true;
  }
  *bytesWritten = 0;
  if (data == nullptr || !IsInsidePiece(piece, offset, length))
    return RefuseStorage(TorrentErrors::kBadArguments);
  const auto* in = static_cast<const std::uint8_t*>(data);
  const std::uint64_t start = std::uint64_t{piece} * pieceLength_ + offset;
  std::uint32_t done = 0;
  for (std::size_t i = FirstFileEndingAfter(start); i < files_.size() && done < length; ++i) {
    TorrentFile& file = files_[i];
    if (file.GetOffset() >= start + length) break;
    if (file.GetLength() == 0) continue;
    const std::uint64_t position = start + done - file.GetOffset();
    const auto part =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(file.GetLength() - position, length - done));
    if (!EnsureOpen(i, TorrentFile::kReadWrite)) return false;
    std::uint32_t put = 0;
    const bool ok = file.WriteAt(position, in + done, part, &put);
    done += put;
    *bytesWritten = done;
    if (!ok || put != part) return RefuseStorage(TorrentErrors::kShortWrite);
  }
  *bytesWritten = done;
  return true;
}

void TorrentStorage::RefreshExists() {
  for (auto& file : files_) file.RefreshExists();
}

void TorrentStorage::CloseAll() {
  for (auto& file : files_) file.Close();
  openSet_.clear();
  cacheSizeGiven_.store(0, std::memory_order_release);
  cache_.SetSize(0);
}

bool TorrentStorage::RemoveFiles() {
  CloseAll();
  bool removedAll = true;
  for (auto& file : files_) {
    if (!file.Remove() && !file.NeedsCreate()) removedAll = false;
  }
  if (!multiFile_) return removedAll;
  // Folders are removed only when empty (rmdir refuses anything else), from
  // the deepest up to the torrent's own folder; the root stays.
  for (const auto& file : files_) {
    const auto& components = file.GetComponents();
    for (std::size_t depth = components.size() - 1; depth >= 1; --depth) {
      const int parent = OpenFolderBelowRoot(root_, components, depth - 1, false);
      if (parent < 0) break;
      const bool removed = ::unlinkat(parent, components[depth - 1].c_str(), AT_REMOVEDIR) == 0;
      ::close(parent);
      if (!removed) break;
    }
  }
  return removedAll;
}

bool TorrentStorage::Recheck(const RecheckControl& control) {
  ErrorStack::Clear();
  if (pieceLength_ == 0 || have_.GetBitCount() == 0) return false;
  have_.Clear();
  if (control.checkedCount != nullptr) control.checkedCount->store(0);
  RefreshExists();
  bool ok = true;
  if (!control.skipReading) {
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[pieceLength_]);
    for (std::uint32_t piece = 0; piece < pieceCount_; ++piece) {
      std::uint32_t got = 0;
      if (!Read(piece, 0, buffer.get(), pieceLength_, &got)) {
        ErrorStack::Push(TorrentErrors::kRecheckRead);
        ok = false;
        break;
      }
      if (got == PieceLengthOf(piece)) {
        Yorb::Crypt::Sha1Context context{};
        std::uint8_t digest[kDigestSize];
        if (Yorb::Crypt::Sha1::Reset(&context) != 0 ||
            Yorb::Crypt::Sha1::Input(&context, buffer.get(), got) != 0 ||
            Yorb::Crypt::Sha1::Result(&context, digest) != 0) {
          ErrorStack::Push(TorrentErrors::kRecheckDigest);
          ok = false;
          break;
        }
        if (DigestMatches(piece, digest)) have_.Set(piece);
      }
      if (piece % kRecheckStopInterval == 0) {
        if (control.isStopRequested && control.isStopRequested()) {
          ErrorStack::Push(TorrentErrors::kRecheckStopped);
          ok = false;
          break;
        }
        Platform::SwitchToThread();
      }
      if (control.checkedCount != nullptr) control.checkedCount->fetch_add(1);
    }
  }
  if (!ok) {
    if (!ErrorStack::HasError()) ErrorStack::Push(TorrentErrors::kRecheckFailed);
    return false;
  }
  if (control.copyTo != nullptr) control.copyTo->Assign(have_);
  return true;
}

}  // namespace Component::Torrent
