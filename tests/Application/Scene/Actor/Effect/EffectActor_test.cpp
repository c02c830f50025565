#include "Application/Scene/Actor/Effect/EffectActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace {

using Application::Scene::TalmereResourceContext;
using Application::Scene::TalmereResourceSceneGraph;
using Application::Scene::Actor::ActorEventSink;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::Effect::EffectActor;
using Application::Scene::Interfaces::IVfxEffect;
using Application::Scene::Interfaces::IVfxEffectFactory;
using Application::Scene::Interfaces::IVfxEffectListener;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;
namespace Type = Application::Scene::ResourceType;

struct EffectLog {
  std::vector<std::string> lines;
};

class EffectDouble : public IVfxEffect {
 public:
  EffectDouble(std::string name, EffectLog* log) : name_(std::move(name)), log_(log) {}
  void SetListener(IVfxEffectListener* listener) override {
    listener_ = listener;
    log_->lines.push_back(name_ + (listener != nullptr ? ":listen" : ":unlisten"));
  }
  void Start() override { log_->lines.push_back(name_ + ":start"); }
  void Stop(std::int32_t value) override { log_->lines.push_back(name_ + ":stop" + std::to_string(value)); }
  void Release() override { log_->lines.push_back(name_ + ":release"); }
  void SetWorldMatrix(const Matrix& matrix) override { world = matrix; }
  // The effects engine ends and releases the effect on its own.
  void EndByEngine() {
    if (listener_ != nullptr) listener_->OnEffectReleased(this);
  }
  Matrix world{};

 private:
  std::string name_;
  EffectLog* log_;
  IVfxEffectListener* listener_ = nullptr;
};

class FactoryDouble : public IVfxEffectFactory {
 public:
  explicit FactoryDouble(EffectLog* log) : log_(log) {}
  IVfxEffect* CreateInstance(ResourceNode* node) override {
    if (node == nullptr || std::string(node->GetName()) == "broken") return nullptr;
    effects.push_back(
        std::make_unique<EffectDouble>(std::string(node->GetName()) + std::to_string(effects.size()), log_));
    return effects.back().get();
  }
  std::vector<std::unique_ptr<EffectDouble>> effects;

 private:
  EffectLog* log_;
};

class CodeSink : public ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void* payload, std::uint32_t size) override {
    std::uint32_t value = 0;
    if (size >= sizeof(value)) std::memcpy(&value, payload, sizeof(value));
    events.push_back(std::to_string(code) + "/" + std::to_string(value));
    return true;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
  std::vector<std::string> events;
};

// A node that logs its destruction.
class LoggedNode : public ResourceNode {
 public:
  LoggedNode(const char* name, std::uint32_t type, std::vector<std::string>* gone) : gone_(gone) {
    SetResourceId(Application::Scene::NodeIdFromName(name));
    SetType(type);
    SetName(name);
  }
  ~LoggedNode() override { gone_->push_back(GetName()); }

 private:
  std::vector<std::string>* gone_;
};

class EffectActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_.GetFactory().RegisterCreator(TalmereActorFactory::kCharacter,
                                            [](const char* name, TalmereActorContainer& container,
                                               std::uint32_t id, TalmereWorld*) -> TalmereActor* {
                                              return new TalmereActor(name, TalmereActorFactory::kCharacter,
                                                                      &container, id);
                                            });
    actor_ = new EffectActor("effect", &container_, 0xC1000020, nullptr, &factory_);
    actor_->SetResourceContext(&context_);
    actor_->SetEventSink(&sink_);
  }

  // A loaded effect file: its root below the effect UI root with the named
  // effect nodes.
  ResourceNode* LoadFile(const char* file, std::initializer_list<const char*> effects) {
    ResourceNode* ui = graph_.GetNamedRoot(TalmereResourceSceneGraph::Root::kVfxUi);
    auto* root = new LoggedNode(file, Type::kFileRoot, &gone_);
    ui->AddChild(root);
    for (const char* name : effects) {
      auto* holder = new LoggedNode((std::string(name) + "-holder").c_str(), Type::kPackedEffect, &gone_);
      root->AddChild(holder);
      holder->AddChild(new LoggedNode(name, Type::kEffect, &gone_));
    }
    actor_->GetEffectEvent().OnNodeCreated(actor_, root, 0);
    return root;
  }
  void Send(std::int32_t kind, const std::vector<std::uint8_t>& payload) {
    actor_->OnReceiveEvent(kind, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
  static std::vector<std::uint8_t> Name(const std::string& name) {
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
  }
  static std::vector<std::uint8_t> Attached(std::uint32_t character, const std::string& name) {
    std::vector<std::uint8_t> bytes(EffectActor::kAttachedNameOffset, 0);
    std::memcpy(bytes.data(), &character, sizeof(character));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
  }

  std::vector<std::string> gone_;
  TalmereResourceSceneGraph graph_;
  TalmereResourceContext context_{&graph_, nullptr};
  EffectLog log_;
  FactoryDouble factory_{&log_};
  CodeSink sink_;
  TalmereActorContainer container_;
  EffectActor* actor_ = nullptr;
};

TEST_F(EffectActorTest, CreatingAnEffectByNameReportsAsTheElementExpects) {
  LoadFile("file", {"spark", "broken"});
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{"9/1"}));
  EXPECT_TRUE(actor_->IsLoaded());
  struct Case {
    const char* label;
    const char* name;
    std::vector<std::string> reports;
  };
  const std::vector<Case> cases = {
      {"a loaded effect", "spark", {"10/1", "10/1"}},
      {"a node whose instance cannot be made", "broken", {"11/1", "11/1"}},
      {"a name no loaded file holds", "smoke", {"11/1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Send(EffectActor::kCreateEffect, Name(c.name));
    EXPECT_EQ(sink_.Take(), c.reports);
  }
  ASSERT_EQ(actor_->GetFreeEffects().size(), 1u);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"spark0:listen", "spark0:start"}));
}

TEST_F(EffectActorTest, ANameWithoutTerminatorEndsWithThePayload) {
  LoadFile("file", {"spark"});
  const std::string name = "spark";
  actor_->OnReceiveEvent(EffectActor::kCreateEffect, name.data(), static_cast<std::uint32_t>(name.size()));
  EXPECT_EQ(actor_->GetFreeEffects().size(), 1u);
}

TEST_F(EffectActorTest, AttachedEffectsStopTheEarlierOneAndArePlacedAtTheCharacter) {
  LoadFile("file", {"aura"});
  auto* character = container_.CreateActorWithId(TalmereActorFactory::kCharacter, 0xC1000030, "chara");
  character->SetPosition(Vector{3.0f, 4.0f, 5.0f, 1.0f});
  Send(EffectActor::kCreateAttachedEffect, Attached(0xC1000030, "aura"));
  Send(EffectActor::kCreateAttachedEffect, Attached(0xC1000099, "aura"));
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"aura0:listen", "aura0:start", "aura1:listen",
                                                  "aura1:start", "aura0:stop1"}));
  EXPECT_EQ(actor_->GetAttachedEffects().size(), 2u);
  EXPECT_EQ(actor_->GetFreeEffects().size(), 2u);
  EXPECT_FLOAT_EQ(factory_.effects[0]->world.m[3][0], 3.0f);
  EXPECT_FLOAT_EQ(factory_.effects[0]->world.m[3][2], 5.0f);
  EXPECT_FLOAT_EQ(factory_.effects[0]->world.m[0][0], 1.0f);
  // An unknown character leaves the effect where it is.
  EXPECT_FLOAT_EQ(factory_.effects[1]->world.m[3][0], 0.0f);
}

TEST_F(EffectActorTest, AnEffectTheEngineReleasesLeavesBothListsAndIsNotReleasedAgain) {
  LoadFile("file", {"aura"});
  Send(EffectActor::kCreateAttachedEffect, Attached(0, "aura"));
  Send(EffectActor::kCreateEffect, Name("aura"));
  factory_.effects[0]->EndByEngine();
  EXPECT_TRUE(actor_->GetAttachedEffects().empty());
  EXPECT_EQ(actor_->GetFreeEffects().size(), 1u);
  log_.lines.clear();
  Send(EffectActor::kReleaseAll, {});
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"aura1:unlisten", "aura1:release"}));
  EXPECT_TRUE(actor_->GetFreeEffects().empty());
}

TEST_F(EffectActorTest, AnEffectInBothListsIsReleasedOnce) {
  LoadFile("file", {"aura"});
  Send(EffectActor::kCreateAttachedEffect, Attached(0, "aura"));
  log_.lines.clear();
  Send(EffectActor::kReleaseAll, {});
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"aura0:unlisten", "aura0:release"}));
  EXPECT_TRUE(actor_->GetAttachedEffects().empty());
  EXPECT_TRUE(actor_->GetFreeEffects().empty());
}

TEST_F(EffectActorTest, UnloadingTakesChildrenOutBeforeTheirParentsAndReports) {
  LoadFile("first", {"a", "b"});
  LoadFile("second", {"c"});
  sink_.Take();
  actor_->UnloadAll();
  EXPECT_EQ(gone_,
            (std::vector<std::string>{"c", "c-holder", "b", "b-holder", "a", "a-holder", "first", "second"}));
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{"9/0"}));
  EXPECT_FALSE(actor_->IsLoaded());
  EXPECT_TRUE(actor_->GetLoadedRoots().empty());
  EXPECT_EQ(graph_.GetNamedRoot(TalmereResourceSceneGraph::Root::kVfxUi)->GetFirstChild(), nullptr);
}

TEST_F(EffectActorTest, DestructionReleasesEffectsAndUnloads) {
  LoadFile("file", {"aura"});
  Send(EffectActor::kCreateEffect, Name("aura"));
  sink_.Take();
  log_.lines.clear();
  actor_->Release();
  container_.FlushReleasedActors();
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"aura0:unlisten", "aura0:release"}));
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{"9/0"}));
  EXPECT_NE(std::find(gone_.begin(), gone_.end(), "file"), gone_.end());
}

TEST_F(EffectActorTest, ShortPayloadsAndTheEmptyEventsDoNothing) {
  LoadFile("file", {"aura"});
  sink_.Take();
  const std::uint8_t few[3] = {1, 2, 3};
  actor_->OnReceiveEvent(EffectActor::kLoadFile, few, sizeof(few));
  actor_->OnReceiveEvent(EffectActor::kCreateAttachedEffect, few, sizeof(few));
  actor_->OnReceiveEvent(EffectActor::kCreateAttachedEffect, nullptr, 20);
  actor_->OnReceiveEvent(EffectActor::kNothing, nullptr, 0);
  // Without a resource module nothing is requested and the state stays.
  const std::uint32_t fileId = 7;
  actor_->OnReceiveEvent(EffectActor::kLoadFile, &fileId, sizeof(fileId));
  EXPECT_TRUE(actor_->IsLoaded());
  EXPECT_TRUE(sink_.Take().empty());
  EXPECT_TRUE(log_.lines.empty());
}

}  // namespace
