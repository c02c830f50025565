#include "Component/source/Patch/PatchTorrentDownload.h"

#include "Component/source/Patch/TorrentDownloadImpl.h"

namespace Component::Patch {

using Yorb::Misc::Utf8String;

PatchTorrentDownload::PatchTorrentDownload(Torrent::TorrentClient& client)
    : impl_(std::make_unique<TorrentDownloadImpl>(*this, client)) {}

PatchTorrentDownload::~PatchTorrentDownload() = default;

bool PatchTorrentDownload::Start(const Utf8String& name, const std::vector<PatchDownloadContext>& patches,
                                 const Utf8String& directory, bool async) {
  return impl_->Start(name, patches, directory, async);
}

bool PatchTorrentDownload::Cancel(bool async) {
  return impl_->Cancel(async);
}

PatchDownloadStatus PatchTorrentDownload::GetStatus() const {
  return impl_->GetDownloadStatus();
}

bool PatchTorrentDownload::IsBusy() const {
  return impl_->IsBusy();
}

void PatchTorrentDownload::GetProgress(PatchDownloadStatus& status, float& percent, std::uint64_t& bytesDone,
                                       std::uint64_t& bytesPerSecond) const {
  impl_->GetProgress(status, percent, bytesDone, bytesPerSecond);
}

bool PatchTorrentDownload::GetResult(bool& success, std::vector<PatchInstallContext>& installs) {
  return impl_->GetResult(success, installs);
}

void PatchTorrentDownload::GetTaskStatus(PatchDownloadStatus& status, float& percent,
                                         Torrent::TaskStatusInfo& snapshot) const {
  impl_->GetTaskStatus(status, percent, snapshot);
}

}  // namespace Component::Patch
