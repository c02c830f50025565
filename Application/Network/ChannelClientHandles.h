#pragma once

// The network module's hold on one zone or chat channel: its connection
// parameters and, once opened, its channel manager. Every operation forwards
// to the manager and does nothing (false, 0, null) while there is none.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Network/ChatClient.h"
#include "Application/Network/ZoneClient.h"

namespace Application::Network {

// The 40-byte statistics record of a channel: ten 32-bit counters.
using ChannelStatistics = std::array<std::uint32_t, 10>;

template <class Manager>
class ChannelClientHandle {
 public:
  using DownHolder = typename Manager::DownHolder;

  explicit ChannelClientHandle(const Component::Network::IpcChannel::ConnectionParameters& parameters)
      : parameters_(parameters) {}
  ~ChannelClientHandle() { Close(); }
  ChannelClientHandle(const ChannelClientHandle&) = delete;
  ChannelClientHandle& operator=(const ChannelClientHandle&) = delete;

  bool Open() {
    manager_ = std::make_unique<Manager>(parameters_);
    return true;
  }
  void Close() { manager_.reset(); }
  void Update() {
    if (manager_ != nullptr) manager_->Update();
  }
  // The next received message (the caller releases it); counts its bytes.
  bool Pop(DownHolder& holder) {
    if (manager_ == nullptr || !manager_->Receive(holder)) return false;
    receivedBytes_ += holder.Get()->GetLength();
    ++receivedMessages_;
    return true;
  }
  bool Send(const MessageRecord& record, std::uint32_t keyA = 0, std::uint32_t keyB = 0) {
    if (manager_ == nullptr || !manager_->Send(record, keyA, keyB)) return false;
    sentBytes_ += record.size;
    ++sentMessages_;
    return true;
  }
  std::uint32_t GetState() const { return manager_ == nullptr ? 0 : manager_->GetState(); }
  std::uint32_t GetPrimaryEntityId() const { return manager_ == nullptr ? 0 : manager_->GetConnectionId(); }
  // The channel is set up (its primary entity exists); read from the state
  // the manager's update keeps on this thread.
  bool HasPrimaryEntity() const {
    const std::uint32_t state = GetState();
    return state >= kClientChannelSetUp && state <= kClientSignedIn;
  }
  std::uint64_t GetReceivedBytes() const { return receivedBytes_; }
  std::uint64_t GetSentBytes() const { return sentBytes_; }
  void ResetCounters() {
    receivedBytes_ = 0;
    sentBytes_ = 0;
  }
  // Counted here on the main thread: the connection's own counters belong
  // to its socket thread.
  ChannelStatistics GetStatistics() const {
    return {sentMessages_,
            receivedMessages_,
            static_cast<std::uint32_t>(sentBytes_),
            static_cast<std::uint32_t>(receivedBytes_),
            GetState(),
            GetPrimaryEntityId(),
            0,
            0,
            0,
            0};
  }
  Manager* GetManager() const { return manager_.get(); }
  const Component::Network::IpcChannel::ConnectionParameters& GetParameters() const { return parameters_; }

 private:
  Component::Network::IpcChannel::ConnectionParameters parameters_;
  std::unique_ptr<Manager> manager_;
  std::uint64_t receivedBytes_ = 0;
  std::uint64_t sentBytes_ = 0;
  std::uint32_t receivedMessages_ = 0;
  std::uint32_t sentMessages_ = 0;
};

using ZoneClientHandle = ChannelClientHandle<ZoneClient::TalmereChannelManager>;
using ChatClientHandle = ChannelClientHandle<ChatClient::TalmereChannelManager>;

}  // namespace Application::Network
