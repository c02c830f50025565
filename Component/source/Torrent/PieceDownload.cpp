#include "Component/source/Torrent/PieceDownload.h"

#include <algorithm>

#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "yorb/Crypt/Sha1.h"

namespace Component::Torrent {

using Yorb::Misc::ErrorStack;

bool PieceBlock::IsRequestedFrom(const PiecePeer* peer) const {
  return std::find(requesters.begin(), requesters.end(), peer) != requesters.end();
}

PieceDownload::PieceDownload(std::uint32_t piece, std::uint32_t length, TorrentStorage* storage)
    : PieceIoJob(storage), piece_(piece), length_(length), data_(length, 0) {
  const std::uint32_t count =
      static_cast<std::uint32_t>((std::uint64_t{length} + kBlockSize - 1) >> kBlockShift);
  blocks_.resize(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t offset = k * kBlockSize;
    blocks_[k].request = {piece, offset, std::min(kBlockSize, length - offset)};
  }
}

bool PieceDownload::PickBlock(PiecePeer* peer, bool endGame, BlockRequest& request) {
  if (IsComplete()) return false;
  PieceBlock* chosen = nullptr;
  PieceBlock* fewest = nullptr;
  for (auto& block : blocks_) {
    if (block.received) continue;
    if (block.requesters.empty()) {
      chosen = &block;
      break;
    }
    if (!block.cancelSent && TorrentTick::AgeOf(block.lastRequestTime) > kRerequestMilliseconds &&
        !block.IsRequestedFrom(peer)) {
      chosen = &block;
      break;
    }
    if (fewest == nullptr || block.requesters.size() < fewest->requesters.size()) fewest = &block;
  }
  if (chosen == nullptr && endGame && fewest != nullptr && !fewest->IsRequestedFrom(peer)) chosen = fewest;
  if (chosen == nullptr) return false;
  chosen->requesters.push_back(peer);
  chosen->lastRequestTime = TorrentTick::Now();
  request = chosen->request;
  return true;
}

PieceBlock* PieceDownload::BlockAt(std::uint32_t offset) {
  const std::uint32_t index = offset >> kBlockShift;
  return index < blocks_.size() ? &blocks_[index] : nullptr;
}

void PieceDownload::Release(const PiecePeer* peer, const BlockRequest& request, bool received) {
  if (request.piece != piece_) return;
  PieceBlock* block = BlockAt(request.offset);
  if (block == nullptr) return;
  const auto it = std::find(block->requesters.begin(), block->requesters.end(), peer);
  if (it != block->requesters.end()) block->requesters.erase(it);
  // Only the whole block, as it was asked for, counts as arrived.
  if (received && !block->received && request == block->request) {
    block->received = true;
    ++receivedCount_;
  }
}

bool PieceDownload::VerifyHash() const {
  Yorb::Crypt::Sha1Context context{};
  std::uint8_t digest[TorrentStorage::kDigestSize];
  if (Yorb::Crypt::Sha1::Reset(&context) != 0 ||
      Yorb::Crypt::Sha1::Input(&context, data_.data(), length_) != 0 ||
      Yorb::Crypt::Sha1::Result(&context, digest) != 0)
    return false;
  return GetStorage() != nullptr && GetStorage()->DigestMatches(piece_, digest);
}

void PieceDownload::ResetBlocks() {
  receivedCount_ = 0;
  for (auto& block : blocks_) {
    block.cancelSent = false;
    block.received = false;
    block.lastRequestTime = 0;
  }
}

bool PieceDownload::Execute() {
  if (AcknowledgeCancel()) {
    ErrorStack::Set(TorrentErrors::kJobCancelled);
    return false;
  }
  std::uint32_t written = 0;
  if (GetStorage()->Write(piece_, 0, data_.data(), length_, &written) && written == length_) return true;
  ErrorStack::Push(TorrentErrors::kPieceShortWrite);
  return false;
}

}  // namespace Component::Torrent
