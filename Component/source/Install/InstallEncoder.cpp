#include "Component/source/Install/InstallEncoder.h"

#include <string>

#include "Component/source/Install/InstallEntryName.h"
#include "yorb/Data/PackWrite.h"
#include "yorb/File/DirectoryScan.h"
#include "yorb/File/LocalFile.h"

namespace Component::Install {

namespace {

constexpr std::uint32_t kKiB = 1024;
constexpr std::uint32_t kKiBShift = 10;
constexpr std::uint32_t kMiBShift = 20;
// Without a split size the output is one part as large as a part can be.
constexpr std::uint32_t kUnsplitPartSize = 0xFFFFFFFFu;
constexpr int kRemoveRetries = 3;

Yorb::Misc::Utf8String JoinListed(const Yorb::Misc::Utf8String& dir, const std::string& name) {
  Yorb::Misc::Utf8String path = dir;
  const std::uint32_t length = path.GetByteLength();
  if (length == 0 || (path.GetByteAt(length - 1) != '/' && path.GetByteAt(length - 1) != '\\'))
    path.AppendByte('/');
  path.AppendBytes(name.data(), static_cast<std::uint32_t>(name.size()));
  return path;
}

// Real subdirectories and regular files of a directory in listing order;
// links are left out so that packing never leaves the source tree.
void ListDirectory(const Yorb::Misc::Utf8String& dir, std::vector<Yorb::File::DirectoryEntry>& directories,
                   std::vector<Yorb::File::DirectoryEntry>& files) {
  const Yorb::Misc::Utf8String pattern = JoinListed(dir, "*");
  Yorb::File::ScanDirectory(std::string_view(pattern.GetBuffer(), pattern.GetByteLength()),
                            [&](const Yorb::File::DirectoryEntry& entry) {
                              if (entry.isSymbolicLink) return true;
                              (entry.isDirectory ? directories : files).push_back(entry);
                              return true;
                            });
}

void AddToCount(std::uint32_t& kib, std::uint32_t& remainder, std::uint64_t size) {
  kib += static_cast<std::uint32_t>(size >> kKiBShift);
  remainder += static_cast<std::uint32_t>(size & (kKiB - 1));
  while (remainder >= kKiB) {
    remainder -= kKiB;
    ++kib;
  }
}

}  // namespace

std::uint32_t InstallEncoder::PieceSizeFor(std::uint32_t blockLimit) {
  return (blockLimit / 3) / kKiB * kKiB;
}

InstallEncoder::InstallEncoder(std::uint32_t splitMiB, std::uint32_t blockLimit, std::int32_t level,
                               bool swap)
    : blockLimit_(blockLimit < kMinimumBlockLimit   ? kMinimumBlockLimit
                  : blockLimit > kMaximumBlockLimit ? kMaximumBlockLimit
                                                    : blockLimit),
      pieceSize_(PieceSizeFor(blockLimit_)),
      level_(level),
      swap_(swap) {
  (void)splitMiB;
}

InstallEncoder::~InstallEncoder() {
  Stop();
  output_.Close();
}

bool InstallEncoder::Open(const Yorb::Misc::Utf8String& outputPath, const Yorb::Misc::Utf8String& sourceDir,
                          std::uint32_t splitMiB) {
  // Parts left from an earlier output would otherwise be updated in place.
  for (std::uint32_t i = 0;; ++i) {
    const Yorb::Misc::Utf8String part = Yorb::File::DivFile::PartPath(outputPath, i);
    if (!Yorb::File::LocalFile::Exists(part)) break;
    Yorb::File::LocalFile::Remove(part, true, kRemoveRetries);
  }
  const std::uint32_t partSize =
      (splitMiB == 0 || splitMiB >= (1u << (32 - kMiBShift))) ? kUnsplitPartSize : splitMiB << kMiBShift;
  if (!output_.Open(outputPath, partSize)) return false;
  std::uint32_t remainder = 0;
  totalKiB_ = 0;
  MeasureDirectory(sourceDir, totalKiB_, remainder);
  sourceDir_ = sourceDir;
  outputPath_ = outputPath;
  const std::uint8_t zeros[sizeof(InstallFileHeader)] = {};
  if (output_.Write(zeros, sizeof(zeros)) != sizeof(zeros)) return false;
  return Start(0);
}

void InstallEncoder::MeasureDirectory(const Yorb::Misc::Utf8String& dir, std::uint32_t& kib,
                                      std::uint32_t& remainder) {
  std::vector<Yorb::File::DirectoryEntry> directories, files;
  ListDirectory(dir, directories, files);
  for (const auto& entry : directories) MeasureDirectory(JoinListed(dir, entry.name), kib, remainder);
  for (const auto& entry : files) AddToCount(kib, remainder, entry.size);
}

void InstallEncoder::GetCurrentFile(Yorb::Misc::Utf8String& out) const {
  Yorb::Thread::MutexLock lock(currentMutex_);
  out = currentFile_;
}

void InstallEncoder::SetCurrentFile(const Yorb::Misc::Utf8String& name) {
  Yorb::Thread::MutexLock lock(currentMutex_);
  currentFile_ = name;
}

std::int32_t InstallEncoder::Execute() {
  const std::uint32_t pieces = EncodeDirectory(sourceDir_, sourceDir_.GetByteLength());
  if (pieces != 0) {
    FlushBlock();
    output_.Seek(0, 0);
    const std::uint32_t remainder = processedRemainder_.load();
    header_.pieceKiB = static_cast<std::uint16_t>(pieceSize_ / kKiB);
    header_.inputRemainder = static_cast<std::uint16_t>(remainder & 0xFFFF);
    header_.inputKiB = processedKiB_.load();
    header_.swapped = 0;
    header_.check = ComputeInstallCheck(header_);
    InstallFileHeader written = header_;
    if (swap_) SwapInstallHeader(written);
    output_.Write(&written, sizeof(written));
  }
  outputParts_ = output_.GetPartPaths();
  output_.Close();
  if (IsCancelled()) DeleteOutput();
  return 1;
}

void InstallEncoder::DeleteOutput() {
  for (const auto& part : outputParts_) Yorb::File::LocalFile::Remove(part, true, kRemoveRetries);
}

std::uint32_t InstallEncoder::EncodeDirectory(const Yorb::Misc::Utf8String& dir, std::uint32_t rootLength) {
  if (IsCancelled()) return 0;
  std::vector<Yorb::File::DirectoryEntry> directories, files;
  ListDirectory(dir, directories, files);
  std::uint32_t count = 0;
  for (const auto& entry : directories) count += EncodeDirectory(JoinListed(dir, entry.name), rootLength);
  for (const auto& entry : files) {
    if (IsCancelled()) return 0;
    const Yorb::Misc::Utf8String path = JoinListed(dir, entry.name);
    Yorb::Misc::Utf8String name = path.SubStringBytes(rootLength);
    for (std::uint32_t i = 0; i < name.GetByteLength(); ++i) {
      if (name.GetByteAt(i) == '\\') *name.GetBufferAt(i) = '/';
    }
    SetCurrentFile(name);
    EncodeFile(path, name, count);
  }
  SetCurrentFile(Yorb::Misc::Utf8String());
  return count;
}

bool InstallEncoder::EncodeFile(const Yorb::Misc::Utf8String& path, const Yorb::Misc::Utf8String& name,
                                std::uint32_t& count) {
  Yorb::File::LocalFile file;
  if (!file.Open(path, "rb")) return false;
  Yorb::Data::PackWrite pack(level_, swap_);
  const std::uint32_t size = file.GetSize();
  if (size == 0) {
    if (pack.Pack(MakePieceName(name, 0).GetBuffer(), nullptr, 0)) {
      AppendToBlock(pack.GetData(), pack.GetSize(), 0);
      ++count;
    }
    file.Close();
    return true;
  }
  std::vector<std::uint8_t> content(size);
  const std::uint32_t got = file.Read(content.data(), size);
  file.Close();
  for (std::uint32_t k = 0; static_cast<std::uint64_t>(k) * pieceSize_ < got; ++k) {
    const std::uint32_t start = k * pieceSize_;
    const std::uint32_t length = std::min(pieceSize_, got - start);
    pack.Clear();
    if (!pack.Pack(MakePieceName(name, k).GetBuffer(), content.data() + start, length)) continue;
    AppendToBlock(pack.GetData(), pack.GetSize(), length);
    ++count;
  }
  return true;
}

void InstallEncoder::AppendToBlock(const std::uint8_t* bytes, std::size_t length, std::uint32_t rawLength) {
  if (block_.size() + length > blockLimit_) FlushBlock();
  block_.insert(block_.end(), bytes, bytes + length);
  blockRaw_ += rawLength;
  std::uint32_t remainder = processedRemainder_.load() + rawLength;
  while (remainder > kKiB) {
    remainder -= kKiB;
    processedKiB_.fetch_add(1);
  }
  processedRemainder_.store(remainder);
}

void InstallEncoder::FlushBlock() {
  InstallBlockHeader block;
  block.dataSize = static_cast<std::uint32_t>(block_.size());
  block.rawSize = blockRaw_;
  if (swap_) SwapBlockHeader(block);
  output_.Write(&block, sizeof(block));
  if (!block_.empty()) output_.Write(block_.data(), static_cast<std::uint32_t>(block_.size()));
  ++header_.blockCount;
  if (block_.size() > header_.largestBlock) header_.largestBlock = static_cast<std::uint32_t>(block_.size());
  block_.clear();
  blockRaw_ = 0;
}

}  // namespace Component::Install
