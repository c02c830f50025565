#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Patch/PatchDownload.h"
#include "Component/source/Torrent/Client/TorrentTaskRecords.h"

namespace Component::Torrent {
class TorrentClient;
}

namespace Component::Patch {

class TorrentDownloadImpl;

// The download stage over the program's own torrent client: each patch of
// the list is one task of the owner's client, downloaded into the download
// directory from the metainfo file the version check stored and verified.
// The client must outlive this object. The listeners run on the worker
// thread and on the client's thread.
class PatchTorrentDownload final : public PatchDownloadBase {
 public:
  explicit PatchTorrentDownload(Torrent::TorrentClient& client);
  ~PatchTorrentDownload() override;
  PatchTorrentDownload(const PatchTorrentDownload&) = delete;
  PatchTorrentDownload& operator=(const PatchTorrentDownload&) = delete;

  bool Start(const Yorb::Misc::Utf8String& name, const std::vector<PatchDownloadContext>& patches,
             const Yorb::Misc::Utf8String& directory, bool async) override;
  bool Cancel(bool async) override;
  PatchDownloadStatus GetStatus() const override;
  bool IsBusy() const override;
  // Status and percent always; bytes done while checking or downloading;
  // the download rate only while downloading. Other figures read 0.
  void GetProgress(PatchDownloadStatus& status, float& percent, std::uint64_t& bytesDone,
                   std::uint64_t& bytesPerSecond) const override;
  bool GetResult(bool& success, std::vector<PatchInstallContext>& installs) override;

  // The status, percent and a copy of the current task's last status snapshot.
  void GetTaskStatus(PatchDownloadStatus& status, float& percent, Torrent::TaskStatusInfo& snapshot) const;

 private:
  std::unique_ptr<TorrentDownloadImpl> impl_;
};

}  // namespace Component::Patch
