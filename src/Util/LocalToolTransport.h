#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "src/Util/IToolTransport.h"

namespace YORB::Ulka::Util {

// A tool transport over a Unix-domain socket of this machine, for running
// an editing tool against the program during development. It is off unless
// the environment names it. The socket lies in the user's runtime
// directory, is readable and writable by the user alone, and a peer is
// served only when the system reports it runs as the same user. One peer at
// a time.
//
// Wire records, little-endian: message id (u32), channel (u32), length
// (u32), then the bytes. A record longer than kMaxRecordLength ends the
// connection. The socket's thread reads into blocks of kBlockSize bytes
// (a record that does not fit one gets a block of its own) and queues the
// whole records found there, each pointing into its block (at most
// kMaxQueuedBytes, then it stops reading until the queue drains); Pump
// hands them to the receive functions with the sender kLocalToolSender and
// the block, which returns to the transport's free list once every record
// in it has been let go.
class LocalToolTransport final : public IToolTransport {
 public:
  static constexpr const char* kEnvironmentVariable = "CORVANE_TOOL_LINK";
  static constexpr std::uint32_t kLocalToolSender = 0x4000;
  static constexpr std::uint32_t kRecordHeaderSize = 12;
  static constexpr std::uint32_t kMaxRecordLength = 16u << 20;
  static constexpr std::size_t kMaxQueuedBytes = 64u << 20;
  static constexpr std::size_t kMaxNameLength = 64;
  static constexpr int kPollMilliseconds = 50;
  static constexpr int kSendTimeoutSeconds = 1;
  // Large reads for bulk transfers; a block goes back to the free list
  // when its last record is let go (kKeptBlocks of them are kept), so
  // steady traffic allocates nothing.
  static constexpr std::size_t kBlockSize = 1u << 20;
  static constexpr std::size_t kKeptBlocks = 4;
  // Less room than this left in a block: the next read goes to a new one
  // (with the unfinished record's bytes moved over), not into the rest.
  static constexpr std::size_t kMinReadRoom = 64 * 1024;
  static constexpr int kReadsPerWake = 64;
  // Records from this length on are offered to their message id's place
  // function, if one is registered; a read through a placement run covers
  // at most kMaxPlacedPerRead records.
  static constexpr std::uint32_t kMinPlacedLength = 4096;
  static constexpr std::uint32_t kMaxPlacedPerRead = 64;
  // A caller waiting for records is woken when the socket has nothing more
  // to read, or once this much has been queued since its last wake.
  static constexpr std::size_t kWakeBytes = 1u << 20;

  // The transport the environment names ($CORVANE_TOOL_LINK: a name of
  // letters, digits, '-' and '_'), in $XDG_RUNTIME_DIR when that is a
  // directory of this user closed to others; null when unset or refused.
  static std::unique_ptr<LocalToolTransport> CreateFromEnvironment();
  // The socket path for a name in a directory; empty when the name is not
  // a plain name.
  static std::string SocketPath(const std::string& directory, const std::string& name);

  LocalToolTransport() = default;
  ~LocalToolTransport() override;
  LocalToolTransport(const LocalToolTransport&) = delete;
  LocalToolTransport& operator=(const LocalToolTransport&) = delete;

  // Listens at the path (a stale socket of this user there is replaced;
  // anything else there is left and the open fails) and starts the thread.
  bool Open(const std::string& path);
  void Close();
  const std::string& GetPath() const { return path_; }

  bool RegisterReceiveFunction(std::uint32_t messageId, ToolReceiveFunction function, void* context) override;
  // Place functions run on the socket's thread, one call at a time.
  bool RegisterPlaceFunction(std::uint32_t messageId, ToolPlaceFunction function, void* context) override;
  bool IsUp() const override { return listening_.load(); }
  // A peer is connected, or frames of one that left still wait for the
  // pump (its connection ends once they are handed on).
  bool IsConnected() const override { return peer_.load() >= 0 || queuedRecords_.load() > 0; }
  bool Send(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t length) override;
  std::uint32_t Pump() override;
  bool PumpAtMost(std::uint32_t maxRecords) override;
  // Waits until records wait for the pump or the time has passed; answers
  // whether records wait. For a caller with nothing else to do between two
  // pumps (a loop driven by the tool alone, the benchmarks), which would
  // otherwise spin beside the reading thread.
  bool WaitForRecords(std::chrono::milliseconds timeout);

  // Peers refused (another user) and connections ended for a bad record.
  std::uint32_t GetRefusedPeers() const { return refusedPeers_.load(); }
  std::uint32_t GetBrokenRecords() const { return brokenRecords_.load(); }
  // Receive blocks made so far (a reused block is not counted again).
  std::size_t GetBlocksMade() const { return pool_ != nullptr ? pool_->GetBlocksMade() : 0; }

 private:
  struct Record {
    std::uint32_t messageId = 0;
    std::uint32_t channel = 0;
    std::uint32_t length = 0;
    const std::uint8_t* bytes = nullptr;  // inside block; null when empty
    ToolBlockRef block;
    // A placed record: `length` counts its head alone.
    ToolPlacementRef run;
    const std::uint8_t* placed = nullptr;
    std::uint32_t placedLength = 0;
    std::uint32_t placedIndex = 0;
  };
  struct PlaceRegistration {
    std::uint32_t messageId = 0;
    ToolPlaceFunction function = nullptr;
    void* context = nullptr;
  };
  // The placement run being read: every record of it has the header and
  // head of `expected` (its counter aside). Record `next` is being received:
  // `inHead` bytes of its header and head at `headAt` in the current block
  // (the heads of a run lie one after another there), `done` bytes of its
  // payload in its place.
  struct Placing {
    ToolPlacementRef run;
    std::vector<std::uint8_t> expected;
    std::uint32_t headLength = 0;
    std::uint32_t payloadLength = 0;
    std::uint32_t counterAt = 0;
    std::uint16_t counterStart = 0;
    std::uint32_t count = 0;
    std::uint8_t* to = nullptr;
    std::size_t stride = 0;
    std::uint32_t next = 0;
    std::uint32_t inHead = 0;
    std::uint32_t done = 0;
    std::size_t headAt = 0;
  };
  struct Registration {
    std::uint32_t messageId = 0;
    ToolReceiveFunction function = nullptr;
    void* context = nullptr;
  };

  // Hands at most maxRecords on; `more` tells whether records still wait.
  std::uint32_t HandOn(std::size_t maxRecords, bool& more);
  void Run();
  void AcceptPeer();
  // Reads what the peer sent; false when the connection ended. Then wakes
  // a caller of WaitForRecords owed a wake.
  bool ReadPeer();
  bool ReadAvailable();
  void WakeWaiter();
  // A block with room for the next read: the current one, or a new one
  // holding the unfinished record's bytes; false when memory ran out.
  bool MakeRoom();
  // Queues the whole records read so far; false on a record too long.
  bool TakeRecords();
  void ResetReading();
  // After a read: offers the unfinished record to its place function and
  // starts a run when one is offered.
  void StartPlacing();
  // One read through the run: 1 read, 0 nothing to read, -1 the connection
  // ended or broke.
  int ReadPlaced(int fd);
  // Whether the header and head at `at` are those of the run's record k.
  bool HeadMatches(const std::uint8_t* at, std::uint32_t k) const;
  // Queues record `next` of the run (whole) and moves to the next one.
  void QueuePlaced();
  // Ends the run: the records from `next` on are not placed.
  void EndRun();
  // Record `next` broke the pattern: its header and head and the `after`
  // bytes read past them (into the run's places and heads) go back into a
  // block in their order, to be read as usual. False without memory.
  bool Unplace(std::size_t after);
  // Queues the batch of records; wakes a waiting caller.
  void QueueBatch(std::size_t bytes);
  void DropPeer();
  bool QueueFull();

  std::string path_;
  int listenFd_ = -1;
  int wakeFd_[2] = {-1, -1};
  std::atomic<int> peer_{-1};
  std::atomic<bool> listening_{false};
  std::atomic<bool> stop_{false};
  std::atomic<std::uint32_t> refusedPeers_{0};
  std::atomic<std::uint32_t> brokenRecords_{0};
  std::thread thread_;

  // The reading thread's block: bytes [0, filled_) received, [0, parsed_)
  // taken as records; the rest begins the next record.
  ToolBlockPool* pool_ = ToolBlockPool::Create(kBlockSize, kKeptBlocks);
  ToolBlockRef current_;
  std::size_t filled_ = 0;
  std::size_t parsed_ = 0;
  std::vector<Record> batch_;
  bool placingActive_ = false;
  bool wakeOwed_ = false;  // records came for a waiting caller since the last wake
  std::size_t unwokenBytes_ = 0;
  Placing placing_;
  std::mutex placeMutex_;  // guards places_ and every call of a place function
  std::vector<PlaceRegistration> places_;

  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  int queueWaiters_ = 0;  // under queueMutex_
  std::vector<Record> queue_;
  std::size_t queuedBytes_ = 0;
  std::atomic<std::size_t> queuedRecords_{0};
  // The pump's records and registrations (kept to reuse their room).
  std::vector<Record> pumping_;
  std::vector<Registration> pumpRegistrations_;

  std::mutex sendMutex_;
  std::mutex registrationMutex_;
  std::vector<Registration> registrations_;
};

}  // namespace YORB::Ulka::Util
