#include "yorb/File/DivFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "yorb/File/FileSystem.h"

namespace Yorb::File {

using Misc::Utf8String;

namespace {

// Splits a path into its directory (without separator) and last element.
void SplitPath(const Utf8String& path, Utf8String& directory, Utf8String& name) {
  const char* text = path.GetBuffer();
  const char* cut = nullptr;
  for (const char* p = text; *p; ++p) {
    if (*p == '\\' || *p == '/') cut = p;
  }
  if (cut) {
    directory.AssignBytes(text, static_cast<std::uint32_t>(cut - text));
    name.AssignCString(cut + 1);
  } else {
    directory.AssignCString(".");
    name = path;
  }
}

}  // namespace

DivFile::~DivFile() {
  Close();
}

Utf8String DivFile::PartPath(const Utf8String& basePath, std::uint32_t index) {
  Utf8String path = basePath;
  path += Utf8String::Format(".div.%04X", index);
  return path;
}

bool DivFile::Open(const Utf8String& path, std::uint32_t partSize) {
  if (IsOpen()) return false;
  basePath_ = path;
  partPaths_.clear();
  if (partSize != 0) {
    readMode_ = false;
    partSize_ = partSize;
    if (OpenPartForWriting(0)) return true;
    Close();
    return false;
  }
  readMode_ = true;
  Utf8String directory, name;
  SplitPath(path, directory, name);
  name.AppendCString(".div.*");
  ListFiles(partPaths_, directory, name);
  if (partPaths_.empty()) {
    Close();
    return false;
  }
  std::sort(partPaths_.begin(), partPaths_.end(), [](const Utf8String& a, const Utf8String& b) {
    return std::strcmp(a.GetBuffer(), b.GetBuffer()) < 0;
  });
  if (!OpenPartForReading(0)) {
    Close();
    return false;
  }
  partSize_ = partFile_.GetSize();
  return true;
}

void DivFile::Close() {
  partFile_.Close();
  partPaths_.clear();
  basePath_.Clear();
  partSize_ = 0;
  positionInPart_ = 0;
  currentPart_ = -1;
}

bool DivFile::OpenPartForReading(std::size_t index) {
  partFile_.Close();
  if (index >= partPaths_.size()) return false;
  if (!partFile_.Open(partPaths_[index], "rb", 0)) return false;
  currentPart_ = static_cast<std::int32_t>(index);
  return true;
}

bool DivFile::OpenPartForWriting(std::size_t index) {
  partFile_.Close();
  while (partPaths_.size() < index + 1) {
    partPaths_.push_back(PartPath(basePath_, static_cast<std::uint32_t>(partPaths_.size())));
  }
  // An existing part is updated in place, not emptied.
  if (!partFile_.Open(partPaths_[index], "r+b", 0) && !partFile_.Open(partPaths_[index], "wb", 0)) {
    return false;
  }
  if (!partFile_.Seek(0, SEEK_SET)) return false;
  currentPart_ = static_cast<std::int32_t>(index);
  positionInPart_ = 0;
  return true;
}

std::uint32_t DivFile::Read(void* buffer, std::uint32_t count) {
  if (!IsOpen() || !buffer) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t total = partFile_.Read(out, count);
  while (total < count) {
    if (!OpenPartForReading(static_cast<std::size_t>(currentPart_) + 1)) break;
    total += partFile_.Read(out + total, count - total);
  }
  return total;
}

std::uint32_t DivFile::Write(const void* data, std::uint32_t count) {
  if (!IsOpen() || readMode_ || !data) return 0;
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::uint32_t written = 0;
  // A rest that exactly fills the current part stays in it.
  while (static_cast<std::uint64_t>(partSize_) <
         static_cast<std::uint64_t>(count - written) + positionInPart_) {
    const std::uint32_t room = partSize_ > positionInPart_ ? partSize_ - positionInPart_ : 0;
    written += room ? partFile_.Write(in + written, room) : 0;
    if (!OpenPartForWriting(static_cast<std::size_t>(currentPart_) + 1)) return written;
  }
  if (written == count) return written;
  const std::uint32_t put = partFile_.Write(in + written, count - written);
  positionInPart_ += put;
  return written + put;
}

bool DivFile::Seek(std::uint32_t position, int origin) {
  if (origin != 0 || !IsOpen() || partPaths_.empty() || partSize_ == 0) return false;
  const std::size_t part = position / partSize_;
  if (part >= partPaths_.size()) return false;
  const std::uint32_t offset = position % partSize_;
  if (readMode_) {
    if (!OpenPartForReading(part)) return false;
  } else {
    if (!OpenPartForWriting(part)) return false;
    positionInPart_ = offset;
  }
  return partFile_.Seek(offset, SEEK_SET);
}

}  // namespace Yorb::File
