#include "Component/source/Torrent/Sha1ByteStream.h"

#include <algorithm>
#include <limits>

#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

Sha1ByteStream::Sha1ByteStream() {
  Yorb::Crypt::Sha1::Reset(&context_);
}

bool Sha1ByteStream::Peek(std::uint8_t& /*byte*/) {
  Yorb::Misc::ErrorStack::Set(TorrentErrors::kMismatch);
  return false;
}

std::size_t Sha1ByteStream::Read(void* /*destination*/, std::size_t /*count*/) {
  return 0;
}

std::size_t Sha1ByteStream::Write(const void* source, std::size_t count) {
  if (source == nullptr) return 0;
  const auto* in = static_cast<const std::uint8_t*>(source);
  std::size_t done = 0;
  while (done < count) {
    const auto step = static_cast<std::uint32_t>(
        std::min<std::size_t>(count - done, std::numeric_limits<std::uint32_t>::max() & ~std::uint32_t{63}));
    if (Yorb::Crypt::Sha1::Input(&context_, in + done, step) != Yorb::Crypt::Sha1::kSuccess) return 0;
    done += step;
  }
  return count;
}

bool Sha1ByteStream::Final(std::uint8_t digest[kDigestSize]) {
  if (digest == nullptr || Yorb::Crypt::Sha1::Result(&context_, digest) != Yorb::Crypt::Sha1::kSuccess) {
    Yorb::Misc::ErrorStack::Set(TorrentErrors::kDigestFailed);
    return false;
  }
  return true;
}

}  // namespace Component::Torrent
