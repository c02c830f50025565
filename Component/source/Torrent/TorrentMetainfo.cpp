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
  bytes_.clear();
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
  bytes_ = std::move(bytes);
  return Parse();
}

bool TorrentMetainfo::LoadBytes(const void* bytes, std::size_t size) {
  Reset();
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  bytes_.assign(first, first + size);
  return Parse();
}

std::string_view TorrentMetainfo::GetCanonicalInfoBytes() const {
  std::size_t offset = 0;
  std::size_t length = 0;
  if (info_ == nullptr || !info_->GetCanonicalSpan(offset, length) || offset + length > bytes_.size())
    return {};
  return {reinterpret_cast<const char*>(bytes_.data()) + offset, length};
}

bool TorrentMetainfo::Parse() {
  MemoryByteStream stream(bytes_.data(), bytes_.size());
  std::unique_ptr<BencodeValue> root;
  if (!ParseBencodeValue(stream, root)) {
    ErrorStack::Push(TorrentErrors::kMetainfoNotOneValue);
    bytes_.clear();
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
    bytes_.clear();
    return false;
  }
  root_ = std::move(root);
  announce_ = announce;
  info_ = info;
  return true;
}

}  // namespace Component::Torrent
