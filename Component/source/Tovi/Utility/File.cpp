#include "Component/source/Tovi/Utility/File.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "Component/source/Tovi/Utility/ToolkitContainer.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/FileSystem.h"
#include "yorb/File/LocalFile.h"

namespace Tovi::Utility {
namespace {

using Yorb::Misc::Utf8String;

constexpr char kDot = '.';

}  // namespace

File::File() : buffer_(1, '\0') {}

File::~File() = default;

void File::Reset() {
  buffer_.assign(1, '\0');
  size_ = 0;
}

const char* File::Load(const Utf8String& name) {
  Reset();
  if (!FileExists(name)) {
    return nullptr;
  }
  return ReadWhole(GetFullPath(name));
}

const char* File::Load(const char* name) {
  return Load(Utf8String(name != nullptr ? name : ""));
}

const char* File::LoadPlatformFile(const Utf8String& name) {
  const std::string_view text(name.GetBuffer(), name.GetByteLength());
  // A refused name would otherwise still be probed for its variants.
  if (!IsNameInsideRoot(text)) {
    Reset();
    return nullptr;
  }
  const std::size_t lastDot = text.rfind(kDot);
  const std::string_view extension =
      lastDot == std::string_view::npos ? std::string_view() : text.substr(lastDot);
  const std::size_t secondDot = lastDot == std::string_view::npos || lastDot == 0
                                    ? std::string_view::npos
                                    : text.rfind(kDot, lastDot - 1);
  const bool belowRoot = secondDot != std::string_view::npos;
  const Utf8String relativeRoot = GetRelativeRootPath();
  Utf8String candidate;
  if (belowRoot) {
    candidate = relativeRoot;
    candidate += kPathSeparator;
    candidate.AppendBytes(text.data(), static_cast<std::uint32_t>(secondDot));
  } else {
    candidate = name;
  }
  // The answer is loaded also when the resolver reports no variant: in the
  // plain layout it leaves the candidate as it was, and a name without a
  // second dot is then found below the toolkit's root by Load.
  Utf8String resolved;
  const Utf8String extensionText{std::string(extension)};
  Yorb::File::ResolvePlatformFilePath(resolved, candidate, extensionText);
  if (belowRoot) {
    const std::string_view full(resolved.GetBuffer(), resolved.GetByteLength());
    const std::size_t prefix = std::min<std::size_t>(relativeRoot.GetByteLength(), full.size());
    resolved = Utf8String(std::string(full.substr(prefix)));
  }
  return Load(resolved);
}

const char* File::LoadDataFile(std::uint32_t fileId) {
  Reset();
  return ReadWhole(Yorb::File::GetDataFilePath(fileId));
}

const char* File::ReadWhole(const Utf8String& path) {
  Yorb::File::LocalFile file;
  if (!file.Open(path, "rb")) {
    return nullptr;
  }
  const std::uint32_t expected = file.GetSize();
  buffer_.assign(static_cast<std::size_t>(expected) + 1, '\0');
  size_ = file.Read(buffer_.data(), expected);
  file.Close();
  buffer_.resize(static_cast<std::size_t>(size_) + 1);
  buffer_[size_] = '\0';
  if (IsContainer(GetBytes())) {
    std::vector<char> content =
        DecipherContainer(std::string_view(path.GetBuffer(), path.GetByteLength()), GetBytes());
    size_ = static_cast<std::uint32_t>(content.size());
    content.push_back('\0');
    buffer_ = std::move(content);
  }
  return buffer_.data();
}

}  // namespace Tovi::Utility
