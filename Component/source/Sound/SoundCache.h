#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "Component/source/Resource/ResourceEvent.h"
#include "Component/source/Sound/Sound.h"
#include "Component/source/Sound/SoundDriverFaces.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Sound {

// Calendar seconds; replaceable so that idle times can be tested.
using SecondsClock = std::int64_t (*)();
std::int64_t CalendarSeconds();

// One play request waiting for its file.
struct PlayCommand {
  float volume = 1.0f;
  float pitch = 1.0f;
  std::int32_t fadeMs = 0;
  float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Sound* sound = nullptr;  // receives the started sound; not owned
};

// The loaded bank or stream of one sound file id and the plays waiting for it.
class SoundCache {
 public:
  SoundCache(ISoundDriver* driver, SecondsClock clock);
  SoundCache(ISoundDriver* driver, SecondsClock clock, const PlayCommand& command);
  virtual ~SoundCache() = default;
  SoundCache(const SoundCache&) = delete;
  SoundCache& operator=(const SoundCache&) = delete;

  // Plays at once when the file is loaded, otherwise queues the command.
  void Play(const PlayCommand& command);
  bool RemoveCommand(const Sound* sound);
  bool UnloadBank();

  std::int32_t GetHandle() const { return handle_; }
  bool HasData() const { return handle_ != 0; }
  std::int64_t GetLastUse() const { return lastUse_; }
  std::size_t GetQueuedCount() const { return queue_.size(); }
  // The read still on its way; given back if the cache goes first, so no
  // notification reaches a deleted cache.
  void SetPendingRequest(Resource::Resource* request) { pending_ = request; }

 protected:
  void Start(const PlayCommand& command);

  ISoundDriver* driver_;
  SecondsClock clock_;
  std::deque<PlayCommand> queue_;
  std::int32_t handle_ = 0;
  std::int64_t lastUse_ = 0;
  Resource::Resource* pending_ = nullptr;
};

// A bank read whole and loaded into the driver; its data stays locked in the
// request for as long as the bank is loaded. A bank the driver refuses is
// tried again up to kLoadRetries times, kRetryDelayMs apart, from the owner
// thread's update (RetryLoad): the thread never waits for the driver.
class SoundCacheSound : public SoundCache, public Resource::ResourceEvent {
 public:
  static constexpr std::int32_t kLoadRetries = 10;
  static constexpr std::uint64_t kRetryDelayMs = 1000;

  using SoundCache::SoundCache;
  ~SoundCacheSound() override;

  bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;
  // Owner thread: loads the refused bank again when its next try is due
  // (milliseconds of Platform::GetTickCount64); once loaded, the queued
  // commands play. After the last refused try the data is let go and the
  // cache stays without a bank.
  void RetryLoad();
  // A refused bank waits for another try.
  bool IsRetrying() const { return retriesLeft_ > 0; }

 private:
  // Loads the locked data as a bank; with a handle, plays the queued commands.
  bool LoadLocked();
  void Unlock();

  Resource::Resource* locked_ = nullptr;
  const std::uint8_t* bank_ = nullptr;  // the locked data
  std::int32_t retriesLeft_ = 0;
  std::uint64_t nextRetryMs_ = 0;
};

// A stream the driver pulls in pieces of 64 KiB. The driver's stream bank
// reads into the cache's stream buffer: the file's header first, then the
// ring the sound plays from, with the room its voice needs after it.
class SoundCacheStream : public SoundCache, public Resource::ResourceEvent, public IStreamReader {
 public:
  static constexpr std::uint32_t kHeaderSize = 4096;
  // Two segments of about 40 KiB (a second of music each) and the reserve
  // of a stereo Ogg Vorbis voice.
  static constexpr std::uint32_t kStreamBufferSize = 96 * 1024;
  static constexpr std::uint32_t kPieceSize = 65536;
  static constexpr std::uint32_t kStreamFlags = 0;
  static constexpr std::uint32_t kStreamKind = 2;

  SoundCacheStream(ISoundDriver* driver, SecondsClock clock, Resource::ResourceModuleInterface* requester,
                   const PlayCommand& command, std::int32_t fileId);
  ~SoundCacheStream() override;

  // Stream thread: copies from the last piece, or asks for a new piece and
  // answers 0 (the request itself is issued on the owner thread).
  std::uint64_t Read(void* buffer, std::uint64_t offset, std::uint64_t size) override;
  bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;
  // Owner thread: issues the piece request the stream thread asked for.
  void ServiceRequest();

  std::uint32_t GetPieceStart() const { return pieceStart_.load(); }

 private:
  static constexpr std::int64_t kNoRequest = -1;

  Resource::ResourceModuleInterface* requester_;
  std::int32_t fileId_;
  std::vector<std::uint8_t> header_;
  std::vector<std::uint8_t> data_;
  std::atomic<std::uint32_t> available_{0};
  std::atomic<std::uint32_t> pieceStart_{0};
  std::atomic<std::int64_t> wanted_{kNoRequest};
};

}  // namespace Component::Sound
