#include "Component/source/Torrent/Peer/ChokeState.h"

#include "Component/source/Torrent/Peer/TorrentClock.h"

namespace Component::Torrent {

ChokeState::ChokeState() : lastChoke_(NowSeconds()) {}

bool ChokeState::Choke() {
  if (choked_) return false;
  const std::uint64_t now = NowSeconds();
  choked_ = true;
  lastChoke_ = now;
  totalUnchoked_ += SecondsSince(lastUnchoke_, now);
  ++chokeCount_;
  return true;
}

bool ChokeState::Unchoke() {
  if (!choked_) return false;
  choked_ = false;
  lastUnchoke_ = NowSeconds();
  ++unchokeCount_;
  return true;
}

bool ChokeState::SetInterested() {
  if (interested_) return false;
  interested_ = true;
  return true;
}

bool ChokeState::ClearInterested() {
  if (!interested_) return false;
  interested_ = false;
  return true;
}

void ChokeState::Reset() {
  interested_ = false;
  Choke();
  pendingRequests_ = 0;
  lastChoke_ = NowSeconds();
}

}  // namespace Component::Torrent
