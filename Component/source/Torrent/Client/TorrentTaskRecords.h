#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "Component/source/Torrent/HostPort.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// What a task is told when it is added.
struct TorrentTaskConfig {
  Yorb::Misc::Utf8String torrentPath;
  Yorb::Misc::Utf8String targetDirectory;
  // 0: 32.
  std::uint32_t maxPeers = 0;
  // 0: 4.
  std::uint32_t maxUnchoked = 0;
  // Seconds without an established connection before the task reports
  // 20049; 0: never.
  std::uint64_t idleLimit = 0;
  // Peers tried first; null: none.
  const std::list<PreferredPeer>* initialPeers = nullptr;
  // TorrentTaskBase::kFlag... bits.
  std::uint32_t flags = 0;
};

enum class TorrentTaskStatus : std::uint32_t {
  Created = 0,
  Starting = 1,
  StartCancelRequested = 2,
  Started = 3,
  Stopping = 4,
  Stopped = 5,
  Unused = 6,
  Removed = 7,
};

enum class TaskPriority : std::uint32_t { Low = 0, Middle = 1, High = 2 };

// What a task is, with its milestones (seconds since 1970, 0 = never).
struct TaskInfo {
  Yorb::Misc::Utf8String torrentPath;
  Yorb::Misc::Utf8String targetDirectory;
  std::string infoHash;
  Yorb::Misc::Utf8String announceUrl;
  std::uint64_t totalLength = 0;
  std::uint32_t pieceCount = 0;
  std::uint32_t maxPeers = 0;
  std::uint32_t maxUnchoked = 0;
  std::uint64_t startRequestedTime = 0;
  std::uint64_t stoppedTime = 0;
  std::uint64_t startedTime = 0;
  std::uint64_t completedTime = 0;
  float progressAtStart = 0.0f;
  float progressAtStop = 0.0f;
};

// How a task is doing now.
struct TaskStatusInfo {
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};

  TorrentTaskStatus status = TorrentTaskStatus::Created;
  TaskPriority priority = TaskPriority::Middle;
  float progress = 0.0f;
  std::uint32_t piecesPresent = 0;
  std::uint64_t downloaded = 0;
  std::uint64_t uploaded = 0;
  std::uint64_t bytesMissing = kUnknown;
  bool complete = false;
  std::uint32_t peers = 0;
  std::uint32_t outgoingPeers = 0;
  std::uint32_t incomingPeers = 0;
  std::uint32_t unchokedPeers = 0;
  std::uint32_t sources = 0;
  std::uint32_t seeds = 0;
  std::uint64_t downloadRate = 0;
  std::uint64_t uploadRate = 0;
  std::uint32_t availability = 0;
  std::uint64_t secondsLeft = kUnknown;
  std::uint64_t blockCacheSize = 0;
  bool unchokeSlotsFull = false;
  bool downloadLimitReached = false;
  bool uploadLimitReached = false;
};

}  // namespace Component::Torrent
