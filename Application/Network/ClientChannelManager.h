#pragma once

// What the chat and zone client managers share: one consumer connection, a
// small state machine, a gated send, the sign-in and the receive step. Proto
// gives the protocol's builder (Builder), dummy callback (DummyCallback),
// connection manager (Connections), sign-in length (kSignInLength) and
// whether it is the zone (kZone).

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Application/Network/ChannelProtocol.h"
#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConsumerConnection.h"

namespace Application::Network {

enum ClientState : std::uint32_t {
  kClientConstructed = 0,
  kClientChannelSetUp = 1,
  kClientSignInSent = 2,
  kClientSignedIn = 3,
  kClientTimedOut = 4,  // zone only
  kClientClosed = 5,    // zone only
};

inline constexpr std::uint16_t kSignInOpcode = 2;
inline constexpr std::uint32_t kSignInValue = 15467;

template <typename Up, typename Down, typename Proto>
class ClientChannelManagerTmpl
    : public Component::Network::IpcChannel::ChannelManagerOnSingleConnectionTmpl<Up, Down> {
 public:
  using Base = Component::Network::IpcChannel::ChannelManagerOnSingleConnectionTmpl<Up, Down>;
  using DownHolder = Component::Network::IpcChannel::PacketBufferTmpl<Down>;
  using Connections = typename Proto::Connections;

  explicit ClientChannelManagerTmpl(const Component::Network::IpcChannel::ConnectionParameters& parameters)
      : Base(nullptr, nullptr, 1), connections_(new Connections(this, parameters)) {
    this->SetConnectionManager(connections_);
    connections_->Connect();
  }
  ~ClientChannelManagerTmpl() override {
    this->SetConnectionManager(nullptr);
    delete connections_;
  }

  std::uint32_t onAcceptConnection() override {
    std::puts("onAcceptConnection!!");
    std::fflush(stdout);
    return 0;
  }
  // The client never grants connection ids.
  std::uint32_t onSetupConnection(const std::uint8_t* /*request*/) override {
    std::puts("onSetupConnection!!");
    std::fflush(stdout);
    return 0;
  }

  std::uint32_t GetState() const { return state_; }
  void SetSignInSwitch(bool on) { signInSwitch_ = on ? 1 : 0; }
  Connections* GetConnections() const { return connections_; }

  // Builds and commits a message from the record through the connection's
  // self-target; false when the state refuses it or nothing could be built.
  bool Send(const MessageRecord& record, std::uint32_t keyA = 0, std::uint32_t keyB = 0) {
    if (state_ == kClientConstructed || state_ > kClientSignedIn) return false;
    const bool signIn = record.opcode == kSignInOpcode;
    if (Proto::kZone && state_ != kClientSignedIn && !signIn) return false;
    auto* target = this->FindSelfTarget();
    if (target == nullptr || record.size < Component::Network::IpcChannel::kMessageHeaderSize) return false;
    // A message that no bundle can hold would stay at the head of the queue for ever.
    if (Component::Network::IpcChannel::MessageSegmentSize(record.size) +
            Component::Network::IpcChannel::kBundleHeaderSize >
        Component::Network::IpcChannel::kBundleBufferCapacity) {
      return false;
    }
    const bool keyed = Proto::kZone && state_ == kClientSignedIn;
    typename Proto::Builder builder(record.opcode, static_cast<std::uint16_t>(record.size), keyed ? keyA : 0,
                                    keyed ? keyB : 0);
    if (!this->Begin(*target, builder)) return false;
    const std::uint32_t payloadLength = record.size - Component::Network::IpcChannel::kMessageHeaderSize;
    if (record.payload != nullptr && payloadLength > 0) {
      std::memcpy(builder.GetHolder().Get()->GetBytes() + Component::Network::IpcChannel::kMessageHeaderSize,
                  record.payload, payloadLength);
    }
    this->Commit(*target, builder);
    if (signIn && state_ != kClientSignedIn) state_ = kClientSignInSent;
    return true;
  }

  // Once per main tick.
  bool Update() {
    if (connections_ != nullptr) {
      this->FlushAll();
      connections_->Update();
    }
    const bool channelReady = this->FindSelfTarget() != nullptr;
    if (Proto::kZone && !channelReady && connections_ != nullptr) {
      const std::uint32_t connectionState = connections_->GetState();
      if (connectionState == Component::Network::IpcChannel::kZoneStateClosed) state_ = kClientClosed;
      if (connectionState == Component::Network::IpcChannel::kZoneStateTimedOut) state_ = kClientTimedOut;
    }
    if (state_ == kClientConstructed && channelReady) state_ = kClientChannelSetUp;
    if (state_ == kClientChannelSetUp && signInSwitch_ != 0) SignIn();
    return true;
  }

  // Builds the sign-in message; answers whether the state is now 2.
  bool SignIn() {
    if (state_ != kClientChannelSetUp) return false;
    auto* target = this->FindSelfTarget();
    if (target == nullptr) return false;
    typename Proto::Builder builder(kSignInOpcode, Proto::kSignInLength, 0, 0);
    if (!this->Begin(*target, builder)) return false;
    std::uint8_t* payload = builder.getPayload2();
    Component::Network::IpcChannel::StoreWire<std::uint32_t>(payload, kSignInValue);
    Component::Network::IpcChannel::StoreWire<std::uint32_t>(payload + 4, 0);
    this->Commit(*target, builder);
    std::printf("Send Packet : %p\n", static_cast<void*>(payload));
    std::fflush(stdout);
    state_ = kClientSignInSent;
    return state_ == kClientSignInSent;
  }

  // The next received message into the holder (the caller releases it).
  bool Receive(DownHolder& holder) {
    if (!this->NextReceived(holder)) return false;
    typename Proto::DummyCallback callback;
    callback.onRecv(0, holder);
    const auto* buffer = holder.Get();
    if (Component::Network::IpcChannel::MessageOpcode(buffer->GetBytes(), buffer->GetLength()) ==
        kSignInOpcode) {
      state_ = kClientSignedIn;
    }
    return true;
  }

 protected:
  void SetState(std::uint32_t state) { state_ = state; }

 private:
  Connections* connections_;
  std::uint32_t state_ = kClientConstructed;
  std::uint8_t signInSwitch_ = 0;
};

}  // namespace Application::Network
