// Metainfo documents: loaded and checked the way a task takes a torrent. A
// layout that passes holds only plain path components, files that lie end to
// end, a piece count that covers the total length and one digest per piece.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Component/source/Torrent/TorrentLayout.h"
#include "Component/source/Torrent/TorrentMetainfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Component::Torrent;
  if (size > 1u << 20) return 0;
  TorrentMetainfo metainfo;
  if (!metainfo.LoadBytes(data, size)) {
    if (metainfo.GetInfo() != nullptr || metainfo.GetRoot() != nullptr) std::abort();
    return 0;
  }
  TorrentLayout layout;
  if (!ReadTorrentLayout(metainfo, 0, layout)) {
    if (!layout.files.empty()) std::abort();
    return 0;
  }
  if (!IsPlainPathComponent(layout.name) || layout.files.empty()) std::abort();
  std::uint64_t offset = 0;
  for (const auto& file : layout.files) {
    if (file.offset != offset) std::abort();
    if (layout.multiFile == file.path.empty()) std::abort();
    for (const auto& component : file.path)
      if (!IsPlainPathComponent(component)) std::abort();
    offset += file.length;
  }
  if (offset != layout.totalLength || layout.totalLength == 0) std::abort();
  if (layout.pieceLength == 0 || layout.pieceLength > TorrentLayout::kMaxPieceLength) std::abort();
  if (std::uint64_t{layout.pieceCount} * layout.pieceLength < layout.totalLength ||
      std::uint64_t{layout.pieceCount - 1} * layout.pieceLength >= layout.totalLength)
    std::abort();
  if (layout.pieceDigests.size() != std::size_t{layout.pieceCount} * TorrentId::kSize) std::abort();
  TorrentId again;
  if (!ComputeInfoHash(*metainfo.GetInfo(), again) || !(again == layout.infoHash)) std::abort();
  const auto path = MakeFilePath("/d", layout, layout.files.size() - 1);
  if (std::string(path.GetBuffer()).find("/../") != std::string::npos) std::abort();
  return 0;
}
