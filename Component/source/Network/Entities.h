#pragma once

// The addressable entities of a channel. Ids are 32-bit: the top three bits
// a class, the low 29 a serial. A primary entity holds a target entity for
// every primary entity of its manager (itself included); messages are built
// through a target entity and queued on the remote primary entity.

#include <cstdint>
#include <map>
#include <memory>

#include "Component/source/Network/NetBuffer.h"
#include "Component/source/Network/NetBufferQueue.h"

namespace Component::Network::IpcChannel {

template <typename Up, typename Down>
class ChannelManagerCoreTmpl;
template <typename Up, typename Down>
class PrimaryEntityTmpl_LF;

inline constexpr std::uint32_t kEntityClassShift = 29;
inline constexpr std::uint32_t kEntityClassMask = 0xE0000000u;
inline constexpr std::uint32_t kEntitySerialMask = 0x1FFFFFFFu;

class EntityBase {
 public:
  explicit EntityBase(std::uint32_t id) : id_(id) {}
  std::uint32_t GetId() const { return id_; }

 private:
  [[maybe_unused]] std::uint32_t reserved0_ = 0;
  std::uint32_t id_;
  [[maybe_unused]] std::uint32_t reserved1_ = 0;
};

template <typename Up, typename Down>
class IpcEntityTmpl : public EntityBase {
 public:
  using EntityBase::EntityBase;
  virtual ~IpcEntityTmpl() = default;
  IpcEntityTmpl(const IpcEntityTmpl&) = delete;
  IpcEntityTmpl& operator=(const IpcEntityTmpl&) = delete;
};

// The route from a local entity to a remote one.
template <typename Up, typename Down>
class TargetEntityTmpl : public IpcEntityTmpl<Up, Down> {
 public:
  using Manager = ChannelManagerCoreTmpl<Up, Down>;
  using Primary = PrimaryEntityTmpl_LF<Up, Down>;

  TargetEntityTmpl(Manager* owner, std::uint32_t localId, Primary* local, std::uint32_t remoteId,
                   Primary* remote)
      : IpcEntityTmpl<Up, Down>(0),
        owner_(owner),
        localId_(localId),
        local_(local),
        remoteId_(remoteId),
        remote_(remote) {}

  Manager* GetOwner() const { return owner_; }
  std::uint32_t GetLocalId() const;
  std::uint32_t GetRemoteId() const;
  Primary* GetLocal() const { return local_; }
  Primary* GetRemote() const { return remote_; }

 private:
  Manager* owner_;
  std::uint32_t localId_;
  Primary* local_;
  std::uint32_t remoteId_;
  Primary* remote_;
};

template <typename Up, typename Down>
class EntityContainerTmpl : public IpcEntityTmpl<Up, Down> {
 public:
  using Manager = ChannelManagerCoreTmpl<Up, Down>;
  using Target = TargetEntityTmpl<Up, Down>;

  EntityContainerTmpl(Manager* owner, std::uint32_t id) : IpcEntityTmpl<Up, Down>(id), owner_(owner) {}
  virtual void Lock() {}
  virtual void Unlock() {}

  Manager* GetOwner() const { return owner_; }
  Target* FindTarget(std::uint32_t remoteId) const {
    auto found = targets_.find(remoteId);
    return found == targets_.end() ? nullptr : found->second.get();
  }
  void AddTarget(std::uint32_t remoteId, std::unique_ptr<Target> target) {
    targets_[remoteId] = std::move(target);
  }
  void RemoveTarget(std::uint32_t remoteId) { targets_.erase(remoteId); }
  std::size_t TargetCount() const { return targets_.size(); }

 private:
  Manager* owner_;
  std::map<std::uint32_t, std::unique_ptr<Target>> targets_;
};

template <typename Up, typename Down>
class PrimaryEntityCoreTmpl : public EntityContainerTmpl<Up, Down> {
 public:
  using EntityContainerTmpl<Up, Down>::EntityContainerTmpl;
  // Called once the entity's channel is set up.
  virtual void OnChannelSetUp() {}
  virtual void OnHook2() {}
  virtual void OnHook3() {}
};

template <typename Up, typename Down>
class RecvCallbackInterface {
 public:
  virtual ~RecvCallbackInterface() = default;
  virtual void onRecv(int context, const PacketBufferTmpl<Down>& holder) = 0;
};

// Hook objects a primary entity may carry; the manager calls them on request.
template <typename Up, typename Down>
class EntityHookInterface {
 public:
  virtual ~EntityHookInterface() = default;
  virtual void OnEntity(PrimaryEntityTmpl_LF<Up, Down>& entity) = 0;
};

template <typename Up, typename Down>
class PrimaryEntityTmpl_LF : public PrimaryEntityCoreTmpl<Up, Down> {
 public:
  using Manager = ChannelManagerCoreTmpl<Up, Down>;
  using Queue = NetBufferQueueTmpl_LF<Up>;

  PrimaryEntityTmpl_LF(Manager* owner, std::uint32_t id, bool withQueue)
      : PrimaryEntityCoreTmpl<Up, Down>(owner, id), withQueue_(withQueue) {}

  // Null for an entity made without a queue.
  Queue* GetSendQueue() { return withQueue_ ? &queue_ : nullptr; }
  const Queue* GetSendQueue() const { return withQueue_ ? &queue_ : nullptr; }
  RecvCallbackInterface<Up, Down>* GetRecvCallback() const { return recvCallback_; }
  void SetRecvCallback(RecvCallbackInterface<Up, Down>* callback) { recvCallback_ = callback; }
  EntityHookInterface<Up, Down>* GetHookA() const { return hookA_; }
  EntityHookInterface<Up, Down>* GetHookB() const { return hookB_; }
  void SetHooks(EntityHookInterface<Up, Down>* a, EntityHookInterface<Up, Down>* b) {
    hookA_ = a;
    hookB_ = b;
  }

 private:
  // The queue lies inside the entity rather than in a block of its own:
  // every send reads the entity and then whether its queue is empty, and the
  // separate block cost a cache miss on each message. An entity made without
  // a queue keeps an unused empty one.
  bool withQueue_;
  Queue queue_;
  RecvCallbackInterface<Up, Down>* recvCallback_ = nullptr;
  EntityHookInterface<Up, Down>* hookA_ = nullptr;
  EntityHookInterface<Up, Down>* hookB_ = nullptr;
};

template <typename Up, typename Down>
std::uint32_t TargetEntityTmpl<Up, Down>::GetLocalId() const {
  return local_ != nullptr ? local_->GetId() : localId_;
}

template <typename Up, typename Down>
std::uint32_t TargetEntityTmpl<Up, Down>::GetRemoteId() const {
  return remote_ != nullptr ? remote_->GetId() : remoteId_;
}

template <typename Up, typename Down>
class PrimaryEntityFactoryClass {
 public:
  virtual ~PrimaryEntityFactoryClass() = default;
  virtual std::unique_ptr<PrimaryEntityTmpl_LF<Up, Down>> Create(ChannelManagerCoreTmpl<Up, Down>* owner,
                                                                 std::uint32_t id) = 0;
};

// Makes primary entities with a send queue.
template <typename Up, typename Down>
class PrimaryEntityFactoryClass_LF : public PrimaryEntityFactoryClass<Up, Down> {
 public:
  std::unique_ptr<PrimaryEntityTmpl_LF<Up, Down>> Create(ChannelManagerCoreTmpl<Up, Down>* owner,
                                                         std::uint32_t id) override {
    return std::make_unique<PrimaryEntityTmpl_LF<Up, Down>>(owner, id, true);
  }
};

template <typename Up, typename Down>
class TargetEntityFactoryClass {
 public:
  using Manager = ChannelManagerCoreTmpl<Up, Down>;
  using Primary = PrimaryEntityTmpl_LF<Up, Down>;
  using Target = TargetEntityTmpl<Up, Down>;

  virtual ~TargetEntityFactoryClass() = default;
  virtual std::unique_ptr<Target> CreateFrom(const Target& pattern, Primary* remote) {
    return std::make_unique<Target>(pattern.GetOwner(), pattern.GetLocalId(), pattern.GetLocal(),
                                    remote != nullptr ? remote->GetId() : 0, remote);
  }
  virtual std::unique_ptr<Target> CreateTarget(Manager* owner, Primary* local, Primary* remote) {
    return std::make_unique<Target>(owner, local != nullptr ? local->GetId() : 0, local,
                                    remote != nullptr ? remote->GetId() : 0, remote);
  }
  virtual std::unique_ptr<Target> CreateFrom(const Target& pattern, std::uint32_t remoteId, Primary* remote) {
    return std::make_unique<Target>(pattern.GetOwner(), pattern.GetLocalId(), pattern.GetLocal(), remoteId,
                                    remote);
  }
  virtual std::unique_ptr<Target> CreateTarget(Manager* owner, std::uint32_t localId, Primary* local,
                                               std::uint32_t remoteId, Primary* remote) {
    return std::make_unique<Target>(owner, localId, local, remoteId, remote);
  }
};

// Hands out and takes back ids; none exists in this program, the manager works without one.
class EntityIdAllocator {
 public:
  virtual ~EntityIdAllocator() = default;
  virtual std::uint32_t Allocate(std::uint32_t entityClass) = 0;
  virtual void Free(std::uint32_t id) = 0;
};

}  // namespace Component::Network::IpcChannel
