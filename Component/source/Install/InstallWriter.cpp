#include "Component/source/Install/InstallWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Component/source/Install/InstallEntryName.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/File/LocalDir.h"
#include "yorb/File/LocalFile.h"

namespace Component::Install {

namespace {

constexpr std::uint32_t kKiB = 1024;

// Creates the folders between the destination and the target's own folder.
// Every element that exists must be a real directory: a link could lead the
// write outside the destination.
bool PrepareFolders(const std::string& destination, const std::string& relative) {
  std::string path = destination;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = relative.find('/', start);
    if (slash == std::string::npos) return true;
    if (slash > start) {
      path += '/';
      path.append(relative, start, slash - start);
      struct stat info;
      if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return false;
      } else if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        return false;
      }
    }
    start = slash + 1;
  }
}

bool WriteAll(int descriptor, const std::uint8_t* data, std::uint32_t size) {
  while (size > 0) {
    const ssize_t put = ::write(descriptor, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<std::uint32_t>(put);
  }
  return true;
}

}  // namespace

InstallWriter::InstallWriter(const Yorb::Misc::Utf8String& destination, std::int32_t queueCapacity)
    : Thread(true, "InstallWriter"), queue_(queueCapacity, "install writer"), destination_(destination) {
  if (Yorb::File::LocalDir::Exists(destination_)) {
    Yorb::Misc::Utf8String backup = destination_;
    do {
      backup.AppendByte('_');
    } while (Yorb::File::LocalDir::Exists(backup) || Yorb::File::LocalFile::Exists(backup));
    if (Yorb::File::LocalDir::Rename(destination_, backup)) backup_ = backup;
  }
  Yorb::File::LocalDir::Create(destination_);
}

InstallWriter::~InstallWriter() {
  Stop();
  if (completed_.load()) {
    if (!backup_.IsEmpty()) Yorb::File::LocalDir::RemoveDirectory(backup_, true, nullptr, nullptr);
  } else if (abort_.load() != kAborted) {
    RollBack();
  }
}

void InstallWriter::RollBack() {
  Yorb::File::LocalDir::RemoveDirectory(destination_, true, nullptr, nullptr);
  if (!backup_.IsEmpty() && Yorb::File::LocalDir::Rename(backup_, destination_)) backup_.Clear();
}

bool InstallWriter::Submit(WriteEntry* entry, const std::atomic<std::int32_t>& stop) {
  entry->waitingSince.store(WriteEntry::kNotWaiting);
  entry->busy.store(1);
  while (!queue_.TryPush(entry)) {
    if (stop.load() != 0) {
      entry->busy.store(0);
      return false;
    }
    Platform::SwitchToThread();
  }
  return true;
}

void InstallWriter::RequestAbort() {
  std::int32_t expected = kRunning;
  abort_.compare_exchange_strong(expected, kAbortRequested);
}

void InstallWriter::GetCurrentFile(Yorb::Misc::Utf8String& out) const {
  Yorb::Thread::MutexLock lock(currentMutex_);
  out = currentFile_;
}

void InstallWriter::SetCurrentFile(const Yorb::Misc::Utf8String& name) {
  Yorb::Thread::MutexLock lock(currentMutex_);
  currentFile_ = name;
}

InstallWriter::Outcome InstallWriter::WriteOne(WriteEntry& entry) {
  const Yorb::Misc::Utf8String& name = entry.GetTargetName();
  SetCurrentFile(name);
  if (!IsSafeTargetPath(name)) {
    errors_.fetch_add(1);
    return Outcome::kDone;
  }
  const std::string destination(destination_.GetBuffer(), destination_.GetByteLength());
  std::string relative(name.GetBuffer(), name.GetByteLength());
  if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  if (!PrepareFolders(destination, relative)) {
    errors_.fetch_add(1);
    return Outcome::kDone;
  }
  const std::string target = destination + "/" + relative;
  const int descriptor = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    errors_.fetch_add(1);
    return Outcome::kDone;
  }
  struct stat info;
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    errors_.fetch_add(1);
    return Outcome::kDone;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size < entry.GetOffset()) {
    // An earlier piece of this file is still on its way.
    ::close(descriptor);
    return Outcome::kRequeue;
  }
  if (size > entry.GetOffset()) {
    // A piece that overlaps written data would wait forever; it is refused.
    ::close(descriptor);
    errors_.fetch_add(1);
    return Outcome::kDone;
  }
  const bool written = WriteAll(descriptor, entry.GetData(), entry.GetByteSize());
  ::close(descriptor);
  if (!written) {
    errors_.fetch_add(1);
    return Outcome::kDone;
  }
  doneBytes_ += entry.GetByteSize();
  while (doneBytes_ > kKiB) {
    doneBytes_ -= kKiB;
    doneKiB_.fetch_add(1);
  }
  return Outcome::kDone;
}

std::int32_t InstallWriter::Execute() {
  // One pass over what is queued now; requeued pieces wait for the next pass.
  for (std::int32_t i = 0; i < queue_.GetCapacity(); ++i) {
    WriteEntry* entry = nullptr;
    if (!queue_.TryPop(entry)) break;
    if (abort_.load() == kAbortRequested) {
      entry->busy.store(0);
      continue;
    }
    if (WriteOne(*entry) == Outcome::kRequeue) {
      entry->waitingSince.store(progress_.load());
      while (!queue_.TryPush(entry)) Platform::SwitchToThread();
    } else {
      progress_.fetch_add(1);
      entry->busy.store(0);
    }
  }
  if (queue_.GetCount() != 0) return 0;
  if (abort_.load() == kAbortRequested) {
    RollBack();
    abort_.store(kAborted);
    return 1;
  }
  SetCurrentFile(Yorb::Misc::Utf8String());
  return 0;
}

}  // namespace Component::Install
