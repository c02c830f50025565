#include "Component/source/Torrent/TorrentId.h"

#include <algorithm>
#include <cstring>

#include "yorb/Crypt/Blowfish.h"

namespace Component::Torrent {

namespace {

// Two 8-byte blocks: the part of the id the scramble covers.
constexpr std::uint32_t kScrambledBytes = 16;

}  // namespace

TorrentId::TorrentId(std::string_view bytes) {
  if (bytes.size() == kSize) std::memcpy(bytes_.data(), bytes.data(), kSize);
}

void TorrentId::Assign(const std::uint8_t* bytes) {
  if (bytes != nullptr) std::memcpy(bytes_.data(), bytes, kSize);
}

bool TorrentId::IsEmpty() const {
  return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

void TorrentId::Scramble(const TorrentId& key) {
  Yorb::Crypt::BlowfishContext context;
  Yorb::Crypt::Blowfish::Init(&context, key.GetData(), kSize);
  Yorb::Crypt::Blowfish::Encrypt(&context, bytes_.data(), bytes_.data(), kScrambledBytes);
}

void TorrentId::Unscramble(const TorrentId& key) {
  Yorb::Crypt::BlowfishContext context;
  Yorb::Crypt::Blowfish::Init(&context, key.GetData(), kSize);
  Yorb::Crypt::Blowfish::Decrypt(&context, bytes_.data(), bytes_.data(), kScrambledBytes);
}

}  // namespace Component::Torrent
