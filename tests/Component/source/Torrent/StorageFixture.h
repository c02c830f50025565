#pragma once

// A torrent laid out in a temporary folder: its metainfo written by the
// tools' writer from a list of files, the flat payload they cut up kept as
// the reference, and the task's bitfield, digests and storage.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/TorrentMetainfo.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "tests/support/TempFolder.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent::TorrentTest {

// Bytes that differ at every position of a long run, so a misplaced range
// never reads the same as the right one.
inline std::string PatternBytes(std::uint64_t length, std::uint32_t seed = 1) {
  std::string bytes(length, '\0');
  std::uint32_t x = seed * 2654435761u + 12345u;
  for (auto& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

inline std::string DigestsOf(const std::string& payload, std::uint32_t pieceLength) {
  std::string digests;
  for (std::size_t at = 0; at < payload.size(); at += pieceLength)
    digests += Tools::Torrent::Sha1Of(payload.substr(at, pieceLength));
  return digests;
}

struct StorageFixture {
  // `files` with an empty path make a single-file torrent.
  StorageFixture(std::vector<Tools::Torrent::PayloadFile> files, std::uint32_t pieceLength,
                 const std::string& name = "payload")
      : layout(std::move(files)) {
    std::uint64_t total = 0;
    for (const auto& file : layout) total += file.length;
    payload = PatternBytes(total);
    Tools::Torrent::MetainfoOptions options;
    options.announce = "http://127.0.0.1:1/announce";
    options.pieceLength = pieceLength;
    options.name = name;
    document = Tools::Torrent::WriteMetainfoFromLayout(options, layout, DigestsOf(payload, pieceLength));
    loaded = metainfo.LoadBytes(document.data(), document.size());
    storage = std::make_unique<TorrentStorage>(have, digests, false);
  }

  bool Layout() { return loaded && storage->Layout(pieceLengthOf(), *metainfo.GetInfo(), Root()); }
  std::uint32_t pieceLengthOf() const {
    const auto* length = metainfo.GetInfo()->GetInteger("piece length");
    return static_cast<std::uint32_t>(length->GetValue());
  }
  Yorb::Misc::Utf8String Root() const { return Yorb::Misc::Utf8String(folder.String().c_str()); }
  // Writes the whole payload through the storage, piece by piece.
  bool WriteAll() {
    const std::uint32_t length = pieceLengthOf();
    for (std::uint32_t piece = 0; piece < storage->PieceCount(); ++piece) {
      const std::uint32_t real = storage->PieceLengthOf(piece);
      std::uint32_t written = 0;
      if (!storage->Write(piece, 0, payload.data() + std::uint64_t{piece} * length, real, &written) ||
          written != real)
        return false;
    }
    return true;
  }

  TestSupport::TempFolder folder{"corvane_tstore_"};
  std::vector<Tools::Torrent::PayloadFile> layout;
  std::string payload;
  std::string document;
  TorrentMetainfo metainfo;
  bool loaded = false;
  Bitfield have;
  std::string digests;
  std::unique_ptr<TorrentStorage> storage;
};

}  // namespace Component::Torrent::TorrentTest
