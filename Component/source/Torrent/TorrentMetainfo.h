#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// The loaded document of one torrent file: its root value with the
// "announce" string and the "info" dictionary found in it.
class TorrentMetainfo {
 public:
  // A metainfo file is read whole; larger ones are not torrents this client
  // can use (the piece digests of the largest allowed torrent fit well below).
  static constexpr std::size_t kMaxFileSize = std::size_t{64} << 20;

  TorrentMetainfo() = default;
  TorrentMetainfo(const TorrentMetainfo&) = delete;
  TorrentMetainfo& operator=(const TorrentMetainfo&) = delete;

  // 20008 when the file cannot be opened, 20009 when it is not one complete
  // bencode value, 20010 when "announce" (string) or "info" (dictionary) is
  // missing; codes go on top of what the stack holds.
  bool Load(const Yorb::Misc::Utf8String& path);
  // The same from bytes in memory.
  bool LoadBytes(const void* bytes, std::size_t size);

  // The announce text, "" when there is none.
  const char* GetAnnounce() const { return announce_ != nullptr ? announce_->GetCString() : ""; }
  const BencodeDictionary* GetInfo() const { return info_; }
  // The info dictionary's bytes as they stand in the document when they are
  // exactly its canonical encoding; empty otherwise.
  std::string_view GetCanonicalInfoBytes() const;
  const BencodeValue* GetRoot() const { return root_.get(); }

 private:
  bool Parse();
  bool TakeRoot(std::unique_ptr<BencodeValue> root);
  void Reset();

  // The document's bytes, kept for the info dictionary's raw form.
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<BencodeValue> root_;
  const BencodeString* announce_ = nullptr;
  const BencodeDictionary* info_ = nullptr;
};

}  // namespace Component::Torrent
