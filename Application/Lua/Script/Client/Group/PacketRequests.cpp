#include "Application/Lua/Script/Client/Group/PacketRequests.h"

#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"

namespace Application::Lua::Script::Client::Group {

void EntryBuilder::OnActorDeleted(GroupManagerInterface& manager, IndividualIndex index) {
  if (entry_) entry_->OnActorGone(manager, index, GetGroupId(), true);
}

void EntryBuilder::OnActorRemoved(GroupManagerInterface& manager, IndividualIndex index) {
  if (entry_) entry_->OnActorGone(manager, index, GetGroupId(), true);
}

bool EntryBuilder::IsReady(GroupManagerInterface& manager) {
  return entry_ && entry_->IsReady(manager);
}

bool EntryBuilder::ContainsMember(IndividualIndex index) const {
  return entry_ && entry_->ContainsMember(index);
}

bool EntryBuilder::HasPresentMember() const {
  return entry_ && entry_->HasPresentMember();
}

void EntryBuilder::AddMember(GroupManagerInterface& manager, IndividualIndex index, const MemberName& name,
                             std::uint32_t value, std::uint8_t online) {
  if (entry_) entry_->AddMember(manager, index, name, value, online);
}

bool OnlineStatusUpdater::Apply(GroupManagerInterface& manager) {
  manager.ApplyOnlineStatusUpdate(*this);
  return true;
}

void OnlineStatusUpdater::BeginMembers(std::int32_t count) {
  expected_ = count;
  if (count > 0) pairs_.reserve(static_cast<std::size_t>(count));
}

bool OnlineStatusUpdater::IsMemberListComplete() const {
  if (pairs_.empty()) return expected_ == 0;
  return static_cast<std::int32_t>(pairs_.size()) == expected_;
}

class NamedUpdater::Listener final : public GroupHost::NameListener {
 public:
  explicit Listener(NamedUpdater& owner) : owner_(&owner) {}
  void OnGetName(const DisplayNameRecord& record) override {
    if (owner_ == nullptr) return;
    owner_->name_ = record;
    owner_->listener_ = nullptr;
    owner_->done_ = true;
    owner_ = nullptr;
  }
  ~Listener() override {
    if (owner_ != nullptr) owner_->listener_ = nullptr;
  }
  void Disarm() { owner_ = nullptr; }

 private:
  NamedUpdater* owner_;
};

NamedUpdater::~NamedUpdater() {
  Disarm();
}

void NamedUpdater::Disarm() {
  if (listener_ != nullptr) listener_->Disarm();
  listener_ = nullptr;
}

void NamedUpdater::Rebind(GroupId id, const DisplayNameRecord& name) {
  Disarm();
  PacketRequestBase::Rebind(0, id);
  name_ = name;
  done_ = false;
}

void NamedUpdater::RequestName(GroupManagerInterface& manager) {
  if (name_.resolved) {
    done_ = true;
    return;
  }
  auto listener = std::make_unique<Listener>(*this);
  listener_ = listener.get();
  manager.Host().RequestName(name_.RequestId(), std::move(listener));
}

bool PropertyUpdater::Apply(GroupManagerInterface& manager) {
  manager.ApplyPropertyUpdate(*this);
  return true;
}

bool MemberInfoUpdater::Apply(GroupManagerInterface& manager) {
  manager.ApplyMemberInfoUpdate(*this);
  return true;
}

}  // namespace Application::Lua::Script::Client::Group
