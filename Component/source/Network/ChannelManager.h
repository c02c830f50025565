#pragma once

// The channel manager chain of one protocol (Up = client to server, Down =
// server to client): the entity registry with its id allocation, the send
// path from a committed message to the connection and the receive pumps
// from a parsed message to an entity's receive callback.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Component/source/Network/ConnectionManager.h"
#include "Component/source/Network/Entities.h"
#include "Component/source/Network/NetBuffer.h"
#include "Component/source/Network/PacketBuilder.h"

namespace Component::Network::IpcChannel {

// Ids of class 1 below this serial may be reused after removal.
inline constexpr std::uint32_t kRecyclableSerialLimit = 0x80000u;
inline constexpr std::uint32_t kRecycledClass = 0x20000000u;

class ChannelManagerBase {
 public:
  ChannelManagerBase() = default;
  virtual ~ChannelManagerBase() = default;
  ChannelManagerBase(const ChannelManagerBase&) = delete;
  ChannelManagerBase& operator=(const ChannelManagerBase&) = delete;

 protected:
  std::uint32_t NextSerial() { return ++serial_ & kEntitySerialMask; }

 private:
  std::uint32_t serial_ = 0;
};

template <typename Up, typename Down>
class ChannelManagerCoreTmpl : public ChannelManagerBase {
 public:
  using Primary = PrimaryEntityTmpl_LF<Up, Down>;
  using Target = TargetEntityTmpl<Up, Down>;
  using UpBuffer = NetBufferTmpl<Up>;
  using DownBuffer = NetBufferTmpl<Down>;
  using DownHolder = PacketBufferTmpl<Down>;
  using Connections = ConnectionManagerTmpl<Up, Down>;

  ChannelManagerCoreTmpl(std::unique_ptr<PrimaryEntityFactoryClass<Up, Down>> primaryFactory,
                         std::unique_ptr<TargetEntityFactoryClass<Up, Down>> targetFactory,
                         std::uint32_t mode)
      : mode_(mode), primaryFactory_(std::move(primaryFactory)), targetFactory_(std::move(targetFactory)) {
    if (!primaryFactory_) primaryFactory_ = std::make_unique<PrimaryEntityFactoryClass_LF<Up, Down>>();
    if (!targetFactory_) targetFactory_ = std::make_unique<TargetEntityFactoryClass<Up, Down>>();
    localEntity_ = primaryFactory_->Create(this, 0);
  }

  ~ChannelManagerCoreTmpl() override { Teardown(); }

  // 1 in every client; not read by the framework.
  std::uint32_t GetMode() const { return mode_; }

  virtual std::uint32_t onAcceptConnection() { return 0; }
  // The connection id to grant for a connect request (its 56 bytes); 0 refuses.
  virtual std::uint32_t onSetupConnection(const std::uint8_t* /*request*/) { return 0; }
  virtual void onInitConnection(std::uint32_t /*connectionId*/) {}
  virtual void onConnectionGranted(std::uint32_t /*id*/) {}
  virtual void onConnectionLost(std::uint32_t /*key*/) {}
  virtual void onConnectionClosed() {}

  // Dispatches one received message; false when none was there.
  virtual bool ProcessOne() {
    DownHolder holder;
    if (!NextReceived(holder)) return false;
    DispatchAndRelease(holder);
    return true;
  }
  // Dispatches messages while some connection still holds a backlog.
  virtual std::uint32_t ProcessBacklog() {
    if (!pending_.empty()) return ProcessPendingOne();
    if (connections_ == nullptr) return 0;
    std::uint32_t dispatched = 0;
    std::uint32_t start = connections_->FirstKey();
    for (std::uint32_t pass = 0; pass < kMaxPumpSteps; ++pass) {
      DownHolder holder;
      std::uint32_t backlogKey = 0;
      connections_->RemoveOneDead();
      const bool backlog = connections_->ParsePassFrom(start, holder, &backlogKey);
      if (holder.Get() != nullptr) {
        DispatchAndRelease(holder);
        ++dispatched;
      }
      if (!backlog || backlogKey == 0) break;
      start = backlogKey;
    }
    return dispatched;
  }
  // Dispatches messages until a parse yields no message.
  virtual std::uint32_t ProcessMessages() {
    if (!pending_.empty()) return ProcessPendingOne();
    std::uint32_t dispatched = 0;
    for (std::uint32_t step = 0; step < kMaxPumpSteps && connections_ != nullptr; ++step) {
      DownHolder holder;
      connections_->ParsePass(holder);
      if (holder.Get() == nullptr) break;
      DispatchAndRelease(holder);
      ++dispatched;
    }
    return dispatched;
  }
  // Dispatches everything received; control segments are handled in between.
  virtual std::uint32_t ProcessAll() {
    if (!pending_.empty()) return ProcessPendingOne();
    std::uint32_t dispatched = 0;
    for (std::uint32_t step = 0; step < kMaxPumpSteps && connections_ != nullptr; ++step) {
      DownHolder holder;
      if (!connections_->ParsePass(holder)) break;
      if (holder.Get() != nullptr) {
        DispatchAndRelease(holder);
        ++dispatched;
      }
    }
    return dispatched;
  }

  virtual NetBufferFactoryTmpl<Up>& GetUpPool() = 0;
  virtual NetBufferFactoryTmpl<Down>& GetDownPool() = 0;
  virtual void Lock() {}
  virtual void Unlock() {}
  virtual void onNewChannel(Primary& /*entity*/) {}
  virtual void onNewChannelDone(Primary& /*entity*/) {}
  virtual bool CallEntityHookA(Primary& entity) {
    if (auto* hook = entity.GetHookA()) hook->OnEntity(entity);
    return true;
  }
  virtual bool CallEntityHookB(Primary& entity) {
    if (auto* hook = entity.GetHookB()) hook->OnEntity(entity);
    return true;
  }

  void SetIdAllocator(EntityIdAllocator* allocator) { allocator_ = allocator; }
  Connections* GetConnectionManager() const { return connections_; }
  Primary* GetLocalEntity() const { return localEntity_.get(); }

  Primary* FindEntity(std::uint32_t id) const {
    auto found = entities_.find(id);
    return found == entities_.end() ? nullptr : found->second.get();
  }
  // The entity's route to a registered primary entity (itself included).
  // Routes are made on first use: every primary entity has one to every
  // other, and making them all when an entity is created would cost the
  // square of the entity count.
  Target* FindTarget(Primary* entity, std::uint32_t remoteId) {
    if (entity == nullptr) return nullptr;
    entity->Lock();
    Target* target = entity->FindTarget(remoteId);
    if (target == nullptr) {
      Primary* remote = remoteId == entity->GetId() ? entity : FindEntity(remoteId);
      if (remote != nullptr && FindEntity(entity->GetId()) == entity) {
        auto created = targetFactory_->CreateTarget(this, entity, remote);
        target = created.get();
        entity->AddTarget(remoteId, std::move(created));
      }
    }
    entity->Unlock();
    return target;
  }
  std::size_t EntityCount() const { return entities_.size(); }
  const std::map<std::uint32_t, std::unique_ptr<Primary>>& Entities() const { return entities_; }

  std::uint32_t CreatePrimaryEntity(std::uint32_t id) {
    Lock();
    const std::uint32_t entityClass = id & kEntityClassMask;
    if (allocator_ != nullptr) {
      if ((id & kEntitySerialMask) == 0) id = allocator_->Allocate(entityClass >> kEntityClassShift);
    } else if ((id & kEntitySerialMask) == 0) {
      if (entityClass == 0x40000000u) {
        id = NextSerial() | 0x40000000u;
      } else if (entityClass == kRecycledClass) {
        if (!recycled_.empty()) {
          id = recycled_.back();
          recycled_.pop_back();
        } else {
          id = NextSerial() | kRecycledClass;
        }
      } else {
        id = NextSerial() | 0xE0000000u;
      }
    }
    if (entities_.count(id) != 0) {
      Unlock();
      return id;
    }
    entities_.emplace(id, primaryFactory_->Create(this, id));
    Unlock();
    return id;
  }

  void RemovePrimaryEntity(std::uint32_t id, bool recycle) {
    Lock();
    auto found = entities_.find(id);
    if (found != entities_.end()) {
      std::unique_ptr<Primary> entity = std::move(found->second);
      entities_.erase(found);
      // No entity keeps a route to the removed one.
      for (auto& [otherId, other] : entities_) other->RemoveTarget(id);
      entity.reset();
      if (recycle) {
        if (allocator_ != nullptr) {
          allocator_->Free(id);
        } else if ((id & kEntityClassMask) == kRecycledClass &&
                   (id & kEntitySerialMask) < kRecyclableSerialLimit) {
          recycled_.push_back(id);
        }
      }
    }
    Unlock();
  }

  // Begin: a buffer of the builder's size from the Up pool, addressed from
  // the target's local side to its remote side, zeroed, header written.
  bool Begin(Target& target, PacketDataBuilder<Up>& builder) {
    const PacketInfo& info = builder.GetPacketInfo();
    if (info.size < kMessageHeaderSize) return false;
    UpBuffer* buffer = GetUpPool().Allocate(info.size, 0);
    if (buffer == nullptr) return false;
    buffer->sourceId = target.GetLocalId();
    buffer->targetId = target.GetRemoteId();
    buffer->SetLength(info.size);
    std::fill_n(buffer->GetBytes(), info.size, std::uint8_t{0});
    builder.WriteHeader(buffer->GetBytes());
    builder.GetHolder().Set(buffer);
    return true;
  }

  // Commit: keys copied, byte order converted, handed to the remote entity's
  // send path. lengthAdjust is 0 for every caller of this program.
  bool Commit(Target& target, PacketDataBuilder<Up>& builder, std::int32_t lengthAdjust = 0) {
    UpBuffer* buffer = builder.GetHolder().Take();
    if (buffer == nullptr) return false;
    if (lengthAdjust != 0) {
      const std::int64_t length = std::int64_t{buffer->GetLength()} + lengthAdjust;
      buffer->SetLength(length < 0 || length > Up::kDefaultCapacity ? 0 : static_cast<std::uint32_t>(length));
    }
    const PacketInfo& info = builder.GetPacketInfo();
    buffer->keyA = info.keyA;
    buffer->keyB = info.keyB;
    builder.ConvertByteOrder(buffer->GetBytes(), buffer->GetLength());
    Flush(target.GetRemote(), buffer);
    return true;
  }

  // Queues the buffer (when given) on the entity and sends from the front of
  // its queue while the connection takes them. An entity without a send
  // queue releases the buffer unsent.
  void Flush(Primary* entity, UpBuffer* buffer) {
    if (entity == nullptr) {
      if (buffer != nullptr) buffer->GetPool()->Release(buffer);
      return;
    }
    auto* queue = entity->GetSendQueue();
    if (queue == nullptr) {
      if (buffer != nullptr) buffer->GetPool()->Release(buffer);
      return;
    }
    queue->Lock();
    // Nothing waits: the buffer goes straight to the connection when it takes it.
    if (buffer != nullptr && queue->IsEmpty() && connections_ != nullptr &&
        connections_->SendMessage(entity->GetId(), *buffer, false)) {
      buffer->GetPool()->Release(buffer);
      queue->Unlock();
      return;
    }
    if (buffer != nullptr) queue->Push(buffer);
    for (UpBuffer* front = queue->PopFront(); front != nullptr; front = queue->PopFront()) {
      if (connections_ == nullptr || !connections_->SendMessage(entity->GetId(), *front, false)) {
        queue->PushFront(front);
        break;
      }
      front->GetPool()->Release(front);
    }
    // An entity with buffers left waits in the list FlushAll walks.
    if (!queue->IsEmpty()) waiting_.insert(entity->GetId());
    queue->Unlock();
  }

  // Flushes every primary entity whose queue is not empty (an entity
  // without a queue has nothing to flush).
  void FlushAll() {
    if (waiting_.empty()) return;
    std::set<std::uint32_t> waiting;
    waiting.swap(waiting_);
    for (std::uint32_t id : waiting) {
      if (Primary* entity = FindEntity(id)) Flush(entity, nullptr);
    }
  }

  // Delivers a received message to its entity's receive callback.
  void Dispatch(const DownHolder& holder) {
    const DownBuffer* buffer = holder.Get();
    if (buffer == nullptr || buffer->sourceId == 0 || buffer->targetId == 0) return;
    Primary* entity = FindEntity(buffer->targetId);
    if (entity == nullptr) return;
    if (RecvCallbackInterface<Up, Down>* callback = entity->GetRecvCallback()) callback->onRecv(0, holder);
  }

  // The next received message into the holder: the pending list first,
  // then the connections.
  bool NextReceived(DownHolder& holder) {
    if (!pending_.empty()) {
      holder.Set(pending_.front());
      pending_.pop_front();
      return true;
    }
    if (connections_ == nullptr) return false;
    connections_->ParsePass(holder);
    return holder.Get() != nullptr;
  }

  void AddPending(DownBuffer* buffer) { pending_.push_back(buffer); }

 protected:
  // Bounds every pump loop; a pass stops far earlier in practice.
  static constexpr std::uint32_t kMaxPumpSteps = 1u << 20;

  void SetConnectionManager(Connections* connections) { connections_ = connections; }

  // Removes every entity (recycling) and releases the pending buffers. The
  // level that owns the pools runs it before they go: queued and pending
  // buffers go back to them.
  void Teardown() {
    // Every entity goes, so no route needs taking out one by one.
    std::vector<std::uint32_t> ids;
    for (auto& [id, entity] : entities_) ids.push_back(id);
    entities_.clear();
    if (allocator_ != nullptr) {
      for (std::uint32_t id : ids) allocator_->Free(id);
    }
    localEntity_.reset();
    for (DownBuffer* buffer : pending_) buffer->GetPool()->Release(buffer);
    pending_.clear();
  }

  void DispatchAndRelease(DownHolder& holder) {
    Dispatch(holder);
    holder.Release();
  }

 private:
  std::uint32_t ProcessPendingOne() {
    const auto waiting = static_cast<std::uint32_t>(pending_.size());
    DownHolder holder;
    NextReceived(holder);
    DispatchAndRelease(holder);
    return waiting;
  }

  Connections* connections_ = nullptr;
  std::vector<std::uint32_t> recycled_;
  std::map<std::uint32_t, std::unique_ptr<Primary>> entities_;
  std::unique_ptr<Primary> localEntity_;
  std::uint32_t mode_;
  std::unique_ptr<PrimaryEntityFactoryClass<Up, Down>> primaryFactory_;
  std::unique_ptr<TargetEntityFactoryClass<Up, Down>> targetFactory_;
  std::deque<DownBuffer*> pending_;
  EntityIdAllocator* allocator_ = nullptr;
  // Ids of the entities whose queue kept buffers, in id order.
  std::set<std::uint32_t> waiting_;
};

// The managers' level with the two pools; used from one thread only.
template <typename Up, typename Down>
class ChannelManagerTmpl_LF : public ChannelManagerCoreTmpl<Up, Down> {
 public:
  using ChannelManagerCoreTmpl<Up, Down>::ChannelManagerCoreTmpl;
  ~ChannelManagerTmpl_LF() override { this->Teardown(); }

  NetBufferFactoryTmpl<Up>& GetUpPool() override { return upPool_; }
  NetBufferFactoryTmpl<Down>& GetDownPool() override { return downPool_; }

 private:
  NetBufferFactoryTmpl_LF<Up> upPool_;
  NetBufferFactoryTmpl_LF<Down> downPool_;
};

// A manager of one connection, whose id the server grants.
template <typename Up, typename Down>
class ChannelManagerOnSingleConnectionTmpl : public ChannelManagerTmpl_LF<Up, Down> {
 public:
  using Base = ChannelManagerTmpl_LF<Up, Down>;
  using typename Base::Primary;
  using typename Base::Target;

  using Base::Base;

  // Stores the first granted id and sets the channel up: its primary entity
  // with its self-target, then the set-up reports.
  void onInitConnection(std::uint32_t connectionId) override {
    if (connectionId_ != 0) return;
    connectionId_ = connectionId;
    std::puts("ChannelManagerOnMultipleConnectionsTmpl::onInitConnection");
    std::fflush(stdout);
    this->CreatePrimaryEntity(connectionId);
    if (Primary* entity = this->FindEntity(connectionId)) {
      this->onNewChannel(*entity);
      entity->OnChannelSetUp();
      this->onNewChannelDone(*entity);
    }
  }

  std::uint32_t GetConnectionId() const { return connectionId_; }
  // The connection's primary entity and its self-target, when both exist.
  Target* FindSelfTarget() {
    if (connectionId_ == 0) return nullptr;
    return this->FindTarget(this->FindEntity(connectionId_), connectionId_);
  }

 protected:
  void SetConnectionId(std::uint32_t id) { connectionId_ = id; }

 private:
  std::uint32_t connectionId_ = 0;
};

}  // namespace Component::Network::IpcChannel
