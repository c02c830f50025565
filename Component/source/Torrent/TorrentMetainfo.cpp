#include "Component/source/Torrent/TorrentMetainfo.h"

#include <utility>
#include <vector>

#include "Component/source/Torrent/FileByteStream.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

using Yorb::Misc::ErrorStack;

void TorrentMetainfo::Reset() {
  root_.reset();
  announce_ = nullptr;
  info_ = nullptr;
}

bool TorrentMetainfo::Load(const Yorb::Misc::Utf8String& path) {
  Reset();
  FileByteStream file;
  if (!file.Open(path, "r")) {
    ErrorStack::Push(TorrentErrors::kMetainfoOpen);
    return false;
  }
  // The file is read whole and parsed in memory; its size is checked first.
  const std::uint64_t size = file.Remaining();
  if (size > kMaxFileSize) {
    ErrorStack::Push(TorrentErrors::kMetainfoNotOneValue);
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
    ErrorStack::Push(TorrentErrors::kStreamShort);
    ErrorStack::Push(TorrentErrors::kMetainfoNotOneValue);
    return false;
  }
  file.Close();
  return LoadBytes(bytes.data(), bytes.size());
}

bool TorrentMetainfo::LoadBytes(const void* bytes, std::size_t size) {
  Reset();
  MemoryByteStream stream(bytes, size);
  std::unique_ptr<BencodeValue> root;
  if (!ParseBencodeValue(stream, root)) {
    ErrorStack::Push(TorrentErrors::kMetainfoNotOneValue);
    return false;
  }
  return TakeRoot(std::move(root));
}

bool TorrentMetainfo::TakeRoot(std::unique_ptr<BencodeValue> root) {
  const BencodeString* announce = nullptr;
  const BencodeDictionary* info = nullptr;
  if (root->GetType() == BencodeType::Dictionary) {
    const auto& dictionary = static_cast<const BencodeDictionary&>(*root);
    announce = dictionary.GetString("announce");
    if (announce != nullptr) info = dictionary.GetDictionary("info");
  }
  if (announce == nullptr || info == nullptr) {
    ErrorStack::Push(TorrentErrors::kMetainfoKey);
    return false;
  }
  root_ = std::move(root);
  announce_ = announce;
  info_ = info;
  return true;
}

}  // namespace Component::Torrent
