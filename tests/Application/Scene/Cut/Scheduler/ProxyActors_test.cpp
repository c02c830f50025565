// The application's proxy actor and inquiry actor: which character a proxy
// asks the cut manager actor for, how the caster and the target are told
// apart, how the inquiry finds the game actor behind a proxy, and the
// bound-by-id answer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Cut::Scheduler::CTalmereInquiryGameActor;
using Application::Scene::Cut::Scheduler::TalmereProxyActor;

// The kind-2 character record of a proxy.
struct Extra {
  std::int32_t kind = 2;
  std::int32_t characterId = 0;
  std::int32_t actorId = 0;
  std::uint8_t lookUp = 0;
};

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// A proxy actor record: named (name at 36, extra at 100) or identified (id
// at 36, extra at 44); `cut` shortens the record by that many bytes.
std::vector<std::uint8_t> ProxyRecord(const char* name, std::int32_t id, const Extra* extra,
                                      std::size_t cut = 0) {
  const bool named = name != nullptr;
  std::uint8_t flags = named ? Sch::ProxyActor::kNamedFlag : 0;
  std::size_t extraAt = 0;
  std::size_t size = named ? 68 : 40;
  if (extra != nullptr) {
    flags |= Sch::ProxyActor::kFlag0 | Sch::ProxyActor::kExtraFlag;
    extraAt = named ? 100 : 44;
    size = extraAt + 16;
  }
  size -= cut;
  std::vector<std::uint8_t> bytes(extraAt + 16 + 68, 0);
  bytes[0] = static_cast<std::uint8_t>(size);
  bytes[1] = static_cast<std::uint8_t>(size >> 8);
  bytes[Sch::ProxyActor::kProxyFlagsOffset] = flags;
  if (named) {
    std::memcpy(&bytes[Sch::ProxyActor::kProxyValueOffset], name, std::strlen(name));
  } else {
    Put32(bytes, Sch::ProxyActor::kProxyValueOffset, id);
  }
  if (extra != nullptr) {
    Put32(bytes, extraAt, extra->kind);
    Put32(bytes, extraAt + 4, extra->characterId);
    Put32(bytes, extraAt + 8, extra->actorId);
    bytes[extraAt + 12] = extra->lookUp;
  }
  return bytes;
}

class ProxyActorsTest : public ::testing::Test {
 protected:
  void SetUp() override { world_.GetTalmereActorContainer()->SetCutManagerActor(&cutManager_); }

  // A game actor in the world's container (owned by the test).
  TalmereActor* AddActor(const char* name, std::uint32_t id) {
    actors_.push_back(std::make_unique<TalmereActor>(name, 0, nullptr, id));
    world_.GetTalmereActorContainer()->GetActorMap().Add(actors_.back().get());
    return actors_.back().get();
  }

  std::unique_ptr<TalmereProxyActor> MakeProxy(const std::vector<std::uint8_t>& record) {
    records_.push_back(record);
    return std::make_unique<TalmereProxyActor>(records_.back().data(), &reference_, nullptr);
  }

  TalmereWorld world_;
  CutManagerActor cutManager_;
  Sch::SchedulerParameter parameter_{&world_, 0};
  Sch::ResourceReference reference_{nullptr, &parameter_, nullptr, nullptr};
  std::vector<std::unique_ptr<TalmereActor>> actors_;
  std::vector<std::vector<std::uint8_t>> records_;
};

struct RegistrationCase {
  const char* label;
  const char* name;
  std::int32_t id;
  bool hasExtra;
  Extra extra;
  std::vector<std::int32_t> expected;  // the cut manager's proxies list afterwards
};

TEST_F(ProxyActorsTest, AProxyTellsTheCutManagerWhichCharacterItNeeds) {
  const RegistrationCase cases[] = {
      {"caster by name, any case", "Caster", -1, true, {2, 55, 0, 0}, {}},
      {"target by name", "TARGET", -1, false, {}, {}},
      {"caster by id", nullptr, 10068, true, {2, 55, 0, 0}, {}},
      {"target by id", nullptr, 10067, false, {}, {}},
      {"no extra record", nullptr, 500, false, {}, {-1}},
      {"character record", nullptr, 500, true, {2, 4242, 0, 0}, {4242}},
      {"character id 0 takes the name's number", "1234", -1, true, {2, 0, 0, 0}, {1234}},
      {"character id 0, name without digits", "hero", -1, true, {2, 0, 0, 0}, {0}},
      {"character id 0, identified proxy", nullptr, 77, true, {2, 0, 0, 0}, {77}},
      {"another record kind", nullptr, 500, true, {3, 4242, 0, 0}, {-1}},
  };
  for (const RegistrationCase& c : cases) {
    SCOPED_TRACE(c.label);
    cutManager_.ClearProxies();
    auto proxy = MakeProxy(ProxyRecord(c.name, c.id, c.hasExtra ? &c.extra : nullptr));
    EXPECT_EQ(cutManager_.GetProxies(), c.expected);
  }
}

TEST_F(ProxyActorsTest, CasterAndTargetAreToldByNameOrId) {
  EXPECT_TRUE(MakeProxy(ProxyRecord("cAsTeR", -1, nullptr))->IsCaster());
  EXPECT_FALSE(MakeProxy(ProxyRecord("casterx", -1, nullptr))->IsCaster());
  EXPECT_TRUE(MakeProxy(ProxyRecord(nullptr, 10068, nullptr))->IsCaster());
  EXPECT_TRUE(MakeProxy(ProxyRecord(nullptr, 10067, nullptr))->IsTarget());
  EXPECT_FALSE(MakeProxy(ProxyRecord(nullptr, 10067, nullptr))->IsCaster());
  // A named proxy is never told by an id.
  EXPECT_FALSE(MakeProxy(ProxyRecord("10068", -1, nullptr))->IsCaster());
}

TEST_F(ProxyActorsTest, TheNameIsTheNameOrTheIdInDecimal) {
  EXPECT_STREQ(MakeProxy(ProxyRecord("hero", -1, nullptr))->GetProxyName(), "hero");
  EXPECT_STREQ(MakeProxy(ProxyRecord(nullptr, 500, nullptr))->GetProxyName(), "500");
  EXPECT_STREQ(MakeProxy(ProxyRecord(nullptr, -7, nullptr))->GetProxyName(), "-7");
}

TEST_F(ProxyActorsTest, AShortExtraRecordIsNotReadPastItsEnd) {
  const Extra extra{2, 4242, 9, 1};
  // The record's size stops inside the character id, then inside the look-up byte.
  auto cutId = MakeProxy(ProxyRecord(nullptr, 500, &extra, 10));
  EXPECT_EQ(cutId->GetCharacterId(), -1);
  auto cutByte = MakeProxy(ProxyRecord(nullptr, 10068, &extra, 4));
  EXPECT_EQ(cutByte->GetCharacterId(), 4242);
  EXPECT_FALSE(cutByte->GetLookUpActorId().has_value());
  auto whole = MakeProxy(ProxyRecord(nullptr, 10068, &extra));
  ASSERT_TRUE(whole->GetLookUpActorId().has_value());
  EXPECT_EQ(*whole->GetLookUpActorId(), 9);
}

TEST_F(ProxyActorsTest, WithoutWorldOrCutManagerNothingIsRegistered) {
  world_.GetTalmereActorContainer()->SetCutManagerActor(nullptr);
  MakeProxy(ProxyRecord(nullptr, 500, nullptr));
  Sch::SchedulerParameter noWorld(nullptr, 0);
  Sch::ResourceReference reference(nullptr, &noWorld, nullptr, nullptr);
  const auto record = ProxyRecord(nullptr, 500, nullptr);
  TalmereProxyActor orphan(record.data(), &reference, nullptr);
  TalmereProxyActor bare(record.data(), nullptr, nullptr);
  EXPECT_TRUE(cutManager_.GetProxies().empty());
}

TEST_F(ProxyActorsTest, TheInquiryFindsTheGameActorBehindAProxy) {
  TalmereActor* caster = AddActor("Caster", 0xC1000001);
  TalmereActor* byId = AddActor("someone", 0xC1000002);
  TalmereActor* numbered = AddActor("500", 0xC1000003);
  AddActor("500", 0xC1000004);  // a second of the name: the first wins
  CTalmereInquiryGameActor inquiry(&world_);

  const Extra lookUp{2, 0, static_cast<std::int32_t>(0xC1000002), 1};
  const Extra noLookUp{2, 0, static_cast<std::int32_t>(0xC1000002), 0};
  const Extra missing{2, 0, 12345, 1};
  EXPECT_EQ(inquiry.FindGameActor(MakeProxy(ProxyRecord("caster", -1, &lookUp)).get()), byId);
  EXPECT_EQ(inquiry.FindGameActor(MakeProxy(ProxyRecord("Caster", -1, &noLookUp)).get()), caster);
  // The id names nobody: the name is tried.
  EXPECT_EQ(inquiry.FindGameActor(MakeProxy(ProxyRecord("Caster", -1, &missing)).get()), caster);
  // Names compare with case.
  EXPECT_EQ(inquiry.FindGameActor(MakeProxy(ProxyRecord("caster", -1, &noLookUp)).get()), nullptr);
  // Only the caster and the target are looked up by id.
  EXPECT_EQ(inquiry.FindGameActor(MakeProxy(ProxyRecord("hero", -1, &lookUp)).get()), nullptr);
  EXPECT_EQ(inquiry.FindGameActor(MakeProxy(ProxyRecord(nullptr, 500, nullptr)).get()), numbered);

  // The scheduler gets a cut actor that stands for the game actor, the same one each time.
  auto proxy = MakeProxy(ProxyRecord(nullptr, 500, nullptr));
  Sch::IScheduleActor* standIn = inquiry.Inquire(proxy.get());
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->GetSceneObject(), numbered);
  EXPECT_EQ(inquiry.Inquire(proxy.get()), standIn);
  EXPECT_EQ(inquiry.Inquire(MakeProxy(ProxyRecord("nobody", -1, nullptr)).get()), nullptr);

  CTalmereInquiryGameActor noWorld(nullptr);
  EXPECT_EQ(noWorld.FindGameActor(proxy.get()), nullptr);
}

TEST_F(ProxyActorsTest, ABoundIdFindsTheActorUntilItIsRemoved) {
  TalmereActor* actor = AddActor("hero", 0xC2000010);
  auto proxy = MakeProxy(ProxyRecord("hero", -1, nullptr));
  EXPECT_EQ(proxy->GetSceneObject(), nullptr) << "not bound";
  proxy->SetBoundActorId(static_cast<std::int32_t>(0xC2000010));
  EXPECT_EQ(proxy->GetSceneObject(), nullptr) << "no container";
  proxy->SetActorContainer(world_.GetTalmereActorContainer());
  EXPECT_EQ(proxy->GetSceneObject(), actor);
  world_.GetTalmereActorContainer()->GetActorMap().Remove(0xC2000010);
  EXPECT_EQ(proxy->GetSceneObject(), nullptr);
}

TEST_F(ProxyActorsTest, TheCreatorSizesAndPlacesTheProxy) {
  const auto record = ProxyRecord(nullptr, 500, nullptr);
  std::size_t size = 0;
  EXPECT_EQ(Application::Scene::Cut::Scheduler::CreateTalmereProxyActor(record.data(), &reference_, nullptr,
                                                                        nullptr, &size),
            nullptr);
  EXPECT_EQ(size, sizeof(TalmereProxyActor));
  EXPECT_TRUE(cutManager_.GetProxies().empty()) << "a size query builds nothing";
  alignas(16) std::uint8_t bytes[sizeof(TalmereProxyActor)];
  Sch::BumpBlock block(bytes, sizeof(bytes));
  Sch::IScheduleActor* made = Application::Scene::Cut::Scheduler::CreateTalmereProxyActor(
      record.data(), &reference_, nullptr, &block, nullptr);
  ASSERT_EQ(static_cast<void*>(dynamic_cast<TalmereProxyActor*>(made)), static_cast<void*>(bytes));
  EXPECT_EQ(cutManager_.GetProxies(), (std::vector<std::int32_t>{-1}));
  made->~IScheduleActor();
}

TEST(TalmereActorContainerMap, ActorsByIdAndNameInCreationOrder) {
  Application::Scene::Actor::TalmereActorContainerMap map;
  TalmereActor a("a", 0, nullptr, 1);
  TalmereActor b("b", 0, nullptr, 2);
  TalmereActor otherA("a", 0, nullptr, 3);
  EXPECT_TRUE(map.Add(&a));
  EXPECT_TRUE(map.Add(&b));
  EXPECT_FALSE(map.Add(&a)) << "an id is held once";
  EXPECT_FALSE(map.Add(nullptr));
  EXPECT_TRUE(map.Add(&otherA));
  EXPECT_EQ(map.GetCount(), 3u);
  EXPECT_EQ(map.FindActor(2), &b);
  EXPECT_EQ(map.FindActorByName("a"), &a);
  EXPECT_EQ(map.FindActorByName(nullptr), nullptr);
  EXPECT_TRUE(map.Remove(1));
  EXPECT_FALSE(map.Remove(1));
  EXPECT_EQ(map.FindActorByName("a"), &otherA);
  EXPECT_EQ(map.GetActor(0), &b);
  EXPECT_EQ(map.GetActor(5), nullptr);
}

}  // namespace
