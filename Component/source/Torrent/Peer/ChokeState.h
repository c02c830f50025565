#pragma once

#include <cstdint>

namespace Component::Torrent {

// One direction's choke and interest record of a connection: ours says what
// we do to the peer, the peer's what it does to us. Times are seconds of
// the time of day.
class ChokeState {
 public:
  ChokeState();

  // False when already choked.
  bool Choke();
  // False when not choked.
  bool Unchoke();
  // False when there is nothing to change.
  bool SetInterested();
  bool ClearInterested();
  // Not interested, choked (counted when it was not), no pending requests.
  void Reset();

  void IncrementPending() { ++pendingRequests_; }
  void DecrementPending() {
    if (pendingRequests_ > 0) --pendingRequests_;
  }
  void SetPending(std::uint32_t count) { pendingRequests_ = count; }

  bool IsInterested() const { return interested_; }
  bool IsChoked() const { return choked_; }
  std::uint32_t GetChokeCount() const { return chokeCount_; }
  std::uint32_t GetUnchokeCount() const { return unchokeCount_; }
  std::uint64_t GetTotalUnchokedSeconds() const { return totalUnchoked_; }
  std::uint64_t GetLastChokeTime() const { return lastChoke_; }
  std::uint64_t GetLastUnchokeTime() const { return lastUnchoke_; }
  std::uint32_t GetPending() const { return pendingRequests_; }

 private:
  bool interested_ = false;
  bool choked_ = true;
  std::uint32_t chokeCount_ = 0;
  std::uint32_t unchokeCount_ = 0;
  std::uint64_t totalUnchoked_ = 0;
  std::uint64_t lastChoke_ = 0;
  std::uint64_t lastUnchoke_ = 0;
  std::uint32_t pendingRequests_ = 0;
};

}  // namespace Component::Torrent
