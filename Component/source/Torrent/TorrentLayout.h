#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/TorrentId.h"
#include "Component/source/Torrent/TorrentMetainfo.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// One file of a torrent: its path components below the top directory (none
// for a single-file torrent), its length and where it starts in the
// torrent's byte range.
struct TorrentFileEntry {
  std::vector<std::string> path;
  std::uint64_t length = 0;
  std::uint64_t offset = 0;
};

// What the client takes from a metainfo document, checked.
struct TorrentLayout {
  // Limits on what a document may ask for: a piece is held in memory whole
  // and the bitfield message of the largest torrent stays far below 1 MiB.
  static constexpr std::uint32_t kMaxPieceLength = std::uint32_t{64} << 20;
  static constexpr std::uint32_t kMaxPieceCount = std::uint32_t{1} << 22;

  std::string announce;
  std::string name;
  std::uint32_t pieceLength = 0;
  std::uint32_t pieceCount = 0;
  std::uint64_t totalLength = 0;
  bool multiFile = false;
  // 20 bytes per piece, in piece order.
  std::string pieceDigests;
  std::vector<TorrentFileEntry> files;
  TorrentId infoHash;
};

// Checks the document and fills the layout, in this order: "announce" and
// "info" (20010); "piece length" (1 to kMaxPieceLength) and "pieces" (a
// multiple of 20 bytes) (20010); "files" or "length", and "name" (20010);
// every file's integer "length" (not negative) and list "path" (20010);
// every name and path component a plain name (20010); a total length that is
// not 0, does not overflow and gives 1 to kMaxPieceCount pieces (20042);
// the piece count against "pieces" and against `knownPieceCount` when that
// is not 0 (20019). Codes are pushed on the error stack.
bool ReadTorrentLayout(const TorrentMetainfo& metainfo, std::uint32_t knownPieceCount, TorrentLayout& layout);

// The SHA-1 digest of the info dictionary as this client encodes it (keys
// sorted, integers without leading zeros). It is the digest of the document's
// own bytes only when those were written that way.
bool ComputeInfoHash(const BencodeDictionary& info, TorrentId& hash);
// The same for a loaded document: when its info bytes are already canonical
// they are hashed as they stand, which gives the same digest.
bool ComputeInfoHash(const TorrentMetainfo& metainfo, TorrentId& hash);

// A name or path component that stays inside its folder: not empty, not "."
// or "..", no "/", "\" or NUL, and no drive prefix ("C:").
bool IsPlainPathComponent(std::string_view component);

// The file's path on disk: directory + "/" + name, then "/" + each component.
Yorb::Misc::Utf8String MakeFilePath(const Yorb::Misc::Utf8String& directory, const TorrentLayout& layout,
                                    std::size_t fileIndex);

}  // namespace Component::Torrent
