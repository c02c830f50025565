#include "Component/source/Resource/FileThread.h"

#include <algorithm>
#include <cstdio>

#include "Component/source/Resource/FileEvent.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceReader.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/Sync.h"
#include "yorb/File/LocalDir.h"
#include "yorb/File/LocalFile.h"

namespace Component::Resource {

namespace {

constexpr bool kYieldBetweenSteps = false;

// The folder part of a path (up to its last separator of either kind).
Yorb::Misc::Utf8String FolderOf(const Yorb::Misc::Utf8String& path) {
  const char* bytes = path.GetBuffer();
  int cut = -1;
  for (std::uint32_t i = 0; i < path.GetByteLength(); ++i) {
    if (bytes[i] == '\\' || bytes[i] == '/') cut = static_cast<int>(i);
  }
  if (cut <= 0) return Yorb::Misc::Utf8String();
  return path.SubStringBytes(0, cut);
}

// A failed read leaves a zero-filled buffer of the requested size, which the
// requester may fill and write back.
void FailRead(Resource& resource, bool hookedReader) {
  std::uint32_t size = resource.GetRequestedSize();
  if (!hookedReader && resource.GetBuffer() == nullptr && size != 0) {
    std::uint8_t* buffer = Resource::AllocateBuffer(size);
    if (buffer != nullptr) {
      resource.AdoptBuffer(buffer, size);
      resource.SetReadResult(size, 0, size);
    }
  }
  resource.SetState(kReadFailed);
}

}  // namespace

FileThread::FileThread(std::int32_t priorityCapacity, std::int32_t normalCapacity)
    : Thread(kYieldBetweenSteps, kThreadName),
      priority_(priorityCapacity, "file priority"),
      normal_(normalCapacity, "file normal"),
      work_(Platform::CreateEvent(false, false)) {}

FileThread::~FileThread() {
  Stop();
  if (work_ != nullptr) Platform::CloseHandle(work_);
}

void FileThread::Submit(Resource* resource, bool priority) {
  (priority ? priority_ : normal_).Push(resource);
  // After the push: a thread that found the rings empty just before finds
  // the event set and looks again.
  if (work_ != nullptr) Platform::SetEvent(work_);
}

void FileThread::OnStopRequested() {
  if (work_ != nullptr) Platform::SetEvent(work_);
}

std::int32_t FileThread::Execute() {
  Resource* resource = nullptr;
  if (!priority_.TryPop(resource) && !normal_.TryPop(resource)) {
    // The run loop looks at the stop request after each step.
    idleWaits_.fetch_add(1, std::memory_order_relaxed);
    if (work_ != nullptr) {
      Platform::WaitForSingleObject(work_, kIdleWaitMs);
    } else {
      Platform::Sleep(kIdleWaitMs);
    }
    return 0;
  }
  std::int32_t state = resource->GetState();
  if (state == kReadQueued) {
    Read(*resource);
  } else if (state == kWriteQueued) {
    Write(*resource);
  }
  // After the hand-over the owner may settle and delete the request at once.
  ResourceModule* owner = resource->GetOwner();
  if (owner != nullptr) owner->GetReadDoneQueue().Push(resource);
  return 0;
}

void FileThread::CancelAll(ResourceModule* caller) {
  Resource* resource = nullptr;
  for (auto* queue : {&priority_, &normal_}) {
    while (queue->TryPop(resource)) {
      resource->SetState(kCancelled);
      ResourceModule* owner = resource->GetOwner();
      if (owner == caller && caller != nullptr) {
        caller->TakeBackCancelled(resource);
      } else if (owner != nullptr) {
        owner->GetReadDoneQueue().Push(resource);
      }
    }
  }
}

void FileThread::Read(Resource& resource) {
  // Every holder let go before the read began: nothing to read for.
  if (resource.GetReferenceCount() == 0) {
    FailRead(resource, false);
    return;
  }
  ResourceReadHook hook = GetResourceReadHook();
  const bool hookedReader = hook != nullptr && resource.HasReader();

  Yorb::File::LocalFile file;
  if (!file.Open(resource.GetPath(), "rb")) {
    FailRead(resource, hookedReader);
    return;
  }

  // The reader belongs to the requester, who may detach it (Release) at any
  // time; the request's lock keeps it alive for the length of the read.
  resource.Lock();
  std::int32_t readerArgument = 0;
  ResourceReader* reader = resource.GetReader(&readerArgument);
  if (reader != nullptr) {
    bool ok = false;
    if (hook != nullptr) {
      ok = hook(file, resource);
    } else {
      std::uint8_t* buffer = resource.GetBuffer();
      std::uint8_t flag = 0;
      ok = reader->Read(file, readerArgument, &buffer, &flag);
      // A file event the module read for holds the whole file in a buffer of
      // the request's (or nothing, when the event lent its own memory).
      const bool moduleRead = flag != FileEvent::kHandled && dynamic_cast<FileEvent*>(reader) != nullptr;
      const std::uint32_t fileSize = file.GetSize();
      if (buffer != resource.GetBuffer())
        resource.AdoptBuffer(buffer, moduleRead ? fileSize : resource.GetRequestedSize());
      if (moduleRead && ok)
        resource.SetReadResult(buffer != nullptr ? std::min(fileSize, resource.GetBufferSize()) : 0, 0,
                               fileSize);
    }
    resource.Unlock();
    file.Close();
    if (ok) {
      resource.SetState(kReadDone);
    } else {
      FailRead(resource, hook != nullptr);
    }
    return;
  }
  resource.Unlock();

  const std::uint32_t fileSize = file.GetSize();
  const std::uint32_t offset = resource.GetOffset();
  std::uint32_t size = resource.GetRequestedSize();
  // An offset at or past the end leaves nothing to read; a whole-file request
  // with an offset reads from the offset to the end (not the whole file's
  // size, which would run past the end and leave the tail unset).
  if (offset > fileSize || (offset == fileSize && offset != 0)) {
    // Nothing of the file lies there to fill and write back: no buffer. The
    // requested size may come from the requester's own data (a block's
    // offsets file) and be anything up to 4 GiB.
    file.Close();
    resource.SetState(kReadFailed);
    return;
  }
  if (size == 0) {
    size = fileSize - offset;
  } else if (size > fileSize - offset) {
    size = fileSize - offset;
  }
  if (offset != 0 && !file.Seek(offset, SEEK_SET)) {
    file.Close();
    FailRead(resource, false);
    return;
  }
  std::uint8_t* buffer = resource.GetBuffer();
  if (buffer != nullptr && resource.GetBufferSize() < size) {
    // A reload of a file that grew: the old buffer cannot take it.
    buffer = nullptr;
  }
  if (buffer == nullptr) {
    buffer = Resource::AllocateBuffer(size);
    if (buffer == nullptr) {
      file.Close();
      resource.SetState(kReadFailed);
      return;
    }
    resource.AdoptBuffer(buffer, size);
  }
  const std::uint32_t got = size > 0 ? file.Read(buffer, size) : 0;
  file.Close();
  resource.SetReadResult(size, offset, fileSize);
  if (got == size) {
    resource.SetState(kReadDone);
  } else {
    FailRead(resource, false);
  }
}

void FileThread::Write(Resource& resource) {
  const Yorb::Misc::Utf8String folder = FolderOf(resource.GetPath());
  if (!folder.IsEmpty() && !Yorb::File::LocalDir::Exists(folder) && !Yorb::File::LocalDir::Create(folder)) {
    resource.SetState(kWriteFailed);
    return;
  }
  Yorb::File::LocalFile file;
  if (!file.Open(resource.GetPath(), "wb")) {
    resource.SetState(kWriteFailed);
    return;
  }
  const std::uint32_t offset = resource.GetOffset();
  if (offset != 0 && !file.Seek(offset, SEEK_SET)) {
    file.Close();
    resource.SetState(kWriteFailed);
    return;
  }
  // Never more than the buffer holds.
  std::uint32_t size = resource.GetRequestedSize();
  if (size > resource.GetBufferSize()) size = resource.GetBufferSize();
  const std::uint32_t written = size > 0 ? file.Write(resource.GetBuffer(), size) : 0;
  const bool closed = file.Close() == 0;
  resource.SetState(written == size && closed ? kWriteDone : kWriteFailed);
}

}  // namespace Component::Resource
