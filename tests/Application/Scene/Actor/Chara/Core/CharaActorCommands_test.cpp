// Every command kind from a table: its payload layout and its effect, and
// the same payload one byte short ignored.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Chara::Core::chara_actor_commands_test {

using namespace Application::Scene::Actor::Chara::CharaTest;
using Application::Scene::Actor::Chara::Core::CharaColorController;
using Application::Scene::Actor::Chara::Core::CharaLookAtController;
using Application::Scene::Actor::Chara::Core::CharaVisibleController;

// A packed little-endian payload.
class Bytes {
 public:
  template <typename T>
  Bytes& Put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof value);
    return *this;
  }
  Bytes& Text(const char* text, std::size_t size) {
    std::vector<std::uint8_t> field(size, 0);
    std::memcpy(field.data(), text, std::min(size, std::strlen(text)));
    bytes_.insert(bytes_.end(), field.begin(), field.end());
    return *this;
  }
  Bytes& Zeros(std::size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  Bytes& Vec(float x, float y, float z, float w) { return Put(x).Put(y).Put(z).Put(w); }
  operator std::vector<std::uint8_t>() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct CommandCase {
  const char* name;
  std::int32_t kind;
  std::vector<std::uint8_t> payload;
  // A component call that shows the effect (may be empty), and a check of
  // the character's state after the command (may be empty).
  const char* call;
  std::function<bool(CharaActor&)> check;
};

std::vector<CommandCase> Cases() {
  using C = CharaCommand;
  std::vector<CommandCase> cases;
  cases.push_back(
      {"set position", C::kSetPosition, Bytes().Vec(1, 2, 3, 0), "MovePath.Clear", [](CharaActor& c) {
         Vector p{};
         c.GetPosition(p);
         return p.x == 1.0f && p.z == 3.0f && p.w == 1.0f && c.GetPhysics().GetSettleCount() == 7;
       }});
  cases.push_back({"preload action", C::kPreloadAction, Bytes().Zeros(416), "Action.QueuePreload", {}});
  cases.push_back({"play action", C::kPlayAction,
                   Bytes().Put(std::uint32_t{9}).Put(std::uint32_t{5}).Zeros(408), "Action.QueueAction",
                   [](CharaActor& c) { return c.GetActions().GetLastRequest().GetChannel() == 5; }});
  cases.push_back(
      {"appearance", C::kAppearance, Bytes().Put(std::uint32_t{7}).Zeros(112), nullptr, [](CharaActor& c) {
         return c.GetStateBit(CharaActor::kRebuildPending) && c.GetCurrentAppearance().words[0] == 7;
       }});
  cases.push_back({"look-at off", C::kLookAtOff, Bytes().Put(std::uint8_t{1}), "LookAt.LookAtCharacter",
                   [](CharaActor& c) {
                     const auto& r = c.GetLookAt().GetLastRequest();
                     return r.joint == 1 && !r.valid && r.target == CharaLookAtController::kNoCharacter &&
                            r.follow;
                   }});
  cases.push_back({"look at a character", C::kLookAtCharacter,
                   Bytes()
                       .Put(std::uint8_t{0})
                       .Put(std::uint8_t{0})
                       .Put(std::uint8_t{9})
                       .Zeros(1)
                       .Put(std::uint32_t{0x123})
                       .Put(0.5f),
                   "LookAt.LookAtCharacter", [](CharaActor& c) {
                     const auto& r = c.GetLookAt().GetLastRequest();
                     return r.layer == 0 && r.target == 0x123 && r.blend == 0.5f;
                   }});
  cases.push_back({"look at a character, layer 1", C::kLookAtCharacter,
                   Bytes()
                       .Put(std::uint8_t{1})
                       .Put(std::uint8_t{1})
                       .Put(std::uint8_t{9})
                       .Zeros(1)
                       .Put(std::uint32_t{0x123})
                       .Put(0.5f),
                   "LookAt.LookAtCharacter.Layer1", [](CharaActor& c) {
                     const auto& r = c.GetLookAt().GetLastRequest();
                     return r.layer == 1 && r.priority == 9 && r.decay == 1 && r.delay == 0;
                   }});
  cases.push_back({"look at a locator", C::kLookAtLocator,
                   Bytes()
                       .Put(std::uint8_t{0})
                       .Put(std::uint8_t{1})
                       .Put(std::uint8_t{0})
                       .Zeros(1)
                       .Put(std::uint32_t{0x55})
                       .Text("EID_HEAD", 16)
                       .Put(2.0f)
                       .Put(1.0f)
                       .Put(2.0f)
                       .Put(3.0f),
                   "LookAt.LookAtCharacter", [](CharaActor& c) {
                     const auto& r = c.GetLookAt().GetLastRequest();
                     return r.locator == "EID_HEAD" && r.follow && r.blend == 2.0f && r.point.z == 3.0f;
                   }});
  cases.push_back(
      {"look at a point", C::kLookAtPoint,
       Bytes().Put(std::uint8_t{2}).Put(std::uint8_t{0}).Zeros(2).Put(1.5f).Put(4.0f).Put(5.0f).Put(6.0f),
       "LookAt.LookAtPoint", [](CharaActor& c) {
         const auto& r = c.GetLookAt().GetLastRequest();
         return r.joint == 2 && !r.follow && r.point.y == 5.0f && r.blend == 1.5f;
       }});
  cases.push_back({"look in a direction", C::kLookAtDirection,
                   Bytes().Put(std::uint8_t{0}).Put(std::uint8_t{1}).Zeros(2).Put(1.0f).Put(0.0f).Put(0.0f),
                   "LookAt.LookAtLocalPoint", [](CharaActor& c) {
                     const auto& r = c.GetLookAt().GetLastRequest();
                     return std::fabs(r.point.z - 1.0f) < 1e-6f && std::fabs(r.point.x) < 1e-6f;
                   }});
  cases.push_back({"display name", C::kDisplayName, Bytes().Text("Aria", 5), nullptr,
                   [](CharaActor& c) { return c.GetDisplayName() == "Aria"; }});
  cases.push_back(
      {"move speeds",
       C::kMoveSpeeds,
       Bytes().Put(30.0f).Put(std::uint16_t{3}).Zeros(2).Put(0.0f).Put(std::uint16_t{0xFFFF}).Zeros(2),
       "Move.SetSpeed",
       {}});
  cases.push_back({"collision off", C::kCollision, Bytes().Put(std::int32_t{0}), nullptr,
                   [](CharaActor& c) { return !c.IsCollisionEnabled(); }});
  cases.push_back({"probe range", C::kProbeRange, Bytes().Put(2.5f), nullptr,
                   [](CharaActor& c) { return c.GetProbeRange() == 2.5f; }});
  // A character is constructed visible: the command hides it.
  cases.push_back({"visible", C::kVisible, Bytes().Put(std::uint8_t{0}), nullptr, [](CharaActor& c) {
                     return (c.GetVisible().GetFlags() >> CharaVisibleController::kVisibleBit & 1u) == 0;
                   }});
  cases.push_back({"name plate", C::kNamePlate, Bytes().Put(std::uint8_t{3}), nullptr,
                   [](CharaActor& c) { return c.GetNamePlate().GetFlags() == 1u; }});
  // Every colour option is on at construction: the commands clear them.
  cases.push_back({"colour distance rule", C::kColorDistanceRule, Bytes().Put(std::uint8_t{0}),
                   "Color.SetOption",
                   [](CharaActor& c) { return c.GetColor().GetOptions() == (0x3Fu & ~(1u << 0)); }});
  cases.push_back({"colour fade-in", C::kColorFadeIn, Bytes().Put(std::uint8_t{0}), "Color.SetOption",
                   [](CharaActor& c) { return c.GetColor().GetOptions() == (0x3Fu & ~(1u << 1)); }});
  cases.push_back({"colour hide fade", C::kColorHideFade, Bytes().Put(std::uint8_t{0}), "Color.SetOption",
                   [](CharaActor& c) { return c.GetColor().GetOptions() == (0x3Fu & ~(1u << 2)); }});
  cases.push_back({"colour pulse option", C::kColorPulse, Bytes().Put(std::uint8_t{0}), "Color.SetOption",
                   [](CharaActor& c) { return c.GetColor().GetOptions() == (0x3Fu & ~(1u << 5)); }});
  // The query starts enabled; the command switches it off.
  cases.push_back({"occlusion query", C::kOcclusionQuery, Bytes().Put(std::uint8_t{0}), nullptr,
                   [](CharaActor& c) { return !c.GetOcclusion().IsQueryEnabled(); }});
  cases.push_back({"reset", C::kReset, {}, "Action.Reset", {}});
  cases.push_back({"analog move", C::kAnalogMove, Bytes().Put(std::int32_t{-50}).Put(std::int32_t{100}),
                   nullptr, [](CharaActor& c) { return c.GetAnalogX() == -50 && c.GetAnalogY() == 100; }});
  cases.push_back({"stop keep moving", C::kStopKeepMoving, {}, "Move.SetKeepMoving.Off", {}});
  cases.push_back({"scale", C::kScale, Bytes().Vec(2, 2, 2, 1), "Scale.SetTargetScale", [](CharaActor& c) {
                     return c.GetPhysics().GetSettleCount() == 7 &&
                            c.GetScaleController().GetTarget().x == 2.0f &&
                            c.GetScaleController().GetFramesLeft() == 1;
                   }});
  cases.push_back({"heading", C::kHeading, Bytes().Vec(0, 1.25f, 0, 0), "Move.SetHeading", [](CharaActor& c) {
                     return std::fabs(c.GetHeading() - 1.25f) < 1e-6f && c.GetPhysics().GetSettleCount() == 7;
                   }});
  cases.push_back({"report and set position", C::kReportAndSetPosition, Bytes().Vec(4, 0, 0, 1),
                   "MovePath.Clear", [](CharaActor& c) { return c.GetSwitch5(); }});
  cases.push_back(
      {"hover target", C::kHoverTarget, Bytes().Zeros(4).Put(1.0f), "MainStatus.SetHoverTarget", {}});
  cases.push_back({"hide at once",
                   C::kColorCommand,
                   Bytes().Put(std::int32_t{0}).Put(std::int32_t{0}),
                   "Color.SetChannelFade",
                   {}});
  cases.push_back({"idle action 10", C::kColorCommand, Bytes().Put(std::int32_t{2}).Put(std::int32_t{10}),
                   nullptr, [](CharaActor& c) { return c.GetPendingIdleAction() == 10; }});
  cases.push_back({"value 1 fades back",
                   C::kColorCommand,
                   Bytes().Put(std::int32_t{2}).Put(std::int32_t{1}),
                   "Color.SetChannelFade",
                   {}});
  cases.push_back(
      {"appear by moving",
       C::kAppearByMoving,
       Bytes().Put(std::int32_t{0}).Put(std::int32_t{10}).Put(0.0f).Put(1.0f).Vec(1, 0, 0, 1).Vec(0, 0, 2, 0),
       "Move.StartDisplacement",
       {}});
  cases.push_back(
      {"idle name", C::kIdleName, Bytes().Text("cbnm_id3", 16), "MainStatus.SetNameOverride", {}});
  cases.push_back({"turn", C::kTurn, Bytes().Put(1.0f).Zeros(4).Put(std::uint16_t{2}), "Move.StartTurn", {}});
  cases.push_back({"turn and wait",
                   C::kTurnAndWait,
                   Bytes().Put(1.0f).Zeros(4).Put(std::uint16_t{0}),
                   "Move.StartTurn",
                   {}});
  cases.push_back({"cancel turn", C::kCancelTurn, {}, "Move.CancelCommandTurn", {}});
  cases.push_back({"target heading", C::kTargetHeading, Bytes().Put(0.5f), "Move.SetTargetHeading", {}});
  cases.push_back({"destination", C::kDestination, Bytes().Vec(1, 2, 3, 1), "Move.SetDestination", {}});
  cases.push_back({"move-end motion", C::kMoveEndMotion, Bytes().Put(std::int32_t{4}),
                   "Move.SetMoveEndMotion",
                   [](CharaActor& c) { return c.GetMove().GetMoveEndMotion() == 4; }});
  cases.push_back(
      {"status ticket", C::kStatusTicket, Bytes().Put(std::int32_t{4}), "StatusQueue.SetTicket", {}});
  cases.push_back(
      {"push status", C::kPushStatus, Bytes().Put(std::int32_t{4}), "StatusQueue.PushStatus", {}});
  cases.push_back({"push stance",
                   C::kPushStance,
                   Bytes().Put(std::int32_t{4}).Put(std::uint16_t{1}).Put(std::uint16_t{2}),
                   "StatusQueue.PushMove",
                   {}});
  cases.push_back({"main status", C::kMainStatus, Bytes().Put(std::int32_t{0}), "MainStatus.SetMainStatus",
                   [](CharaActor& c) { return c.GetMainStatus().GetRequestedStatus() == 2; }});
  cases.push_back({"sub-status", C::kSubStatus, Bytes().Put(std::int32_t{0x55}), "SubStatus.SetSubStatus",
                   [](CharaActor& c) { return c.GetSubStatus().GetSubStatus() == 0x55; }});
  cases.push_back({"conditions, refreshed", C::kConditionsRefresh, Bytes().Put(std::uint16_t{7}).Zeros(38),
                   "Condition.SetConditions.Refresh",
                   [](CharaActor& c) { return c.GetCondition().GetConditions()[0] == 7; }});
  cases.push_back({"conditions", C::kConditions, Bytes().Zeros(38).Put(std::uint16_t{9}),
                   "Condition.SetConditions",
                   [](CharaActor& c) { return c.GetCondition().GetConditions()[19] == 9; }});
  cases.push_back({"conditions enabled", C::kConditionEnabled, Bytes().Put(std::uint8_t{0}),
                   "Condition.SetEnabled", [](CharaActor& c) { return !c.GetCondition().IsEnabled(); }});
  cases.push_back({"move freeze", C::kMoveFreeze, Bytes().Put(std::uint8_t{3}), nullptr,
                   [](CharaActor& c) { return c.GetMoveFreeze() == 3; }});
  cases.push_back({"sound", C::kSound, Bytes().Put(std::int32_t{12}), "Sound.PlaySound", [](CharaActor& c) {
                     const auto& play = c.GetSound().GetLastPlay();
                     return play.kind == 2 && play.index == 12 && play.locator == -1 && play.channel == -1;
                   }});
  return cases;
}

bool Observed(const Harness& h, const CommandCase& c) {
  bool seen = c.call == nullptr || h.trace.Count(c.call) > 0;
  if (c.check) seen = seen && c.check(*h.chara);
  return seen;
}

TEST(CharaActorCommands, EveryKindHasItsEffectAndAShortPayloadIsIgnored) {
  for (const CommandCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    {
      Harness h;
      h.trace.calls.clear();
      h.SendBytes(c.kind, c.payload);
      EXPECT_TRUE(Observed(h, c));
    }
    if (c.payload.empty()) continue;
    Harness h;
    h.trace.calls.clear();
    std::vector<std::uint8_t> shortPayload(c.payload.begin(), c.payload.end() - 1);
    EXPECT_EQ(h.SendBytes(c.kind, shortPayload), 0u);
    EXPECT_TRUE(h.trace.calls.empty());
    EXPECT_FALSE(c.check && c.check(*h.chara));
    // A null payload with a size counts as empty.
    EXPECT_EQ(h.chara->Dispatch(c.kind, nullptr, static_cast<std::uint32_t>(c.payload.size())), 0u);
  }
}

TEST(CharaActorCommands, KindsWithoutAHandlerDoNothing) {
  for (std::int32_t kind : {-1, 2, 16, 26, 29, 56, 60, 72, 74, 1000}) {
    Harness h;
    h.trace.calls.clear();
    const std::vector<std::uint8_t> payload(64, 0xFF);
    EXPECT_EQ(h.SendBytes(kind, payload), 0u) << kind;
    EXPECT_TRUE(h.trace.calls.empty()) << kind;
    EXPECT_EQ(h.chara->GetStateFlags(), 0u) << kind;
  }
}

TEST(CharaActorCommands, ListsAndTextsMustEndInsideThePayload) {
  Harness h;
  // Kind 15 with only the terminator changes nothing.
  h.trace.calls.clear();
  h.SendBytes(CharaCommand::kMoveSpeeds, Bytes().Put(0.0f).Put(std::uint16_t{0xFFFF}).Zeros(2));
  EXPECT_EQ(h.trace.Count("Move.SetSpeed"), 0u);
  // Entries without a terminator are ignored as a whole.
  h.SendBytes(CharaCommand::kMoveSpeeds, Bytes().Put(30.0f).Put(std::uint16_t{1}).Zeros(2));
  EXPECT_EQ(h.trace.Count("Move.SetSpeed"), 0u);
  // Two entries and the terminator: two speeds.
  h.SendBytes(CharaCommand::kMoveSpeeds, Bytes()
                                             .Put(30.0f)
                                             .Put(std::uint16_t{1})
                                             .Zeros(2)
                                             .Put(60.0f)
                                             .Put(std::uint16_t{2})
                                             .Zeros(2)
                                             .Put(0.0f)
                                             .Put(std::uint16_t{0xFFFF})
                                             .Zeros(2));
  EXPECT_EQ(h.trace.Count("Move.SetSpeed"), 2u);
  // A name without its terminator is not taken.
  h.SendBytes(CharaCommand::kDisplayName, Bytes().Text("Aria", 4));
  EXPECT_TRUE(h.chara->GetDisplayName().empty());
  h.SendBytes(CharaCommand::kDisplayName, Bytes().Text("Aria", 8));
  EXPECT_EQ(h.chara->GetDisplayName(), "Aria");
}

TEST(CharaActorCommands, ScheduleTargetsMustLieInsideThePayload) {
  // The shell controller answers false; what is checked is that a count
  // naming more ids than the payload holds is refused before anything is
  // looked up (the sanitizer would see the over-read).
  Harness h;
  h.chara->Initialize();
  std::vector<std::uint8_t> payload =
      Bytes().Text("cbsa_atk0", 16).Put(std::int8_t{127}).Zeros(3).Put(std::int32_t{0});
  EXPECT_EQ(h.SendBytes(CharaCommand::kPlaySchedule, payload), 0u);
  EXPECT_EQ(h.trace.Count("SchEffectController.StartScheduleDirect"), 0u);
}

TEST(CharaActorCommands, CollisionTogglesAndReturnsToItsFirstState) {
  Harness h;
  const bool first = h.chara->IsCollisionEnabled();
  h.Send(CharaCommand::kCollision, std::int32_t{-1});
  EXPECT_NE(h.chara->IsCollisionEnabled(), first);
  h.Send(CharaCommand::kCollision, std::int32_t{-1});
  EXPECT_EQ(h.chara->IsCollisionEnabled(), first);
  h.Send(CharaCommand::kCollision, std::int32_t{1});
  EXPECT_TRUE(h.chara->IsCollisionEnabled());
  h.Send(CharaCommand::kCollision, std::int32_t{2});
  EXPECT_FALSE(h.chara->IsCollisionEnabled());
}

TEST(CharaActorCommands, ColorCommandSubKind1SendsEvent70) {
  Harness h;
  h.SendBytes(CharaCommand::kColorCommand, Bytes().Put(std::int32_t{1}).Put(std::int32_t{0}));
  const auto events = h.sink.Of(CharaCommand::kEventHidden);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload, (std::vector<std::uint8_t>{0}));
  // Another sub-kind does nothing.
  h.trace.calls.clear();
  h.SendBytes(CharaCommand::kColorCommand, Bytes().Put(std::int32_t{3}).Put(std::int32_t{0}));
  EXPECT_TRUE(h.trace.calls.empty());
}

TEST(CharaActorCommands, TheDirectionLookIsYawTimesPitchOnTheForwardVector) {
  // An independent reference in double precision: row vector (0, 0, 1)
  // times the rotation about y, times the rotation about x (the engine's
  // row-vector rotation matrices).
  struct Case {
    double pitch;
    double yaw;
  };
  const Case cases[] = {{0.0, std::numbers::pi / 2}, {0.3, 0.0}, {0.4, -1.1}, {-0.7, 2.5}};
  for (const Case& c : cases) {
    // Row-vector rotations (Direct3D's): (0, 0, 1) about y gives
    // (sin, 0, cos); (x, y, z) about x gives (x, y cos - z sin, y sin + z cos).
    const double x1 = std::sin(c.yaw), y1 = 0.0, z1 = std::cos(c.yaw);
    const double sp = std::sin(c.pitch), cp = std::cos(c.pitch);
    const double x2 = x1;
    const double y2 = y1 * cp - z1 * sp;
    const double z2 = y1 * sp + z1 * cp;

    Harness h;
    h.SendBytes(CharaCommand::kLookAtDirection, Bytes()
                                                    .Put(std::uint8_t{0})
                                                    .Put(std::uint8_t{0})
                                                    .Zeros(2)
                                                    .Put(1.0f)
                                                    .Put(static_cast<float>(c.pitch))
                                                    .Put(static_cast<float>(c.yaw)));
    const Vector& p = h.chara->GetLookAt().GetLastRequest().point;
    EXPECT_NEAR(p.x, x2, 1e-5) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(p.y, y2, 1e-5) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(p.z, z2, 1e-5) << c.pitch << " " << c.yaw;
  }
}

TEST(CharaActorCommands, ThePrefixedScheduleNameMarksWeaponsWith1) {
  const std::uint8_t name[16] = {'a', 't', 'k', '_', '0', '1', '2', '3',
                                 '4', '5', '6', '7', '8', '9', 'X', 'Y'};
  const auto weapon = CharaCommand::PrefixedScheduleName(name, true);
  EXPECT_STREQ(weapon.data(), "1atk_0123456789");
  EXPECT_EQ(weapon[15], '\0');
  const auto body = CharaCommand::PrefixedScheduleName(name, false);
  EXPECT_EQ(body[0], '0');
}

TEST(CharaActorCommands, AppearanceMergeFillsZeroWordsAndClearFlagBits) {
  struct Case {
    const char* name;
    std::uint32_t current0, incoming0;
    std::uint32_t currentFlags, incomingFlags;
    std::uint32_t merged0, mergedFlags;
  };
  const Case cases[] = {
      {"empty takes incoming", 0, 5, 0, 3, 5, 3},
      {"set word kept", 4, 5, 0, 0, 4, 0},
      {"set bit kept", 0, 0, 1, 0, 0, 1},
      {"clear bit taken", 0, 0, 1, 2, 0, 3},
      {"other flag bits not merged", 0, 0, 0, 0xFC, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppearanceRecord current;
    current.words[0] = c.current0;
    current.words[AppearanceRecord::kFlagsWord] = c.currentFlags;
    AppearanceRecord incoming;
    incoming.words[0] = c.incoming0;
    incoming.words[27] = 9;
    incoming.words[AppearanceRecord::kFlagsWord] = c.incomingFlags;
    current.MergeFrom(incoming);
    EXPECT_EQ(current.words[0], c.merged0);
    EXPECT_EQ(current.words[27], 9u);
    EXPECT_EQ(current.words[AppearanceRecord::kFlagsWord], c.mergedFlags);
  }
}

TEST(CharaActorCommands, TwoAppearanceChangesInOneFrameCauseOneResetAndOneRebuild) {
  Harness h;
  AppearanceRecord first;
  first.words[6] = 0x111;
  first.words[5] = 2;
  first.words[AppearanceRecord::kFlagsWord] = AppearanceRecord::kFlagPhysics;
  AppearanceRecord second;
  second.words[7] = 0x222;
  h.Send(CharaCommand::kAppearance, first);
  h.Send(CharaCommand::kAppearance, second);
  h.trace.calls.clear();
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.trace.Count("Action.Reset"), 1u);
  EXPECT_EQ(h.trace.Count("Visual.SetAppearance"), 1u);
  EXPECT_TRUE(h.chara->IsSetUpComplete());
  EXPECT_FALSE(h.chara->GetStateBit(CharaActor::kRebuildPending));
  // The rebuild takes the weapons from the incoming (last) record.
  EXPECT_EQ(h.chara->GetWeapons().GetRequestedModel(0), 0u);
  EXPECT_EQ(h.chara->GetWeapons().GetRequestedModel(1), 0x222u);
  // The current record merged both.
  EXPECT_EQ(h.chara->GetCurrentAppearance().words[6], 0x111u);
  EXPECT_EQ(h.chara->GetCurrentAppearance().words[7], 0x222u);
  // No voice in the incoming record: no sound table.
  EXPECT_EQ(h.chara->GetSound().GetSoundTable(), 0u);
  // A single field from a cut clip: kind 1 index 2 is word 8; a negative
  // value takes the current word back.
  h.chara->SetAppearanceField(1, 2, 0x333);
  EXPECT_EQ(h.chara->GetIncomingAppearance().words[8], 0x333u);
  EXPECT_EQ(h.chara->GetCurrentAppearance().words[8], 0x333u);
  h.chara->SetAppearanceField(1, 0, -1);
  EXPECT_EQ(h.chara->GetIncomingAppearance().words[6], 0x111u);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.chara->GetWeapons().GetRequestedModel(0), 0x111u);
  EXPECT_EQ(h.chara->GetWeapons().GetRequestedModel(2), 0x333u);
}

TEST(CharaActorCommands, TheVoiceWordLoadsItsSoundTableAtTheRebuild) {
  Harness h;
  AppearanceRecord record;
  record.words[AppearanceRecord::kVoiceWord] = 3;
  h.SetUp(record);
  EXPECT_EQ(h.chara->GetSound().GetSoundTable(), 0x27D8FFFFu + 3u);
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_actor_commands_test
