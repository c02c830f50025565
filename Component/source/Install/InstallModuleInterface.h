#pragma once

#include <atomic>
#include <cstdint>

#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Thread.h"

namespace Component::Install {

// Entry to the install pipeline: makes decoders (an install file expanded into
// a directory tree) and encoders (a tree packed into an install file).
class InstallModuleInterface {
 public:
  // Common face of the encoder and the decoder: a worker thread that the
  // caller polls for progress and may cancel.
  class InstallerInterface : public Yorb::Thread::Thread {
   public:
    InstallerInterface() : Thread(true, nullptr) {}
    ~InstallerInterface() override = default;

    // Stop requested or ended.
    virtual bool IsFinished() const;
    // Done KiB x 100 / total KiB; 0 while the total is 0.
    virtual std::uint32_t GetPercent() const;
    virtual std::uint32_t GetErrorCount() const = 0;
    virtual void GetCurrentFile(Yorb::Misc::Utf8String& out) const = 0;
    virtual std::uint32_t GetDoneKiB() const = 0;
    virtual std::uint32_t GetTotalKiB() const = 0;
    virtual void Cancel();
    virtual bool IsCancelled() const;
    // Stops the thread when it still runs, then destroys the object.
    virtual void Release();

   protected:
    std::atomic<std::int32_t> cancel_{0};
  };

  virtual ~InstallModuleInterface() = default;

  virtual InstallerInterface* CreateDecoder(const Yorb::Misc::Utf8String& destinationDir,
                                            const Yorb::Misc::Utf8String& installFile,
                                            std::int32_t unpackerCount) = 0;
  virtual InstallerInterface* CreateEncoder(const Yorb::Misc::Utf8String& outputPath,
                                            const Yorb::Misc::Utf8String& sourceDir, std::uint32_t splitMiB,
                                            std::uint32_t blockLimit, std::int32_t level, bool swap) = 0;
};

}  // namespace Component::Install
