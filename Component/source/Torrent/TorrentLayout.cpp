#include "Component/source/Torrent/TorrentLayout.h"

#include <utility>

#include "Component/source/Torrent/Sha1ByteStream.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

using Yorb::Misc::ErrorStack;

bool Refuse(std::int32_t code) {
  ErrorStack::Push(code);
  return false;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads "files" into the layout; false (code pushed) on the first bad element.
bool ReadFiles(const BencodeList& files, TorrentLayout& layout) {
  std::uint64_t total = 0;
  layout.files.reserve(files.GetCount());
  for (const auto& element : files.GetElements()) {
    if (element->GetType() != BencodeType::Dictionary) return Refuse(TorrentErrors::kMetainfoKey);
    const auto& file = static_cast<const BencodeDictionary&>(*element);
    const BencodeInteger* length = file.GetInteger("length");
    const BencodeList* path = file.GetList("path");
    if (length == nullptr || path == nullptr || length->GetValue() < 0 || path->GetCount() == 0)
      return Refuse(TorrentErrors::kMetainfoKey);
    TorrentFileEntry entry;
    entry.path.reserve(path->GetCount());
    for (const auto& component : path->GetElements()) {
      if (component->GetType() != BencodeType::String) return Refuse(TorrentErrors::kMetainfoKey);
      const std::string_view text = static_cast<const BencodeString&>(*component).GetBytes();
      if (!IsPlainPathComponent(text)) return Refuse(TorrentErrors::kMetainfoKey);
      entry.path.emplace_back(text);
    }
    entry.length = static_cast<std::uint64_t>(length->GetValue());
    entry.offset = total;
    if (entry.length > static_cast<std::uint64_t>(INT64_MAX) - total)
      return Refuse(TorrentErrors::kEmptyTorrent);
    total += entry.length;
    layout.files.push_back(std::move(entry));
  }
  if (layout.files.size() != files.GetCount()) return Refuse(TorrentErrors::kMetainfoKey);
  layout.totalLength = total;
  return true;
}

}  // namespace

bool IsPlainPathComponent(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  for (const char c : component)
    if (c == '/' || c == '\\' || c == '\0') return false;
  if (component.size() >= 2 && IsAsciiLetter(component[0]) && component[1] == ':') return false;
  return true;
}

bool ComputeInfoHash(const BencodeDictionary& info, TorrentId& hash) {
  Sha1ByteStream digest;
  if (!info.Encode(digest)) return false;
  std::uint8_t bytes[Sha1ByteStream::kDigestSize];
  if (!digest.Final(bytes)) return false;
  hash = TorrentId(bytes);
  return true;
}

namespace {

bool ReadInto(const TorrentMetainfo& metainfo, std::uint32_t knownPieceCount, TorrentLayout& layout) {
  const BencodeDictionary* info = metainfo.GetInfo();
  if (info == nullptr) return Refuse(TorrentErrors::kMetainfoKey);
  layout.announce = metainfo.GetAnnounce();

  const BencodeInteger* pieceLength = info->GetInteger("piece length");
  if (pieceLength == nullptr || pieceLength->GetValue() <= 0 ||
      pieceLength->GetValue() > TorrentLayout::kMaxPieceLength)
    return Refuse(TorrentErrors::kMetainfoKey);
  layout.pieceLength = static_cast<std::uint32_t>(pieceLength->GetValue());
  const BencodeString* pieces = info->GetString("pieces");
  if (pieces == nullptr || pieces->GetLength() % TorrentId::kSize != 0)
    return Refuse(TorrentErrors::kMetainfoKey);

  const BencodeList* files = info->GetList("files");
  const BencodeInteger* length = info->GetInteger("length");
  if (files == nullptr && length == nullptr) return Refuse(TorrentErrors::kMetainfoKey);
  const BencodeString* name = info->GetString("name");
  if (name == nullptr || !IsPlainPathComponent(name->GetBytes())) return Refuse(TorrentErrors::kMetainfoKey);
  layout.name = name->GetBytes();

  if (files != nullptr) {
    layout.multiFile = true;
    if (!ReadFiles(*files, layout)) return false;
  } else {
    if (length->GetValue() < 0) return Refuse(TorrentErrors::kMetainfoKey);
    layout.totalLength = static_cast<std::uint64_t>(length->GetValue());
    layout.files.push_back(TorrentFileEntry{{}, layout.totalLength, 0});
  }

  const std::uint64_t pieceCount = (layout.totalLength + layout.pieceLength - 1) / layout.pieceLength;
  if (layout.totalLength == 0 || pieceCount == 0 || pieceCount > TorrentLayout::kMaxPieceCount)
    return Refuse(TorrentErrors::kEmptyTorrent);
  layout.pieceCount = static_cast<std::uint32_t>(pieceCount);
  if (pieceCount != pieces->GetLength() / TorrentId::kSize ||
      (knownPieceCount != 0 && knownPieceCount != pieceCount))
    return Refuse(TorrentErrors::kMismatch);
  layout.pieceDigests = pieces->GetBytes();
  return ComputeInfoHash(metainfo, layout.infoHash);
}

}  // namespace

bool ComputeInfoHash(const TorrentMetainfo& metainfo, TorrentId& hash) {
  const std::string_view raw = metainfo.GetCanonicalInfoBytes();
  if (raw.empty()) return metainfo.GetInfo() != nullptr && ComputeInfoHash(*metainfo.GetInfo(), hash);
  Sha1ByteStream digest;
  std::uint8_t bytes[Sha1ByteStream::kDigestSize];
  if (digest.Write(raw.data(), raw.size()) != raw.size()) {
    ErrorStack::Set(TorrentErrors::kStreamRefused);
    return false;
  }
  if (!digest.Final(bytes)) return false;
  hash = TorrentId(bytes);
  return true;
}

bool ReadTorrentLayout(const TorrentMetainfo& metainfo, std::uint32_t knownPieceCount,
                       TorrentLayout& layout) {
  // Only a layout that passed every check reaches the caller.
  layout = TorrentLayout{};
  TorrentLayout read;
  if (!ReadInto(metainfo, knownPieceCount, read)) return false;
  layout = std::move(read);
  return true;
}

Yorb::Misc::Utf8String MakeFilePath(const Yorb::Misc::Utf8String& directory, const TorrentLayout& layout,
                                    std::size_t fileIndex) {
  Yorb::Misc::Utf8String path(directory);
  path.AppendByte('/');
  path.AppendBytes(layout.name.data(), static_cast<std::uint32_t>(layout.name.size()));
  if (fileIndex < layout.files.size()) {
    for (const auto& component : layout.files[fileIndex].path) {
      path.AppendByte('/');
      path.AppendBytes(component.data(), static_cast<std::uint32_t>(component.size()));
    }
  }
  return path;
}

}  // namespace Component::Torrent
