#include "Component/source/Install/InstallDecoder.h"

namespace Component::Install {

InstallDecoder::InstallDecoder(const Yorb::Misc::Utf8String& destinationDir, std::int32_t unpackerCount)
    : reader_(std::make_unique<InstallReader>(kBlockSlots)),
      writer_(std::make_unique<InstallWriter>(destinationDir, (unpackerCount > 0 ? unpackerCount : 1) + 1)),
      destination_(destinationDir) {
  reader_->Start(0);
  writer_->Start(0);
  const std::int32_t count = unpackerCount > 0 ? unpackerCount : 1;
  for (std::int32_t i = 0; i < count; ++i) {
    unpackers_.push_back(std::make_unique<InstallUnpacker>(*reader_, *writer_));
    unpackers_.back()->Start(0);
  }
}

InstallDecoder::~InstallDecoder() {
  Stop();
  // Unpackers leave any wait for the writer; the writer ends before the
  // unpackers whose pieces it may still hold are destroyed.
  for (auto& unpacker : unpackers_) unpacker->SetStop();
  writer_->Stop();
  unpackers_.clear();
  writer_.reset();
  reader_.reset();
}

bool InstallDecoder::Open(const Yorb::Misc::Utf8String& installFile) {
  if (!reader_->Open(installFile)) return false;
  return Start(0);
}

bool InstallDecoder::IsStalled() const {
  const std::uint64_t progress = writer_->GetProgress();
  std::int32_t waiting = 0;
  bool idle = false;
  for (const auto& unpacker : unpackers_) {
    if (unpacker->GetState() == kEnded) continue;
    if (unpacker->busy.load() == 0) {
      idle = true;
      continue;
    }
    if (unpacker->waitingSince.load() != progress) return false;
    ++waiting;
  }
  // Every taken block is held by a waiting unpacker (none is still being
  // unpacked), and an idle unpacker can get no other block.
  if (waiting == 0 || reader_->CountTakenBlocks() != waiting) return false;
  if (idle && reader_->MayHaveBlocks()) return false;
  return writer_->GetProgress() == progress;
}

std::int32_t InstallDecoder::Execute() {
  const bool stalled = IsStalled();
  if (stalled) stalled_.fetch_add(1);
  // A stalled install ends as a cancelled one does, with the error counted:
  // the previous tree is put back.
  if (IsCancelled() || stalled) {
    reader_->Close();
    for (auto& unpacker : unpackers_) unpacker->SetStop();
    writer_->RequestAbort();
    return 1;
  }
  if (reader_->GetReaderState() != InstallReader::kAllConsumed) return 0;
  for (const auto& unpacker : unpackers_) {
    if (unpacker->GetState() != kEnded) return 0;
  }
  if (!writer_->IsQueueEmpty()) return 0;
  // A tree with lost pieces is not a completed install: the writer then puts
  // the previous tree back instead of deleting it.
  if (GetErrorCount() == 0) writer_->SetCompleted();
  return 1;
}

std::uint32_t InstallDecoder::GetErrorCount() const {
  std::uint32_t errors = writer_->GetErrorCount() + reader_->GetErrorCount() + stalled_.load();
  for (const auto& unpacker : unpackers_) errors += unpacker->GetErrorCount();
  return errors;
}

void InstallDecoder::GetCurrentFile(Yorb::Misc::Utf8String& out) const {
  writer_->GetCurrentFile(out);
}

std::uint32_t InstallDecoder::GetDoneKiB() const {
  return writer_->GetDoneKiB();
}

std::uint32_t InstallDecoder::GetTotalKiB() const {
  return reader_->GetReaderState() == InstallReader::kClosed ? 0 : reader_->GetHeader().inputKiB;
}

}  // namespace Component::Install
