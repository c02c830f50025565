#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/Base/ICharacterController.h"
#include "src/Fw/Base/IPhysicsController.h"
#include "src/Fw/Base/ISoundController.h"
#include "src/Fw/Base/WorkerTask.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/CharacterProxy.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Fw/SceneObject/SoundController.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerFacesTest {

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Math = YORB::Ulka::Engine::Math;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::TaskManager;

// An empty world: bodies meet nothing and rays hit nothing, so every move
// goes where it is sent.
class EmptyScene : public C::ICollisionScene {
 public:
  class Body : public C::IRigidBody {
   public:
    void AddSphereShape(float, const Math::Vector&) override { kind = kSphere; }
    void AddCapsuleShape(float, float, const Math::Vector&) override { kind = kCapsule; }
    std::int32_t GetShapeCount() const override { return kind != 0 ? 1 : 0; }
    std::uint32_t GetShapeKind(std::int32_t) const override { return kind; }
    std::uint32_t GetShapeCollisionGroup(std::int32_t) const override { return group; }
    void SetCollisionGroup(std::uint32_t g) override { group = g; }
    Math::Vector GetPosition() const override { return position; }
    void SetPosition(const Math::Vector& p) override { position = p; }
    Math::Matrix GetMatrix() const override {
      Math::Matrix m;
      m.SetIdentity();
      m.m[3][0] = position.x;
      m.m[3][1] = position.y;
      m.m[3][2] = position.z;
      return m;
    }
    float GetMargin() const override { return 0.01f; }
    C::ContactBuffer CollectContacts(const Math::Vector&, std::uint32_t) override {
      return std::make_shared<std::vector<C::Contact>>();
    }
    void SetUserPointer(void* p) override { user = p; }

    std::uint32_t kind = 0;
    std::uint32_t group = 0;
    Math::Vector position{0.0f, 0.0f, 0.0f, 1.0f};
    void* user = nullptr;
  };

  Math::Vector GetGravity() const override { return {0.0f, -9.8f, 0.0f, 0.0f}; }
  std::uint32_t GetCollisionMask(std::uint32_t) const override { return ~0u; }
  bool Raycast(C::RayHit&, const Math::Vector&, const Math::Vector&, std::uint32_t, float) override {
    return false;
  }
  std::unique_ptr<C::IRigidBody> CreateRigidBody() override { return std::make_unique<Body>(); }
};

bool Same(const Math::Vector& a, const Math::Vector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

class CharacterFace : public ::testing::Test {
 public:
  void SetUp() override { Fresh(); }
  // A new actor with a new controller handed out as its face.
  void Fresh() {
    face = nullptr;
    actor = std::make_unique<SO::Actor>("face", 0, nullptr);
    ASSERT_NE(actor->CreateCharacterController(nullptr, &scenePointer), nullptr);
    face = actor->GetCharacterController();
    ASSERT_NE(face, nullptr);
    real = static_cast<C::CharacterController*>(face);
    // No floor plane: the proxy's flags change only by the row's calls.
    real->GetProxy()->SetFlag(C::CharacterProxy::kFloorPlane, false);
  }
  C::IRigidBody* Body() const { return real->GetProxy()->GetBody(); }

  EmptyScene scene;
  C::ICollisionScene* scenePointer = &scene;
  std::unique_ptr<SO::Actor> actor;
  ISO::ICharacterController* face = nullptr;
  C::CharacterController* real = nullptr;
};

// Each row calls one operation of the face and reads the effect on the real
// controller, its proxy or its body.
TEST_F(CharacterFace, EveryOperationOfTheFaceReachesTheController) {
  using P = C::CharacterProxy;
  const Math::Vector target{1.0f, 2.0f, 3.0f, 1.0f};
  const struct Row {
    const char* operation;
    std::function<void(ISO::ICharacterController&)> call;
    std::function<bool(CharacterFace&)> holds;
  } rows[] = {
      {"CreateCapsule",
       [](auto& f) {
         EXPECT_TRUE(f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0}));
       },
       [](CharacterFace& t) {
         return t.real->GetProxy()->GetShapeKind() == P::kCapsule &&
                t.real->GetProxy()->GetCylinderHeight() == 1.0f;
       }},
      {"CreateCapsuleFromBounds", [](auto& f) { EXPECT_TRUE(f.CreateCapsuleFromBounds(0.8f, 1.0f)); },
       [](CharacterFace& t) {
         return t.real->GetProxy()->GetShapeKind() == P::kCapsule &&
                t.Body()->GetShapeCollisionGroup(0) == C::CharacterController::kDefaultShapeGroup;
       }},
      {"CreateDefaultShape (the capsule from the bounds)",
       [](auto& f) { EXPECT_TRUE(f.CreateDefaultShape()); },
       [](CharacterFace& t) {
         return t.real->GetProxy()->GetShapeKind() == P::kCapsule &&
                t.Body()->GetShapeCollisionGroup(0) == C::CharacterController::kDefaultShapeGroup;
       }},
      {"ReleaseShape",
       [](auto& f) {
         f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0});
         f.ReleaseShape();
       },
       [](CharacterFace& t) {
         return t.real->GetProxy()->GetShapeKind() == P::kNoShape && t.Body() == nullptr;
       }},
      {"SetMatrix (warp)",
       [](auto& f) {
         f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0});
         Math::Matrix m;
         m.SetIdentity();
         m.m[3][0] = 4.0f;
         m.m[3][2] = -2.0f;
         f.SetMatrix(m, true);
       },
       [](CharacterFace& t) {
         return Same(t.Body()->GetPosition(), Math::Vector{4.0f, 0.0f, -2.0f, 1.0f}) &&
                t.real->GetPendingKind() == C::CharacterController::kNoMove;
       }},
      {"SetMatrix (no warp: a pending move)",
       [](auto& f) {
         Math::Matrix m;
         m.SetIdentity();
         m.m[3][1] = 5.0f;
         f.SetMatrix(m, false);
       },
       [](CharacterFace& t) { return t.real->GetPendingKind() == C::CharacterController::kMoveToTarget; }},
      {"GetMatrix (no model: identity)",
       [](auto& f) {
         Math::Matrix m;
         std::memset(&m, 0x7F, sizeof m);
         f.GetMatrix(m);
         EXPECT_EQ(m.m[0][0], 1.0f);
         EXPECT_EQ(m.m[3][1], 0.0f);
       },
       [](CharacterFace&) { return true; }},
      {"RequestMoveTo", [&](auto& f) { EXPECT_TRUE(Same(f.RequestMoveTo(target), target)); },
       [](CharacterFace& t) { return t.real->GetPendingKind() == C::CharacterController::kMoveToTarget; }},
      {"RequestMoveBy",
       [](auto& f) {
         f.RequestMoveBy(Math::Vector{0, 1, 0, 0});
       },
       [](CharacterFace& t) { return t.real->GetPendingKind() == C::CharacterController::kMoveByDelta; }},
      {"WarpTo",
       [&](auto& f) {
         f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0});
         f.WarpTo(target);
       },
       [&](CharacterFace& t) {
         return Same(t.Body()->GetPosition(), target) &&
                t.real->GetPendingKind() == C::CharacterController::kNoMove;
       }},
      {"ApplyPendingMove (move by)",
       [](auto& f) {
         f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0});
         f.WarpTo(Math::Vector{1, 0, 0, 1});
         f.RequestMoveBy(Math::Vector{0, 0, 2, 0});
         f.ApplyPendingMove();
       },
       [](CharacterFace& t) {
         const Math::Vector p = t.Body()->GetPosition();
         return std::abs(p.x - 1.0f) < 1e-4f && std::abs(p.z - 2.0f) < 1e-4f &&
                t.real->GetPendingKind() == C::CharacterController::kNoMove;
       }},
      {"SetVelocity / GetVelocity",
       [](auto& f) {
         f.SetVelocity(Math::Vector{1, 2, 3, 0});
         Math::Vector v{};
         f.GetVelocity(v);
         EXPECT_TRUE(Same(v, Math::Vector{1, 2, 3, 0}));
       },
       [](CharacterFace& t) { return t.real->GetProxy()->GetVelocity().y == 2.0f; }},
      {"AddVelocity",
       [](auto& f) {
         f.SetVelocity(Math::Vector{1, 2, 3, 0});
         f.AddVelocity(Math::Vector{1, 1, 1, 0});
       },
       [](CharacterFace& t) {
         return Same(t.real->GetProxy()->GetVelocity(), Math::Vector{2, 3, 4, 0});
       }},
      {"SetDriveActor (off)",
       [](auto& f) {
         f.SetDriveActor(false);
         EXPECT_FALSE(f.IsDriveActor());
       },
       [](CharacterFace& t) { return !t.real->GetProxy()->HasFlag(P::kDriveActor); }},
      {"SetGravityEnabled (off)",
       [](auto& f) {
         f.SetGravityEnabled(false);
         EXPECT_FALSE(f.IsGravityEnabled());
       },
       [](CharacterFace& t) { return !t.real->GetProxy()->HasFlag(P::kGravity); }},
      {"SetStickToGround (on)",
       [](auto& f) {
         f.SetStickToGround(true);
         EXPECT_TRUE(f.IsStickToGround());
       },
       [](CharacterFace& t) { return t.real->GetProxy()->HasFlag(P::kStickToGround); }},
      {"SnapAndGetPosition (no body)",
       [](auto& f) {
         Math::Vector p{9, 9, 9, 9};
         f.SnapAndGetPosition(p);
         EXPECT_TRUE(Same(p, Math::Vector{0, 0, 0, 1}));
       },
       [](CharacterFace&) { return true; }},
      {"SnapAndGetPosition (body)",
       [](auto& f) {
         f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0});
         f.WarpTo(Math::Vector{3, 1, 0, 1});
         Math::Vector p{};
         f.SnapAndGetPosition(p);
         EXPECT_EQ(p.x, 3.0f);
       },
       [](CharacterFace& t) { return t.real->GetProxy()->HasFlag(P::kGrounded); }},
      {"IsGrounded", [](auto& f) { EXPECT_TRUE(f.IsGrounded()); },  // the proxy's default flags say so
       [](CharacterFace& t) { return t.real->GetProxy()->HasFlag(P::kGrounded); }},
      {"SetRiseMode (on)",
       [](auto& f) {
         f.SetRiseMode(true);
         EXPECT_TRUE(f.IsRiseMode());
       },
       [](CharacterFace& t) { return t.real->GetProxy()->HasFlag(P::kRiseMode); }},
      {"SetCollisionGroup (no body: nothing)",
       [](auto& f) {
         f.SetCollisionGroup(9);
         EXPECT_EQ(f.GetCollisionGroup(), 0u);
       },
       [](CharacterFace& t) { return t.Body() == nullptr; }},
      {"SetCollisionGroup (body)",
       [](auto& f) {
         f.CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0});
         f.SetCollisionGroup(9);
         EXPECT_EQ(f.GetCollisionGroup(), 9u);
       },
       [](CharacterFace& t) { return t.Body()->GetShapeCollisionGroup(0) == 9u; }},
      {"SetUserValue / GetUserValue",
       [](auto& f) {
         f.SetUserValue(-77);
         EXPECT_EQ(f.GetUserValue(), -77);
       },
       [](CharacterFace& t) { return t.real->GetProxy()->GetUserValue() == -77; }},
      {"GetActor", [](auto&) {}, [](CharacterFace& t) { return t.face->GetActor() == t.actor.get(); }},
      {"GetProxy", [](auto&) {},
       [](CharacterFace& t) {
         return t.face->GetProxy() == t.real->GetProxy() && t.face->GetProxy() != nullptr;
       }},
      {"SetGroundProbeEnabled (on)",
       [](auto& f) {
         EXPECT_FALSE(f.IsGroundProbeEnabled());
         f.SetGroundProbeEnabled(true);
         EXPECT_TRUE(f.IsGroundProbeEnabled());
       },
       [](CharacterFace& t) {
         return (t.real->GetControlWord() & C::CharacterController::kProbeEnabled) != 0;
       }},
  };
  for (const Row& row : rows) {
    Fresh();
    row.call(*face);
    EXPECT_TRUE(row.holds(*this)) << row.operation;
  }
}

// The application's own controller class: a fixed capsule in its own
// collision group, and its own per-frame work in place of the layout probe.
class AppCharacterController : public C::CharacterController {
 public:
  static constexpr std::uint32_t kGroup = 31;
  using C::CharacterController::CharacterController;
  bool CreateDefaultShape() override {
    if (!CreateCapsule(0.5f, 2.0f, Math::Vector{0, 0, 0, 0})) return false;
    SetCollisionGroup(kGroup);
    GetProxy()->GetBody()->SetUserPointer(this);
    return true;
  }
  void UpdateGroundProbe() override { ++frames; }
  int frames = 0;
};

class AppActor : public SO::Actor {
 public:
  using SO::Actor::Actor;
  C::CharacterController* CreateCharacterController(C::CharacterProxy* proxy,
                                                    C::ICollisionScene* const* sceneHolder) override {
    ++requests;
    return AdoptCharacterController(new AppCharacterController(this, proxy, sceneHolder));
  }
  int requests = 0;
};

TEST(CharacterFaceHook, AnActorClassInstallsItsOwnControllerAndTheFaceAndTheTaskReachIt) {
  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  EmptyScene scene;
  C::ICollisionScene* scenePointer = &scene;
  AppActor actor{"app", 0, nullptr};
  ISO::ICharacterController* face = actor.CreateDefaultCharacterController(&scenePointer);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(actor.requests, 1);
  auto* app = dynamic_cast<AppCharacterController*>(face);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(actor.GetCharacterController(), face);

  ASSERT_TRUE(face->CreateDefaultShape());
  EXPECT_EQ(face->GetCollisionGroup(), AppCharacterController::kGroup);
  auto* body = static_cast<EmptyScene::Body*>(face->GetProxy()->GetBody());
  EXPECT_EQ(body->user, app);

  // The controller's task (166) runs the application's per-frame work.
  for (int i = 0; i < 3; ++i) {
    std::int64_t ticks = 10000;
    tasks.Run(100, 499, YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }
  EXPECT_EQ(app->frames, 3);
  EXPECT_EQ(app->GetLastTicks(), 10000);

  // A second request keeps the first controller.
  EXPECT_EQ(actor.CreateCharacterController(nullptr, &scenePointer), nullptr);
  EXPECT_EQ(actor.GetCharacterController(), face);
  actor.SetUpdateLevel(50);
  EXPECT_EQ(app->GetTask().GetPriority(), 216);
}

// ------------------------------------------------------------------ sound

class SoundPlayerDouble : public C::ISoundPlayer {
 public:
  std::uintptr_t GetBankHandle(R::ResourceNode* bank) override {
    return reinterpret_cast<std::uintptr_t>(bank) + 1;
  }
  std::uint32_t PlaySoundAt(std::uintptr_t bank, std::int32_t sound, float volume,
                            const Math::Vector& at) override {
    last = {bank, sound, volume, at.x};
    return 500u + static_cast<std::uint32_t>(sound);
  }
  struct Play {
    std::uintptr_t bank = 0;
    std::int32_t sound = 0;
    float volume = 0;
    float x = 0;
  } last;
};

TEST(SoundFace, EveryOperationOfTheFaceReachesTheController) {
  auto* bankA = new R::ResourceRoot(R::ResourceUid::Set(1, 0, 0, 0), 0x73736366);
  auto* bankB = new R::ResourceRoot(R::ResourceUid::Set(2, 0, 0, 0), 0x73736366);
  bankA->AddRef();
  bankB->AddRef();
  SoundPlayerDouble player;
  auto* real = new C::SoundController(nullptr, &player);
  ISO::ISoundController* face = real;

  const struct Row {
    const char* operation;
    std::function<void()> call;
    std::function<bool()> holds;
  } rows[] = {
      {"AddBank", [&] { EXPECT_EQ(face->AddBank(bankA), 0); },
       [&] { return real->GetBankCount() == 1 && bankA->GetReferenceCount() == 2u; }},
      {"AddBank (second)", [&] { EXPECT_EQ(face->AddBank(bankB), 1); },
       [&] { return real->GetBankCount() == 2 && bankB->GetReferenceCount() == 2u; }},
      {"GetBankCount", [&] { EXPECT_EQ(face->GetBankCount(), 2); }, [] { return true; }},
      {"GetBankHandle",
       [&] { EXPECT_EQ(face->GetBankHandle(1), reinterpret_cast<std::uintptr_t>(bankB) + 1); },
       [] { return true; }},
      {"PlaySoundAt",
       [&] {
         EXPECT_EQ(face->PlaySoundAt(4, 0, 0.25f, Math::Vector{6, 0, 0, 1}), 504u);
       },
       [&] {
         return player.last.bank == reinterpret_cast<std::uintptr_t>(bankA) + 1 && player.last.sound == 4 &&
                player.last.volume == 0.25f && player.last.x == 6.0f;
       }},
      {"ReleaseBanks", [&] { face->ReleaseBanks(); },
       [&] {
         return real->GetBankCount() == 0 && bankA->GetReferenceCount() == 1u &&
                bankB->GetReferenceCount() == 1u;
       }},
      {"AddBank (after release)", [&] { EXPECT_EQ(face->AddBank(bankA), 0); },
       [&] { return bankA->GetReferenceCount() == 2u; }},
  };
  for (const Row& row : rows) {
    row.call();
    EXPECT_TRUE(row.holds()) << row.operation;
  }
  delete face;  // the destructor through the face releases the banks
  EXPECT_EQ(bankA->GetReferenceCount(), 1u);
  bankA->Release();
  bankB->Release();
}

// ---------------------------------------------------------------- physics

class PhysicsInstanceRecorder : public C::IPhysicsInstance {
 public:
  void SetJointProxy(C::IJointObjectProxy*) override {}
  void SetMeshProxy(C::IMeshProxy*) override {}
  void SetOwner(void* o) override { owner = o; }
  void SetUserWords(std::uint32_t a, std::uint32_t b) override { words[0] = a, words[1] = b; }
  bool GetEntryKinds(const void* data, std::uint32_t size, std::vector<std::uint32_t>& kinds) const override {
    if (data == nullptr || size % 4 != 0) return false;
    kinds.resize(size / 4);
    std::memcpy(kinds.data(), data, size);
    return true;
  }
  std::size_t GetEntryWorkSize(std::uint32_t) const override { return 0; }
  bool AddEntries(const void* data, std::uint32_t size, const void*, C::SetupArena&) override {
    std::vector<std::uint32_t> kinds;
    if (!GetEntryKinds(data, size, kinds)) return false;
    for (std::uint32_t kind : kinds) names.push_back("kind" + std::to_string(kind));
    return true;
  }
  void ReleaseEntries() override {
    names.clear();
    ++releases;
  }
  std::int32_t GetEntryCount() const override { return static_cast<std::int32_t>(names.size()); }
  const char* GetEntryName(std::int32_t i) const override {
    return names[static_cast<std::size_t>(i)].c_str();
  }
  std::int32_t FindEntry(const char* name) const override {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  void FadeIn(std::int32_t i, float s, std::int32_t c) override { fades.push_back({i, s, c, true}); }
  void FadeOut(std::int32_t i, float s, std::int32_t c) override { fades.push_back({i, s, c, false}); }
  void SetChainParameter(float v) override { chain = v; }
  void SetScale(float s) override { scale = s; }
  float GetScale() const override { return scale; }

  struct Fade {
    std::int32_t index;
    float seconds;
    std::int32_t curve;
    bool in;
  };
  bool LastFade(std::int32_t index, float seconds, bool in) const {
    return !fades.empty() && fades.back().index == index && fades.back().seconds == seconds &&
           fades.back().curve == kLinearCurve && fades.back().in == in;
  }
  void* owner = nullptr;
  std::uint32_t words[2] = {};
  std::vector<std::string> names;
  std::vector<Fade> fades;
  int releases = 0;
  float chain = 0;
  float scale = 1.0f;
};

TEST(PhysicsFace, EveryOperationOfTheFaceReachesTheController) {
  auto instance = std::make_unique<PhysicsInstanceRecorder>();
  PhysicsInstanceRecorder* lib = instance.get();
  auto* real = new C::PhysicsController(nullptr, nullptr, std::move(instance));
  ISO::IPhysicsController* face = real;
  std::uint32_t kinds[2] = {C::IPhysicsInstance::kIk, C::IPhysicsInstance::kBoneChain};
  auto* data = new C::PhysicsResourceNode("phb", C::PhysicsResourceNode::kTypeCode, kinds, sizeof kinds);
  data->AddRef();

  const struct Row {
    const char* operation;
    std::function<void()> call;
    std::function<bool()> holds;
  } rows[] = {
      {"Setup", [&] { EXPECT_TRUE(face->Setup(data, nullptr)); },
       [&] { return lib->names.size() == 2u && real->GetJointProxy() != nullptr; }},
      {"FindEntry", [&] { EXPECT_EQ(face->FindEntry("kind4"), 1); }, [] { return true; }},
      {"FindEntry (no such entry)", [&] { EXPECT_EQ(face->FindEntry("kind9"), -1); }, [] { return true; }},
      {"GetEntryCount", [&] { EXPECT_EQ(face->GetEntryCount(), 2); }, [] { return true; }},
      {"GetEntryName", [&] { EXPECT_STREQ(face->GetEntryName(0), "kind7"); }, [] { return true; }},
      {"FadeInEntry (150000 ticks: half a second)", [&] { face->FadeInEntry(1, 150000); },
       [&] { return lib->LastFade(1, 0.5f, true); }},
      {"EnableEntry", [&] { face->EnableEntry(0); }, [&] { return lib->LastFade(0, 0.0f, true); }},
      {"FadeOutEntry", [&] { face->FadeOutEntry(0, 600000); }, [&] { return lib->LastFade(0, 2.0f, false); }},
      {"DisableEntry", [&] { face->DisableEntry(1); }, [&] { return lib->LastFade(1, 0.0f, false); }},
      {"SetChainParameter", [&] { face->SetChainParameter(0.75f); }, [&] { return lib->chain == 0.75f; }},
      {"GetModelActor (no model)", [&] { EXPECT_EQ(face->GetModelActor(), nullptr); }, [] { return true; }},
      {"SetControllerScale", [&] { face->SetControllerScale(3.0f); },
       [&] { return real->GetControllerScale() == 3.0f && face->GetControllerScale() == 3.0f; }},
      {"SetInstanceScale", [&] { face->SetInstanceScale(0.5f); },
       [&] { return lib->scale == 0.5f && face->GetInstanceScale() == 0.5f; }},
      {"GetPhysicsInstance", [] {}, [&] { return face->GetPhysicsInstance() == lib; }},
      {"SetInstanceUserWords", [&] { face->SetInstanceUserWords(11, 22); },
       [&] { return lib->words[0] == 11u && lib->words[1] == 22u; }},
      {"Release", [&] { face->Release(); },
       [&] { return lib->releases == 1 && lib->names.empty() && real->GetJointProxy() == nullptr; }},
  };
  for (const Row& row : rows) {
    row.call();
    EXPECT_TRUE(row.holds()) << row.operation;
  }
  delete face;
  data->Release();
}

// ------------------------------------------------------------- frame time

struct TimedOwner {
  void Take(const FrameTicks& time) { seen.push_back(time.GetTicks()); }
  std::vector<std::int64_t> seen;
};

TEST(FrameTicksTest, ConvertsTicksAndTheWorkerKeepsItsOwnCopy) {
  const struct {
    const char* name;
    std::int64_t ticks;
    float seconds;
    float frames;
  } cases[] = {
      {"one second", 300000, 1.0f, 30.0f},
      {"one motion frame", 10000, 1.0f / 30.0f, 1.0f},
      {"nothing", 0, 0.0f, 0.0f},
      {"backwards", -150000, -0.5f, -15.0f},
  };
  for (const auto& c : cases) {
    const FrameTicks time(c.ticks);
    EXPECT_FLOAT_EQ(time.GetSecondsFloat(), c.seconds) << c.name;
    EXPECT_FLOAT_EQ(time.GetMotionFrames(), c.frames) << c.name;
    EXPECT_EQ(time.IsPositive(), c.ticks > 0) << c.name;
  }
  EXPECT_EQ(FrameTicks().GetTicks(), 0);

  // The frame's counter moves on before the worker runs: the task keeps the
  // time it was made with.
  FrameTicks counter(10010);
  TimedOwner owner;
  SO::WorkerTask<TimedOwner, FrameTicks> task(&owner, &TimedOwner::Take, counter, 0xFF000005u);
  counter = FrameTicks(99);
  task.Run(nullptr);
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(owner.seen[0], 10010);
  EXPECT_EQ(task.GetKey(), 0xFF000005u);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerFacesTest
