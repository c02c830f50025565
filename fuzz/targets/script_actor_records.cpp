// Actors' initialisation records and the server commands that follow them,
// through the script client's pending actor and its initialisation queue.
// The input is a sequence of operations: announce an actor (a 260-byte
// record: area id, two 32-byte names, the packed block), a server command
// with a payload, a client update, or the element going. The packed block's
// header is read by a small reader of this target (module path, start and
// area flags, GM rank); the real format's reader is fuzzed on its own.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"

namespace {

namespace C = Application::Lua::Script::Client;
namespace E = Application::Main::Element;
namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr std::size_t kRecordSize = C::ActorInitializationRecord::kSize;
constexpr std::size_t kMaxOperations = 64;
constexpr std::size_t kActors = 8;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class QuietSender : public Application::Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Application::Scene::ScenePacket&) override { return true; }
  bool IsReady() override { return true; }
  void SetMainModule(Application::Main::MainModule*) override {}
};

class Holder : public E::ActorImplHolder {
 public:
  E::LuaActorImplInterface* GetActorImpl() const override { return impl.get(); }
  void ReplaceActorImpl(std::unique_ptr<E::LuaActorImplInterface> next) override { impl = std::move(next); }
  std::unique_ptr<E::LuaActorImplInterface> impl;
};

class Links : public E::ScriptLinkDirectory {
 public:
  E::ActorImplHolder* FindActorImplHolder(std::uint32_t id) override {
    auto found = holders.find(id);
    return found == holders.end() ? nullptr : &found->second;
  }
  std::map<std::uint32_t, Holder> holders;
};

// Module path (to its zero), start flag, area flag (then two texts and a
// number), GM rank; refuses a block it cannot read within its bytes.
class BlockReader : public C::InitializationBlockReader {
 public:
  bool Read(GE::LuaGameEngine, std::span<const std::uint8_t> packed, C::ActorInitializationHeader& header,
            GE::FunctionKickValueList&) override {
    std::size_t at = 0;
    auto text = [&](Utf8String& out) {
      if (at >= packed.size()) return false;
      const void* end = std::memchr(packed.data() + at, 0, packed.size() - at);
      if (end == nullptr) return false;
      const auto length =
          static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - packed.data()) - at;
      out = Utf8String(reinterpret_cast<const char*>(packed.data() + at), static_cast<int>(length));
      at += length + 1;
      return true;
    };
    auto byte = [&](std::uint8_t& out) {
      if (at >= packed.size()) return false;
      out = packed[at++];
      return true;
    };
    std::uint8_t start = 0;
    std::uint8_t area = 0;
    std::uint8_t rank = 0;
    if (!text(header.modulePath) || !byte(start) || !byte(area)) return false;
    header.startFlag = start != 0;
    header.hasArea = area != 0;
    if (header.hasArea && (!text(header.zoneName) || !text(header.areaTypeName))) return false;
    if (!byte(rank)) return false;
    header.gmRank = rank;
    return true;
  }
};

// One client for the whole run: an engine without a resource module (every
// module is "not found"), so entries start and fail as the queue decides.
struct Client {
  Client() : container(&sender, config, nullptr) {
    C::ScriptClient::Settings settings;
    settings.links = &links;
    client = std::make_unique<C::ScriptClient>(container, settings);
    client->Start();
  }
  QuietSender sender;
  Application::Misc::SystemConfig config;
  E::TalmereElementContainer container;
  Links links;
  std::unique_ptr<C::ScriptClient> client;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::span<const std::uint8_t> Take(std::size_t count) {
    const std::size_t taken = count < size_ - at_ ? count : size_ - at_;
    const std::span<const std::uint8_t> out(data_ + at_, taken);
    at_ += taken;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Client world;
  C::ScriptClient& client = *world.client;
  BlockReader reader;
  Input input(data, size);
  for (std::size_t step = 0; step < kMaxOperations && !input.AtEnd(); ++step) {
    const std::uint8_t op = input.Byte();
    const std::uint32_t actor = 0xA0300000u + (op >> 4) % kActors + 1;
    Holder& holder = world.links.holders[actor];
    if (holder.impl == nullptr) holder.impl = client.CreateNullActorImpl();
    auto* pending = dynamic_cast<C::NullActorImpl*>(holder.impl.get());
    switch (op & 0x0F) {
      case 0: {
        const std::span<const std::uint8_t> record = input.Take(kRecordSize);
        if (pending != nullptr) {
          const bool queued = pending->RequestInitialization(actor, record, holder, reader);
          Check(!queued || record.size() == kRecordSize);
        }
        break;
      }
      case 1:
        holder.impl->ReceiveSetDisplayName(input.Take(input.Byte()));
        break;
      case 2:
        holder.impl->ReceiveEventConditionRecord(input.Take(input.Byte()));
        break;
      case 3:
        holder.impl->ReceiveChangeActorSubStatStatus(
            {input.Byte(), static_cast<std::uint32_t>(input.Byte()) << 8});
        break;
      case 4:
        holder.impl->ReceiveSetTalkEventCondition(input.Take(input.Byte()));
        break;
      case 5:
        holder.impl->ReceiveKickClientOrderEvent(input.Take(input.Byte()));
        break;
      case 6:
        holder.impl->ReceiveUserData(input.Take(input.Byte()));
        break;
      case 7:
        holder.impl->ReceiveSyncMemory(input.Take(input.Byte()));
        break;
      case 8:
        holder.impl->ReceiveChangeActorExtraStat(input.Byte());
        break;
      case 9:
        holder.impl.reset();
        break;
      case 10:
        holder.impl->Release();
        break;
      default:
        client.Update();
        break;
    }
  }
  // Every element goes; the queue must hold nothing of theirs afterwards.
  world.links.holders.clear();
  C::InitializeWaitingActorContainer* queue = client.GetInitializeWaitingActors();
  Check(queue->GetWaitingCount() == 0);
  Check(queue->GetStartedCount() == 0);
  client.GetCommandQueue().clear();
  return 0;
}
