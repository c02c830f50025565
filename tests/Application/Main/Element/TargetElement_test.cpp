// The target element and the factory's target searches: the best
// candidate's score, the direction commands with their wrap, the lock, and
// targets let go when their element goes or falls out of range.

#include "Application/Main/Element/TargetElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/TargetSearchMirror.h"
#include "Application/Main/Element/TargetableCharacter.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::target_element_test {
namespace {

using TestSupport::RecordingSender;
using YORB::Ulka::Engine::Math::Vector;

// A character at a place of the test's choosing, facing +z.
class PlacedCharacter : public TalmereElement, public TargetableCharacter {
 public:
  using TalmereElement::TalmereElement;
  using TargetableCharacter::SetSearchPosition;
  TargetableCharacter* AsTargetable() override { return this; }
  float GetFacingAngle() const override { return angle; }
  float HitTestScreen(const Vector& point, const CameraElement& camera) const override {
    Vector screen{};
    camera.ProjectToScreen(GetSearchPosition(), &screen);
    const float d = std::hypot(point.x - screen.x, point.y - screen.y) * 100.0f;
    return d < 10.0f ? d : -1.0f;
  }
  void OnTargeted(bool targeted) override { targetedCalls.push_back(targeted); }
  float angle = 0.0f;
  std::vector<bool> targetedCalls;
};

TalmereElement* CreatePlaced(std::uint32_t id, Scene::SceneModuleInterface* sender,
                             TalmereElementContainer* container, ScriptClient* scripts) {
  auto* character = new PlacedCharacter(id, sender, container, scripts);
  character->SetVisible(true);
  return character;
}

using TestSupport::RoutedEventsInstalled;

class RecordingLink : public TargetLink {
 public:
  void SendTargetRecord(std::uint16_t kind, std::uint32_t id) override { records.push_back({kind, id}); }
  bool IsTargetable(std::int32_t, std::uint32_t, std::uint32_t) override { return true; }
  void OnTargetChanged(std::int32_t, std::uint32_t id) override { changed.push_back(id); }
  void OnTargetDecided(std::int32_t, std::uint32_t id) override { decided.push_back(id); }
  std::vector<std::pair<std::uint16_t, std::uint32_t>> records;
  std::vector<std::uint32_t> changed;
  std::vector<std::uint32_t> decided;
};

class TargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_.GetFactory().SetCreator(ElementKind::kChara, &CreatePlaced);
    auto* camera =
        dynamic_cast<CameraElement*>(container_.CreateElementWithId(ElementKind::kCamera, kCameraId));
    ASSERT_NE(nullptr, camera);
    // clip = (x / 10, y / 10, 0.5, 1): screen x is a tenth of world x.
    const float rows[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1};
    camera->OnReceiveEvent(CameraElement::kReportViewProjection, rows, sizeof rows);
    target_ = dynamic_cast<TargetElement*>(container_.CreateElementWithId(ElementKind::kTarget, kTargetId));
    ASSERT_NE(nullptr, target_);
    target_->SetLink(&link_);
    player_ = Place(0, 0);
    container_.SetActiveElement(player_);
  }
  PlacedCharacter* Place(float x, float z) {
    auto* character = static_cast<PlacedCharacter*>(container_.CreateElement(ElementKind::kChara));
    character->SetSearchPosition(Vector{x, 0.0f, z, 1.0f});
    return character;
  }
  void Execute(const char* name, std::int32_t value1 = 0) {
    const Yorb::Misc::Utf8String text(name);
    Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(text);
    Tovi::Input::CommandParameter parameter;
    parameter.value1 = value1;
    Tovi::Input::ElementCommandTarget commandTarget(*target_);
    command->Execute(parameter, &commandTarget, nullptr);
    Tovi::Input::RoutedCommand::Release(text);
  }
  TalmereElement* Current() const { return target_->GetSelectedSlot()->GetElement(); }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  RecordingLink link_;
  TargetElement* target_ = nullptr;
  PlacedCharacter* player_ = nullptr;
};

// The score w (range - d) + (1 - w) 90 cos, with range 50 and w 1/6.
float Score(float distance, float cosine) {
  const double w = 1.0 / 6.0;
  return static_cast<float>(w * (50.0 - distance) + (1.0 - w) * 90.0 * cosine);
}

TEST_F(TargetTest, PickBestWeighsDistanceAgainstDirection) {
  PlacedCharacter* ahead = Place(0, 10);     // score about 81.7
  PlacedCharacter* slanted = Place(4, 4);    // 45 degrees: about 60.5
  PlacedCharacter* behind = Place(0, -2);    // cosine -1: skipped
  PlacedCharacter* hidden = Place(0.5f, 2);  // the best, but not visible
  hidden->SetVisible(false);
  EXPECT_GT(Score(10, 1), Score(std::sqrt(32.0f), std::sqrt(0.5f)));
  EXPECT_EQ(ahead, container_.PickBest(*target_));
  ahead->SetVisible(false);
  EXPECT_EQ(slanted, container_.PickBest(*target_));
  slanted->SetVisible(false);
  EXPECT_EQ(nullptr, container_.PickBest(*target_)) << behind->GetId() << " lies behind";
}

// The search scores its candidates in blocks; crowds of sizes around the
// block's edges (and one of a single character) pick what a plain
// double-precision walk over the same rules picks: within 50 of the player,
// at most 60 degrees off its facing (+z), on the widened screen (here
// |x| < 10.5), the highest score, ties to the lower id.
TEST_F(TargetTest, PickBestOverCrowdsMatchesAPlainWalk) {
  struct Crowd {
    std::string name;
    int size;
    unsigned seed;
  };
  const std::vector<Crowd> crowds = {
      {"one character", 1, 1},   {"three, a part block", 3, 2}, {"a block less one", 63, 3},
      {"one full block", 64, 4}, {"a block and one", 65, 5},    {"two blocks and a part", 150, 6},
      {"many blocks", 300, 7},
  };
  std::vector<PlacedCharacter*> previous;
  for (const Crowd& crowd : crowds) {
    // The last crowd goes (the element pools are not endless).
    for (PlacedCharacter* character : previous) container_.DeleteElement(character->GetId());
    previous.clear();
    std::mt19937 random(crowd.seed);
    std::uniform_real_distribution<float> x(-15.0f, 15.0f);
    std::uniform_real_distribution<float> z(-10.0f, 60.0f);
    const PlacedCharacter* expected = nullptr;
    double bestScore = 0.0;
    for (int i = 0; i < crowd.size; ++i) {
      PlacedCharacter* character = Place(x(random), z(random));
      previous.push_back(character);
      if (random() % 7 == 0) {
        character->SetVisible(false);
        continue;
      }
      const double px = character->GetSearchPosition().x;
      const double pz = character->GetSearchPosition().z;
      const double distance = std::sqrt(px * px + pz * pz);
      if (distance > 50.0 || std::abs(px) >= 10.5) continue;
      const double cosine = distance > 0.0 ? pz / distance : 1.0;
      if (cosine < 0.5) continue;
      const double score = (1.0 / 6.0) * (50.0 - distance) + (5.0 / 6.0) * 90.0 * cosine;
      if (score > bestScore) {
        bestScore = score;
        expected = character;
      }
    }
    EXPECT_EQ(expected, container_.PickBest(*target_)) << crowd.name;
  }
}

// In a crowd of equal candidates, one that would outscore them all lies just
// past the screen's widened edge, in another block than the first of them:
// the first equal one wins (ties keep the lower id), never the one the
// screen turns away.
TEST_F(TargetTest, PickBestSkipsAStrongerCandidateOffScreenInALaterBlock) {
  std::vector<PlacedCharacter*> crowd;
  for (int i = 0; i < 130; ++i) crowd.push_back(Place(8, 8));      // score about 59.6 each
  crowd[69]->SetSearchPosition(Vector{10.6f, 0.0f, 45.0f, 1.0f});  // about 73.7, off screen
  EXPECT_EQ(crowd[0], container_.PickBest(*target_));
  crowd[69]->SetSearchPosition(Vector{10.4f, 0.0f, 45.0f, 1.0f});  // on screen now: it wins
  EXPECT_EQ(crowd[69], container_.PickBest(*target_));
}

// Accepts every character but the ones named.
class RejectingInfo : public ElementFactory::SearchInfoInterface {
 public:
  RejectingInfo(float range, float weight) : range_(range), weight_(weight) {}
  bool IsCandidate(TalmereElement* element) override {
    return std::find(rejected.begin(), rejected.end(), element) == rejected.end();
  }
  float GetRange() override { return range_; }
  float GetDistanceWeight() override { return weight_; }
  std::vector<const TalmereElement*> rejected;

 private:
  float range_;
  float weight_;
};

// The selection rule as plainly as it reads, in double precision: in id
// order, every visible character but the searcher that the fixture's camera
// shows on the widened screen (screen x is a tenth of world x), within range
// of the searcher, that the search info accepts and that lies within the
// minimum cosine of the facing; the highest score above 0, ties to the
// earlier. Gives the index into `spots`, -1 for none.
int ReferencePickBest(const std::vector<PlacedCharacter*>& spots, const PlacedCharacter& searcher,
                      RejectingInfo& info, double minCosine) {
  std::vector<int> order(spots.size());
  for (std::size_t i = 0; i < spots.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return spots[a]->GetId() < spots[b]->GetId(); });
  const Vector from = searcher.GetSearchPosition();
  const double faceX = std::sin(static_cast<double>(searcher.angle));
  const double faceZ = std::cos(static_cast<double>(searcher.angle));
  const double range = info.GetRange();
  const double weight = info.GetDistanceWeight();
  int best = -1;
  double bestScore = 0.0;
  for (const int i : order) {
    PlacedCharacter& candidate = *spots[i];
    if (!candidate.IsVisible() || candidate.GetId() == searcher.GetId()) continue;
    const Vector p = candidate.GetSearchPosition();
    const double screenX = p.x * 0.1;
    const double screenY = p.y * 0.1;
    if (screenX <= -1.05 || screenX >= 1.05 || screenY <= -1.25 || screenY > 1.0) continue;
    const double rx = p.x - from.x;
    const double ry = p.y - from.y;
    const double rz = p.z - from.z;
    if (std::sqrt(rx * rx + ry * ry + rz * rz) > range || !info.IsCandidate(&candidate)) continue;
    const double distance = std::sqrt(rx * rx + rz * rz);
    const double cosine = distance > 0.0 ? (rx * faceX + rz * faceZ) / distance : 1.0;
    if (cosine < minCosine) continue;
    const double score = weight * (range - distance) + (1.0 - weight) * 90.0 * cosine;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

// Named cases of the selection rule: ties, equal scores the candidate check
// splits (in one scoring block and across the edge of two), the range's and
// the score's edges, the facing's limit and turn, hidden and off-screen
// characters. Each picks the expected spot, as the plain reference does.
TEST_F(TargetTest, PickBestFollowsThePlainSelectionRule) {
  struct Spot {
    float x;
    float z;
    bool visible = true;
    bool rejected = false;
  };
  struct Case {
    std::string name;
    std::vector<Spot> spots;
    int expected;  // index into spots, -1 for none
    float range = 50.0f;
    float weight = 1.0f / 6.0f;
    float facing = 0.0f;
  };
  constexpr float kDegree = 3.14159265f / 180.0f;
  const auto around = [](float degrees, float distance) {
    return Spot{distance * std::sin(degrees * kDegree), distance * std::cos(degrees * kDegree)};
  };
  const auto equals = [](int count, int rejectedFirst) {
    std::vector<Spot> spots(static_cast<std::size_t>(count), Spot{2, 10});
    for (int i = 0; i < rejectedFirst; ++i) spots[static_cast<std::size_t>(i)].rejected = true;
    return spots;
  };
  const std::vector<Case> cases = {
      {"no one but the searcher", {}, -1},
      {"equal scores keep the lowest id", equals(3, 0), 0},
      {"equal scores, the first rejected: the next", equals(3, 1), 1},
      {"equal scores across two scoring blocks", equals(70, 64), 64},
      {"all equal ones rejected", equals(5, 5), -1},
      {"a stronger later one rejected", {{0, 20}, {0, 10, true, true}}, 0},
      {"a stronger earlier one rejected", {{0, 10, true, true}, {0, 20}}, 1},
      {"directly ahead at the range's edge", {{0, 50}}, 0},
      {"just past the range", {{0, 50.01f}}, -1},
      {"a score of 0 does not win", {{0, 50}}, -1, 50.0f, 1.0f},
      {"just above 0 wins", {{0, 49.5f}}, 0, 50.0f, 1.0f},
      {"past 60 degrees off the facing", {around(60.5f, 10), around(-61.0f, 8)}, -1},
      {"just inside 60 degrees", {around(60.5f, 10), around(59.5f, 10)}, 1},
      {"on the searcher's own spot: straight ahead", {{5, 30}, {0, 0}}, 1},
      {"hidden and off screen are skipped",
       {{0, 10, false}, {10.6f, 30}, {-10.6f, 30}, {10.4f, 30}, {1, 45, false}},
       3},
      {"facing turned round", {{0, 10}, {1, -10}}, 1, 50.0f, 1.0f / 6.0f, 3.14159265f},
      {"a turned facing sees the first ahead", {{-3, 0}, {3, 0}}, 1, 50.0f, 1.0f / 6.0f, 90.0f * kDegree},
  };
  for (const Case& c : cases) {
    player_->angle = c.facing;
    RejectingInfo info(c.range, c.weight);
    std::vector<PlacedCharacter*> spots;
    for (const Spot& spot : c.spots) {
      PlacedCharacter* character = Place(spot.x, spot.z);
      character->SetVisible(spot.visible);
      if (spot.rejected) info.rejected.push_back(character);
      spots.push_back(character);
    }
    const TalmereElement* expected = c.expected < 0 ? nullptr : spots[static_cast<std::size_t>(c.expected)];
    EXPECT_EQ(c.expected, ReferencePickBest(spots, *player_, info, 0.5)) << c.name << ": the reference";
    EXPECT_EQ(expected,
              container_.GetFactory().PickBest(player_->GetSearchPosition(), player_->GetId(), info, 0.5f))
        << c.name;
    // Out of the next cases' way; no id is handed out twice, so the next
    // case's characters come in id order too.
    for (PlacedCharacter* character : spots) character->SetVisible(false);
  }
  RejectingInfo info(50.0f, 1.0f / 6.0f);
  EXPECT_EQ(nullptr, container_.GetFactory().PickBest(Vector{0, 0, 0, 1}, 0xFFFF0u, info, 0.5f))
      << "a searcher not in the character map";
}

// The same character with its bases the other way round: its element part
// goes first, so the factory lets its search entry go before the character
// part does (the other order lets the character leave first).
class ReversedCharacter : public TargetableCharacter, public TalmereElement {
 public:
  using TalmereElement::TalmereElement;
  using TargetableCharacter::SetSearchPosition;
  TargetableCharacter* AsTargetable() override { return this; }
  float GetFacingAngle() const override { return 0.0f; }
  float HitTestScreen(const Vector&, const CameraElement&) const override { return -1.0f; }
};

// Odd ids make the reversed kind.
TalmereElement* CreateEitherKind(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                 TalmereElementContainer* container, ScriptClient* scripts) {
  if ((id & 1u) != 0) return new ReversedCharacter(id, sender, container, scripts);
  return CreatePlaced(id, sender, container, scripts);
}

void MoveTo(TalmereElement* element, const Vector& place) {
  if (auto* placed = dynamic_cast<PlacedCharacter*>(element)) placed->SetSearchPosition(place);
  if (auto* reversed = dynamic_cast<ReversedCharacter*>(element)) reversed->SetSearchPosition(place);
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The searches' copy against the characters themselves: one entry per
// character of the map that offers a place, in id order, with the same
// place (to the bit) and visibility, and the lanes past the last entry
// empty and hidden.
::testing::AssertionResult MirrorMatches(const ElementFactory& factory) {
  const TargetSearchMirror& mirror = factory.GetSearchMirror();
  std::size_t index = 0;
  for (const auto& [id, element] : factory.GetCharacters()) {
    const TargetableCharacter* character = element->AsTargetable();
    if (character == nullptr) continue;
    if (index >= mirror.Size()) return ::testing::AssertionFailure() << "no entry for " << std::hex << id;
    const TargetSearchMirror::Entry& entry = mirror.EntryAt(index);
    if (entry.id != id || entry.element != element || entry.character != character)
      return ::testing::AssertionFailure() << "entry " << index << " is not " << std::hex << id;
    const Vector a = mirror.PositionAt(index);
    const Vector b = character->GetSearchPosition();
    if (!SameBits(a.x, b.x) || !SameBits(a.y, b.y) || !SameBits(a.z, b.z))
      return ::testing::AssertionFailure() << "entry " << index << " has another place";
    if (mirror.IsVisibleAt(index) != element->IsVisible())
      return ::testing::AssertionFailure() << "entry " << index << " has another visibility";
    ++index;
  }
  if (index != mirror.Size())
    return ::testing::AssertionFailure() << mirror.Size() - index << " entries too many";
  const auto& lanes = mirror.GetLanes();
  if (lanes.size() != (index + TargetSearchMirror::kLanes - 1) / TargetSearchMirror::kLanes)
    return ::testing::AssertionFailure() << lanes.size() << " lane groups for " << index << " entries";
  for (std::size_t at = index; at < lanes.size() * TargetSearchMirror::kLanes; ++at) {
    const Vector p = mirror.PositionAt(at);
    if (mirror.IsVisibleAt(at) || p.x != 0.0f || p.y != 0.0f || p.z != 0.0f)
      return ::testing::AssertionFailure() << "lane " << at << " past the end is not empty";
  }
  return ::testing::AssertionSuccess();
}

// Characters come (at any place of the id order, across the groups' edges),
// move, hide, show and go (from the middle too, either part first), in a
// seeded random order: after every step the searches' copy matches the
// characters, and now and then the pick matches the plain reference.
TEST_F(TargetTest, TheSearchCopyFollowsEveryChange) {
  container_.GetFactory().SetCreator(ElementKind::kChara, &CreateEitherKind);
  // Server ids (outside the pools) below the player's, picked at random so
  // that new characters land anywhere in the order.
  constexpr std::uint32_t kFirstServerId = 0x10000000;
  constexpr std::uint32_t kServerIds = 40;
  std::mt19937 random(17);
  std::uniform_real_distribution<float> x(-15.0f, 15.0f);
  std::uniform_real_distribution<float> z(-10.0f, 60.0f);
  std::vector<std::uint32_t> present;
  const auto pick = [&](const std::vector<std::uint32_t>& ids) { return ids[random() % ids.size()]; };
  ASSERT_TRUE(MirrorMatches(container_.GetFactory()));
  for (int step = 0; step < 600; ++step) {
    const unsigned operation = present.empty() ? 0 : random() % 5;
    if (operation == 0 && present.size() < kServerIds) {  // a character comes
      std::uint32_t id = 0;
      do {
        id = kFirstServerId + static_cast<std::uint32_t>(random() % kServerIds);
      } while (std::find(present.begin(), present.end(), id) != present.end());
      TalmereElement* element = container_.CreateElementWithId(ElementKind::kChara, id);
      ASSERT_NE(nullptr, element);
      MoveTo(element, Vector{x(random), 0.0f, z(random), 1.0f});
      element->SetVisible(random() % 3 != 0);
      present.push_back(id);
    } else if (operation == 1) {  // one goes
      const std::uint32_t id = pick(present);
      container_.DeleteElement(id);
      std::erase(present, id);
    } else if (operation == 2) {  // one moves
      MoveTo(container_.FindElement(pick(present)), Vector{x(random), 0.0f, z(random), 1.0f});
    } else if (!present.empty()) {  // one hides or shows
      TalmereElement* element = container_.FindElement(pick(present));
      element->SetVisible(!element->IsVisible());
    }
    ASSERT_TRUE(MirrorMatches(container_.GetFactory())) << "after step " << step;
    if (step % 25 != 0) continue;
    std::vector<PlacedCharacter*> spots;
    for (const auto& [id, element] : container_.GetFactory().GetCharacters()) {
      if (auto* placed = dynamic_cast<PlacedCharacter*>(element); placed != nullptr && placed != player_)
        spots.push_back(placed);
    }
    // The reversed ones all face +z but take no part in the reference: out
    // of the way, behind the player.
    for (const std::uint32_t id : present) {
      if ((id & 1u) != 0) MoveTo(container_.FindElement(id), Vector{0.0f, 0.0f, -5.0f, 1.0f});
    }
    RejectingInfo info(50.0f, 1.0f / 6.0f);
    const int expected = ReferencePickBest(spots, *player_, info, 0.5);
    EXPECT_EQ(expected < 0 ? nullptr : spots[static_cast<std::size_t>(expected)],
              container_.GetFactory().PickBest(player_->GetSearchPosition(), player_->GetId(), info, 0.5f))
        << "after step " << step;
  }
  for (const std::uint32_t id : present) container_.DeleteElement(id);
  EXPECT_TRUE(MirrorMatches(container_.GetFactory()));
}

// A character outliving the copy it was in stops writing into it; one that
// goes first leaves it, and the entries after it move up.
TEST(TargetSearchMirrorTest, EitherSideMayGoFirst) {
  PlacedCharacter first(0x10u, nullptr, nullptr, nullptr);
  PlacedCharacter last(0x30u, nullptr, nullptr, nullptr);
  {
    TargetSearchMirror mirror;
    mirror.Insert(0, {first.GetId(), &first, &first});
    mirror.Insert(1, {last.GetId(), &last, &last});
    {
      PlacedCharacter middle(0x20u, nullptr, nullptr, nullptr);
      middle.SetVisible(true);
      middle.SetSearchPosition(Vector{2.0f, 0.0f, 2.0f, 1.0f});
      mirror.Insert(1, {middle.GetId(), &middle, &middle});
      EXPECT_TRUE(mirror.IsVisibleAt(1));
      EXPECT_EQ(2.0f, mirror.PositionAt(1).x);
    }
    ASSERT_EQ(2u, mirror.Size());
    EXPECT_EQ(&last, mirror.EntryAt(1).element);
    last.SetSearchPosition(Vector{3.0f, 0.0f, 3.0f, 1.0f});
    last.SetVisible(true);
    EXPECT_EQ(3.0f, mirror.PositionAt(1).x) << "the moved-up entry is still the character's";
    EXPECT_TRUE(mirror.IsVisibleAt(1));
    EXPECT_FALSE(mirror.IsVisibleAt(2)) << "the freed lane";
  }
  // The copy is gone: these reach nothing (the sanitizer build would see a
  // write into freed memory).
  first.SetSearchPosition(Vector{1.0f, 0.0f, 1.0f, 1.0f});
  last.SetVisible(false);
  EXPECT_EQ(1.0f, first.GetSearchPosition().x);
}

TEST_F(TargetTest, DirectionCommandsStepAcrossTheScreenAndWrap) {
  PlacedCharacter* left = Place(-5, 20);
  PlacedCharacter* middle = Place(1, 20);
  PlacedCharacter* right = Place(6, 20);
  target_->SetTarget(0, middle);
  Execute("TalmereCommands.ChangeTargetRight");
  EXPECT_EQ(right, Current());
  Execute("TalmereCommands.ChangeTargetNext");
  EXPECT_EQ(left, Current()) << "nothing further right: the leftmost";
  Execute("TalmereCommands.ChangeTargetPrev");
  EXPECT_EQ(right, Current()) << "nothing further left: the rightmost";
  Execute("TalmereCommands.ChangeTargetLeft");
  EXPECT_EQ(middle, Current());
  // With no target, a direction command falls back to the player.
  target_->SetTarget(0, nullptr);
  Execute("TalmereCommands.ChangeTargetRight");
  EXPECT_EQ(player_, Current());
}

TEST_F(TargetTest, TheSameTargetSendsNothingAndChangesAreReported) {
  PlacedCharacter* other = Place(2, 10);
  sender_.packets.clear();
  target_->SetTarget(0, other);
  EXPECT_EQ(1u, sender_.packets.size()) << "actor event 0 with the id";
  EXPECT_EQ(other->GetId(), sender_.packets.back().Word(0));
  EXPECT_EQ((std::vector<bool>{true}), other->targetedCalls);
  EXPECT_EQ((std::vector<std::uint32_t>{other->GetId()}), link_.changed);
  target_->SetTarget(0, other);
  EXPECT_EQ(1u, sender_.packets.size());
  EXPECT_EQ(1u, link_.changed.size());
}

TEST_F(TargetTest, TheLockAndTheTargetGoWithTheirElement) {
  PlacedCharacter* other = Place(2, 10);
  target_->SetTarget(0, other);
  Execute("TalmereCommands.LockTarget");
  EXPECT_EQ(other, target_->GetLockedElement());
  EXPECT_TRUE(target_->GetSelectedSlot()->IsLocked());
  ASSERT_FALSE(link_.records.empty());
  EXPECT_EQ(std::make_pair(TargetElement::kRecordLock, other->GetId()), link_.records.back());
  container_.DeleteElement(other->GetId());
  EXPECT_EQ(nullptr, target_->GetLockedElement());
  EXPECT_EQ(nullptr, Current());
  EXPECT_FALSE(target_->GetSelectedSlot()->IsLocked());
  // The player itself is never locked.
  target_->SetTarget(0, player_);
  target_->SetLock(true);
  EXPECT_EQ(nullptr, target_->GetLockedElement());
}

TEST_F(TargetTest, ATargetOutOfRangeIsDroppedAtTheNextUpdate) {
  PlacedCharacter* other = Place(2, 10);
  target_->SetTarget(0, other);
  target_->Update();
  EXPECT_EQ(other, Current());
  other->SetSearchPosition(Vector{0.0f, 0.0f, 50.5f, 1.0f});
  target_->Update();
  EXPECT_EQ(nullptr, Current());
}

TEST_F(TargetTest, FollowModeRetargetsEveryUpdateAndIgnoresDirections) {
  PlacedCharacter* ahead = Place(0, 10);
  PlacedCharacter* aside = Place(3, 10);
  Execute("TalmereCommands.ChangeTargetMode", TargetElement::kModeFollowBest);
  EXPECT_EQ(TargetElement::kModeFollowBest, target_->GetSearchMode());
  target_->Update();
  EXPECT_EQ(ahead, Current());
  Execute("TalmereCommands.ChangeTargetRight");
  EXPECT_EQ(ahead, Current()) << "direction commands wait in follow mode";
  ahead->SetVisible(false);
  target_->Update();
  EXPECT_EQ(aside, Current());
}

}  // namespace
}  // namespace Application::Main::Element::target_element_test
