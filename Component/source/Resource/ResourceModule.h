#pragma once

#include <cstdint>

#include "Component/source/Resource/ResourceModuleBase.h"
#include "yorb/Thread/Queue.h"

namespace Component::Resource {

class FileThread;

// A resource module over the shared file thread. One exists per owner thread
// (the main thread's and the scene thread's); requests, Update and every
// listener call happen on that owner thread.
class ResourceModule : public ResourceModuleBase {
 public:
  static constexpr std::int32_t kReadDoneCapacity = 1000;

  ResourceModule(FileThread* fileThread, std::int32_t readDoneCapacity);
  // Waits until the file thread has handed back every request of this
  // module still in flight, then deletes every request.
  ~ResourceModule() override;

  Resource* ReadById(std::uint32_t fileId, std::uint32_t size, std::uint32_t offset, bool priority,
                     ResourceEvent* listener, std::int32_t argument, ResourceReader* reader = nullptr,
                     std::int32_t readerArgument = 0, bool forceNew = false) override;
  Resource* ReadByPath(const Yorb::Misc::Utf8String& path, std::uint32_t size, std::uint32_t offset,
                       bool priority, ResourceEvent* listener, std::int32_t argument, ResourceReader* reader = nullptr,
                       std::int32_t readerArgument = 0, bool forceNew = false) override;
  Resource* ReadUserFile(std::uint32_t userId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
                         std::uint32_t offset, ResourceEvent* listener, std::int32_t argument) override;
  bool WriteUserFile(Resource* resource, ResourceEvent* listener, std::int32_t argument) override;
  Resource* CreateUserBuffer(std::uint32_t userId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
                             bool shared) override;
  Resource* ReadFile(const Yorb::Misc::Utf8String& path, std::uint32_t size, std::uint32_t offset,
                     ResourceEvent* listener, std::int32_t argument) override;
  bool WriteFile(Resource* resource, ResourceEvent* listener, std::int32_t argument) override;
  Resource* CreateBuffer(const Yorb::Misc::Utf8String& path, std::uint32_t size, bool shared) override;
  bool Reload(Resource* resource, bool priority) override;
  void ReleaseAll() override;

  // Once per owner tick: collect unreferenced finished requests, tell late
  // listeners of ready requests, settle everything the file thread handed
  // back.
  void Update();
  bool IsReady() const { return true; }

  // Deletes unreferenced requests in state 7 or later that no queue holds.
  void CollectGarbage();

  // A request of this module that CancelAll took out of a file queue.
  void TakeBackCancelled(Resource* resource);

  FileThread* GetFileThread() const { return fileThread_; }
  Yorb::Thread::Queue<Resource*>& GetReadDoneQueue() { return readDone_; }

 private:
  Resource* Read(bool byId, std::uint32_t fileId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
                 std::uint32_t offset, bool priority, ResourceEvent* listener, std::int32_t argument,
                 ResourceReader* reader, std::int32_t readerArgument, bool lookup);
  Resource* Create(const Yorb::Misc::Utf8String& path, std::uint32_t size, bool shared);
  bool Write(Resource* resource, ResourceEvent* listener, std::int32_t argument);
  void Queue(Resource* resource, bool priority);
  void Settle(Resource* resource);
  // Takes back what the file thread handed over without telling anyone,
  // until no request of this module is in flight.
  void WaitForTravellers();

  FileThread* fileThread_;
  Yorb::Thread::Queue<Resource*> readDone_;
};

}  // namespace Component::Resource
