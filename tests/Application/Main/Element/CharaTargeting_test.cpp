// Real character elements as targets of the target searches: every path
// that moves a character (its actor's report, the server's transform, a
// script's place, its parents' moves) reaches the searches' copy; the
// searches find them, follow their moves and visibility and lose them when
// they go; the facing with parents; the screen hit test; the look-at the
// target element asks for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetElement.h"
#include "Application/Main/Element/TargetSearchMirror.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::chara_targeting_test {
namespace {

using TestSupport::RecordingSender;
using YORB::Ulka::Engine::Math::Vector;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNear = 1.0f;
constexpr float kFar = 100.0f;

// Range 50, weight 1/6, every character a candidate.
class AllCandidates : public ElementFactory::SearchInfoInterface {
 public:
  bool IsCandidate(TalmereElement*) override { return true; }
  float GetRange() override { return 50.0f; }
  float GetDistanceWeight() override { return 1.0f / 6.0f; }
};

class CharaTargetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_ = dynamic_cast<CameraElement*>(container_.CreateElementWithId(ElementKind::kCamera, kCameraId));
    ASSERT_NE(nullptr, camera_);
    // A camera at the origin looking along +z: screen x = x / z, y = y / z,
    // depth 0 at z 1 and 1 at z 100 (rows as the actor reports them).
    const float depthScale = kFar / (kFar - kNear);
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, depthScale, 1, 0, 0, -kNear * depthScale, 0};
    camera_->OnReceiveEvent(CameraElement::kReportViewProjection, rows, sizeof rows);
    player_ = Make();
  }
  CharaElement* Make() {
    auto* chara = dynamic_cast<CharaElement*>(container_.CreateElement(ElementKind::kChara));
    EXPECT_NE(nullptr, chara) << "the factory makes real characters";
    return chara;
  }
  // The actor's place report: position (w 1) and direction.
  static void Report(CharaElement* chara, float x, float y, float z, float direction = 0.0f) {
    const float place[5] = {x, y, z, 1.0f, direction};
    chara->OnReceiveEvent(CharaElement::kActorPlace, place, sizeof place);
  }
  static void Show(CharaElement* chara, bool visible) {
    const std::uint8_t shown = visible ? 1 : 0;
    chara->OnReceiveEvent(CharaElement::kActorVisible, &shown, sizeof shown);
  }
  ElementFactory& Factory() { return container_.GetFactory(); }
  TalmereElement* Best() {
    return Factory().PickBest(player_->GetSearchPosition(), player_->GetId(), info_, 0.5f);
  }
  TalmereElement* RightOf(const TalmereElement* current) {
    return Factory().PickNext(player_->GetSearchPosition(), current->GetId(), ElementFactory::kRightNearest,
                              info_);
  }
  TalmereElement* At(float x, float y) {
    return Factory().PickAtScreenPoint(player_->GetSearchPosition(), Vector{x, y, 0.0f, 1.0f}, info_);
  }
  // The character's entry in the searches' copy holds its world place.
  ::testing::AssertionResult MirroredAt(const CharaElement* chara, float x, float y, float z) {
    const TargetSearchMirror& mirror = Factory().GetSearchMirror();
    const std::size_t index = mirror.Find(chara->GetId(), chara);
    if (index == mirror.Size()) return ::testing::AssertionFailure() << "not in the search copy";
    const Vector at = mirror.PositionAt(index);
    const Vector own = chara->GetSearchPosition();
    if (at.x != x || at.y != y || at.z != z || own.x != x || own.y != y || own.z != z || own.w != 1.0f)
      return ::testing::AssertionFailure() << "at (" << at.x << ", " << at.y << ", " << at.z << "), kept ("
                                           << own.x << ", " << own.y << ", " << own.z << ", " << own.w << ")";
    return ::testing::AssertionSuccess();
  }

  TestSupport::RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  AllCandidates info_;
  CameraElement* camera_ = nullptr;
  CharaElement* player_ = nullptr;
};

// Three characters before the player, who stands at the origin facing +z:
// a straight ahead, b to the right, c to the left. Each step changes one
// thing the way the program does; the three searches then pick what the
// rules give (scores with range 50 and weight 1/6: a 81.7, b 78.4, c 79.1;
// screen x: a 0, b 0.3, c -0.25).
TEST_F(CharaTargetingTest, TheSearchesFindRealCharactersAndFollowThem) {
  CharaElement* a = Make();
  CharaElement* b = Make();
  CharaElement* c = Make();
  const std::uint32_t cId = c->GetId();
  Report(a, 0, 0, 10);
  Report(b, 3, 0, 10);
  Report(c, -3, 0, 12);
  struct Step {
    std::string name;
    std::function<void()> change;
    const TalmereElement* best;
    const TalmereElement* rightOfA;
    float pointX;
    float pointY;
    const TalmereElement* atPoint;
  };
  const std::vector<Step> steps = {
      {"nobody shown yet", [] {}, nullptr, nullptr, 0.3f, 0.1f, nullptr},
      {"shown by their actors",
       [&] {
         Show(a, true);
         Show(b, true);
         Show(c, true);
       },
       a, b, 0.3f, 0.1f, b},
      {"a hidden: c outscores b", [&] { Show(a, false); }, c, b, 0.0f, 0.1f, nullptr},
      {"b reported behind the player", [&] { Report(b, 3, 0, -10); }, c, nullptr, 0.3f, 0.1f, nullptr},
      {"a shown again", [&] { Show(a, true); }, a, nullptr, 0.0f, 0.1f, a},
      {"b set close ahead by the server's transform",
       [&] {
         b->ServerSetTransform({0.5f, 0.0f, 5.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 1, 0);
       },
       b, b, 0.1f, 0.2f, b},
      {"b set aside by a script",
       [&] {
         b->SetPosition({-20.0f, 0.0f, 10.0f, 1.0f});
       },
       a, nullptr, 0.1f, 0.2f, nullptr},
      {"c reported under the point", [&] { Report(c, 1, 0, 10); }, a, c, 0.1f, 0.1f, c},
      {"c destroyed", [&] { container_.DeleteElement(c->GetId()); }, a, nullptr, 0.1f, 0.1f, nullptr},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(step.best, Best()) << step.name << ": the best";
    EXPECT_EQ(step.rightOfA, RightOf(a)) << step.name << ": right of a";
    EXPECT_EQ(step.atPoint, At(step.pointX, step.pointY)) << step.name << ": at the point";
  }
  const TargetSearchMirror& mirror = Factory().GetSearchMirror();
  EXPECT_EQ(3u, mirror.Size()) << "the player, a and b; c left the copy";
  const std::size_t at = mirror.LowerBound(cId);
  EXPECT_TRUE(at == mirror.Size() || mirror.EntryAt(at).id != cId) << "nothing under c's id";
  EXPECT_TRUE(MirroredAt(a, 0, 0, 10));
  EXPECT_TRUE(MirroredAt(b, -20, 0, 10));
}

// Every way a character's world place changes, in turn on one character
// (its parent and grandparent are characters too): the searches' copy
// holds the world place after each, with w 1 whatever the parents' w add
// up to. The actor's report and a script's place set the position relative
// to the parent, as before.
TEST_F(CharaTargetingTest, EveryPlaceChangeReachesTheSearchCopy) {
  CharaElement* grandparent = Make();
  CharaElement* parent = Make();
  CharaElement* child = Make();
  struct Case {
    std::string name;
    std::function<void()> change;
    float x, y, z;
  };
  const std::vector<Case> cases = {
      {"a new character: the origin", [] {}, 0, 0, 0},
      {"the actor's report", [&] { Report(child, 1, 0, 10); }, 1, 0, 10},
      {"the server's transform",
       [&] {
         child->ServerSetTransform({2.0f, 0.0f, 11.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 1, 0);
       },
       2, 0, 11},
      {"a script's place",
       [&] {
         child->SetPosition({3.0f, 0.0f, 12.0f, 1.0f});
       },
       3, 0, 12},
      {"put under a parent",
       [&] {
         Report(parent, 10, 1, 0);
         child->SetParent(parent);
       },
       13, 1, 12},
      {"the parent moves", [&] { Report(parent, 20, 2, 0); }, 23, 2, 12},
      {"the parent put under a grandparent",
       [&] {
         Report(grandparent, 0, 0, 100);
         parent->SetParent(grandparent);
       },
       23, 2, 112},
      {"the grandparent moves",
       [&] {
         grandparent->SetPosition({0.0f, 0.0f, 200.0f, 1.0f});
       },
       23, 2, 212},
      {"the child's own report under its parents", [&] { Report(child, 1, 0, 1); }, 21, 2, 201},
      {"the parent let go", [&] { child->SetParent(nullptr); }, 1, 0, 1},
      {"no longer moved by the old parent", [&] { Report(parent, 5, 5, 5); }, 1, 0, 1},
      {"under the parent again", [&] { child->SetParent(parent); }, 6, 5, 206},
      {"the grandparent destroyed first", [&] { container_.DeleteElement(grandparent->GetId()); }, 6, 5, 6},
      {"the parent destroyed first", [&] { container_.DeleteElement(parent->GetId()); }, 1, 0, 1},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(MirroredAt(child, c.x, c.y, c.z)) << c.name;
  }
  EXPECT_EQ(nullptr, child->GetParent());
}

// The facing is the direction with the parents', kept in [-pi, pi]: the
// best pick from a character under parents (all at the origin) goes to the
// candidate it faces. left and right lie 45 degrees either side of +z.
TEST_F(CharaTargetingTest, TheFacingAddsTheParentsDirections) {
  CharaElement* grandparent = Make();
  CharaElement* parent = Make();
  CharaElement* searcher = Make();
  parent->SetParent(grandparent);
  searcher->SetParent(parent);
  CharaElement* left = Make();
  CharaElement* right = Make();
  Report(left, -5, 0, 5);
  Report(right, 5, 0, 5);
  Show(left, true);
  Show(right, true);
  struct Case {
    std::string name;
    float grandparent, parent, own;
    float facing;
    const TalmereElement* best;
  };
  const float quarter = kPi / 4.0f;
  const std::vector<Case> cases = {
      {"its own direction alone", 0, 0, quarter, quarter, right},
      {"the parent's added", 0, -kPi / 2.0f, quarter, -quarter, left},
      {"both parents' added", kPi / 8.0f, kPi / 8.0f, 0, quarter, right},
      {"straight ahead: the tie keeps the lower id", 0, quarter, -quarter, 0, left},
      {"past a half turn it wraps", 0, 1.5f * kPi, quarter, -quarter, left},
  };
  for (const Case& c : cases) {
    grandparent->SetDirection(c.grandparent);
    parent->SetDirection(c.parent);
    searcher->SetDirection(c.own);
    EXPECT_NEAR(c.facing, searcher->GetFacingAngle(), 1e-5f) << c.name;
    EXPECT_EQ(c.best, Factory().PickBest(searcher->GetSearchPosition(), searcher->GetId(), info_, 0.5f))
        << c.name;
  }
}

// The screen hit test: the rectangle about the projected corners of the
// character's box (half-width 0.5 and height 2 unless the actor reported
// its bounds), the value the distance from the rectangle's centre. At
// (0, 0, 10) the box spans screen x within +-0.5 / 9.5 and y from 0 to
// 2 / 9.5.
TEST_F(CharaTargetingTest, TheScreenHitTestCoversTheProjectedBox) {
  CharaElement* chara = Make();
  struct Case {
    std::string name;
    float x, y, z;
    float bounds[8];
    float pointX, pointY;
    float expected;  // negative: a miss
  };
  const float centreY = 1.0f / 9.5f;
  const std::vector<Case> cases = {
      {"at the centre", 0, 0, 10, {}, 0.0f, centreY, 0.0f},
      {"off the centre", 0, 0, 10, {}, 0.05f, 0.0f, std::hypot(0.05f, centreY)},
      {"past the side", 0, 0, 10, {}, 0.06f, 0.1f, -1.0f},
      {"above the head", 0, 0, 10, {}, 0.0f, 0.22f, -1.0f},
      {"below the feet", 0, 0, 10, {}, 0.0f, -0.01f, -1.0f},
      {"taller by its reported bounds",
       0,
       0,
       10,
       {-0.5f, 0, -0.5f, 1, 0.5f, 4, 0.5f, 1},
       0.0f,
       0.4f,
       0.4f - 2.0f / 9.5f},
      {"narrower by its reported bounds",
       0,
       0,
       10,
       {-0.1f, 0, -0.1f, 1, 0.1f, 2, 0.1f, 1},
       0.03f,
       0.1f,
       -1.0f},
      {"behind the camera", 0, 0, -10, {}, 0.0f, 0.0f, -1.0f},
      {"in front of the near plane", 0, 0, 0.4f, {}, 0.0f, 0.5f, -1.0f},
      {"reaching behind the camera", 0, 0, 1.2f, {-1.5f, 0, -1.5f, 1, 1.5f, 2, 1.5f, 1}, 0.0f, 0.5f, -1.0f},
      {"beyond the far plane", 0, 0, 150, {}, 0.0f, 0.005f, -1.0f},
  };
  for (const Case& c : cases) {
    chara->OnReceiveEvent(CharaElement::kActorBounds, c.bounds, sizeof c.bounds);
    Report(chara, c.x, c.y, c.z);
    const float hit = chara->HitTestScreen(Vector{c.pointX, c.pointY, 0.0f, 1.0f}, *camera_);
    if (c.expected < 0.0f) {
      EXPECT_LT(hit, 0.0f) << c.name;
    } else {
      EXPECT_NEAR(c.expected, hit, 1e-5f) << c.name;
    }
  }
}

// Two characters overlap on screen: the pick at a point goes to the one
// whose rectangle's centre is nearer the point.
TEST_F(CharaTargetingTest, ThePickAtAPointTakesTheNearerCentre) {
  CharaElement* near = Make();
  CharaElement* far = Make();
  Report(near, 0, 0, 5);
  Report(far, 0.3f, 0, 10);
  Show(near, true);
  Show(far, true);
  EXPECT_EQ(near, At(0.0f, 0.2f));
  EXPECT_EQ(far, At(0.05f, 0.1f)) << "inside both, nearer the far one's centre";
  EXPECT_EQ(nullptr, At(-0.5f, 0.1f));
}

// With no character controlled, a new main target turns the active
// character's head through its look-at arbitration: the server's source
// (priority 100), blend 1, below what a script asks.
TEST_F(CharaTargetingTest, ANewTargetTurnsTheActiveCharactersHead) {
  auto* target =
      dynamic_cast<TargetElement*>(container_.CreateElementWithId(ElementKind::kTarget, kTargetId));
  ASSERT_NE(nullptr, target);
  CharaElement* other = Make();
  container_.SetActiveElement(player_);
  ASSERT_EQ(nullptr, container_.GetControlledCharacter());
  player_->Update();
  sender_.packets.clear();
  target->SetTarget(0, other);
  player_->Update();
  const auto lookAt =
      static_cast<std::uint16_t>(CharaLookAt::kEventCharacter + TalmereElement::kPacketFirstEvent);
  std::vector<TestSupport::SentPacket> sent;
  for (const TestSupport::SentPacket& packet : sender_.packets)
    if (packet.id == player_->GetId() && packet.type == lookAt) sent.push_back(packet);
  ASSERT_EQ(2u, sent.size()) << "one for each channel";
  float blend = 0.0f;
  std::memcpy(&blend, sent[0].payload.data() + 8, sizeof blend);
  EXPECT_EQ(other->GetId(), sent[0].Word(4));
  EXPECT_EQ(1.0f, blend);
  const CharaLookAt::Request& request = player_->GetLookAt().Get(0, CharaLookAt::kServer);
  EXPECT_EQ(other->GetId(), request.target);
  EXPECT_EQ(CharaLookAt::kCharacter, request.GetType());
  // A script's look-at outranks it; the next target does not take over.
  player_->LookAtCharacter(CharaLookAt::kScript, player_->GetId() + 1, 0.5f, false);
  target->SetTarget(0, nullptr);
  EXPECT_EQ(player_->GetId() + 1, player_->GetLookAt().Get(0, CharaLookAt::kScript).target);
  EXPECT_EQ(kNullId, player_->GetLookAt().Get(0, CharaLookAt::kServer).target);
}

}  // namespace
}  // namespace Application::Main::Element::chara_targeting_test
