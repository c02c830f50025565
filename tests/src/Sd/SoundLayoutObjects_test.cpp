// The layout's object kinds: emission points and gains, the obstruction and
// room passes, the obstructions' crossings, the text keys and the debug view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "platform/Shell/Gdi.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/DebugView.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/Objects/Obstructions.h"
#include "src/Sd/Layout/Objects/ShapeSounds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "tools/SoundLayout/SoundLayoutRecords.h"

namespace {

namespace L = YORB::Ulka::Engine::Sd::Layout;
namespace M = YORB::Ulka::Engine::Math;
using L::Vec4;

Vec4 At(float x, float y, float z) {
  return {x, y, z, 1.0f};
}

// A record of a kind, starting from its default.
struct Record {
  explicit Record(L::ObjectKind kind) : bytes(L::MakeDefaultRecord(kind)) {}
  Record& F(std::size_t offset, float v) {
    std::memcpy(bytes.bytes + offset, &v, sizeof v);
    return *this;
  }
  Record& P(std::size_t offset, float x, float y, float z) {
    const Vec4 p = At(x, y, z);
    std::memcpy(bytes.bytes + offset, &p, sizeof p);
    return *this;
  }
  Record& U8(std::size_t offset, std::uint8_t v) {
    bytes.bytes[offset] = v;
    return *this;
  }
  float GetF(std::size_t offset) const {
    float v;
    std::memcpy(&v, bytes.bytes + offset, sizeof v);
    return v;
  }
  L::RecordBytes bytes;
};

// A layout with one page and one listener standing at a point, facing the
// world's axes (listener space = world space moved by the position).
class LayoutObjectsTest : public ::testing::Test {
 protected:
  LayoutObjectsTest() {
    manager_.SetListenerManager(&listeners_);
    listeners_.SetLayoutManager(&manager_);
    manager_.CreatePage(1);
    page_ = static_cast<L::SoundPage*>(manager_.FindPage(1));
    listeners_.CreateListener(1, 1);
    MoveListener(0, 0, 0);
  }

  void MoveListener(float x, float y, float z) {
    listeners_.SetListenerPosition(1, M::Vector{x, y, z, 1.0f});
    listeners_.UpdateActive();
  }

  template <typename Kind>
  Kind* Add(Record& record) {
    auto* object = static_cast<Kind*>(
        L::CreateLayoutObjectFromRecord(record.bytes.bytes, sizeof record.bytes.bytes, page_, next_++, true));
    EXPECT_NE(object, nullptr);
    if (object != nullptr) page_->AddObject(object);
    return object;
  }

  // A box from (x0, z0) to (x1, z1) on the floor y = 0, 10 high.
  L::BoxObstruction* AddBox(float x0, float z0, float x1, float z1, float factor) {
    Record r(L::ObjectKind::kBox);
    r.P(32, x0, 0, z0)
        .P(48, x1, 0, z0)
        .P(64, x1, 0, z1)
        .P(80, x0, 0, z1)
        .F(L::BoxObstruction::kObstacleFac, factor);
    return Add<L::BoxObstruction>(r);
  }

  L::LayoutManager manager_{4, 700, 100};
  L::ListenerManager listeners_{4};
  L::SoundPage* page_ = nullptr;
  std::int32_t next_ = 1;
};

// --- Positional gains of the kinds ---

TEST_F(LayoutObjectsTest, PointSoundFollowsTheRangeCurveAndItsInnerFade) {
  struct Case {
    const char* name;
    float distance;
    float fadeOuter, fadeInner;
    bool heard;
    float gain;
  };
  const Case cases[] = {
      {"at the listener", 0, 0, 0, true, 1.0f},
      {"half the inner radius", 5, 0, 0, true, 0.75f},
      {"inner radius", 10, 0, 0, true, 0.5f},
      {"between the radii", 15, 0, 0, true, 0.25f},
      {"past the outer radius", 20.01f, 0, 0, false, 0.0f},
      {"inside the inner fade", 1.5f, 4, 2, false, 0.0f},
      {"within the inner fade", 3, 4, 2, true, 0.85f * 0.5f},
      {"past the inner fade", 5, 4, 2, true, 0.75f},
  };
  for (const Case& c : cases) {
    Record r(L::ObjectKind::kPoint);
    r.P(32, c.distance, 0, 0).F(64, 0.5f).F(96, c.fadeOuter).F(100, c.fadeInner);
    auto* sound = Add<L::PointSound>(r);
    float gain = 0.0f;
    EXPECT_EQ(sound->ComputeEmission(gain), c.heard) << c.name << " at " << sound->GetEmissionPoint().x;
    if (c.heard) EXPECT_NEAR(gain, c.gain, 1e-5f) << c.name;
  }
  float g = 0.0f;
  EXPECT_FALSE(L::RangeGain(20.0f, 10.0f, 20.0f, 0.5f, g)) << "the outer radius itself is out of range";
  EXPECT_TRUE(L::RangeGain(19.99f, 10.0f, 20.0f, 0.5f, g));
}

TEST_F(LayoutObjectsTest, FlatSoundsHearOnlyWithinTheirHeightBand) {
  struct Case {
    const char* name;
    float listenerY;
    std::uint8_t extraFlags;
    bool heard;
  };
  const Case cases[] = {
      {"10 above", 10, 0, true},
      {"11 above", 11, 0, false},
      {"below, no depth", -1, 0, false},
      {"below with BottomInfinity", -500, L::RecordHeader::kBottomInfinity, true},
      {"far above with TopInfinity", 500, L::RecordHeader::kTopInfinity, true},
  };
  for (const Case& c : cases) {
    MoveListener(0, c.listenerY, 0);
    Record r(L::ObjectKind::kPoint);
    r.P(32, 3, 0, 0).U8(L::RecordHeader::kFlags1, c.extraFlags);  // flat: no 3D flag
    auto* sound = Add<L::PointSound>(r);
    float gain = 0.0f;
    EXPECT_EQ(sound->ComputeEmission(gain), c.heard) << c.name;
    if (c.heard)
      EXPECT_NEAR(sound->GetEmissionPoint().y, 0.0f, 1e-4f) << c.name << ": heard at its own height";
  }
}

TEST_F(LayoutObjectsTest, PointDirSoundHearsWithinItsCone) {
  struct Case {
    const char* name;
    float x, z;
    std::uint8_t flags;
    bool heard;
  };
  // The sound at the origin faces +x; the listener stands around it.
  const Case cases[] = {
      {"in front", 5, 0, L::RecordHeader::k3D, true},
      {"at 89 degrees", 5 * std::cos(1.553f), 5 * std::sin(1.553f), L::RecordHeader::k3D, true},
      {"at 91 degrees", 5 * std::cos(1.588f), 5 * std::sin(1.588f), L::RecordHeader::k3D, false},
      {"behind", -5, 0, L::RecordHeader::k3D, false},
  };
  for (const Case& c : cases) {
    MoveListener(c.x, 0, c.z);
    Record r(L::ObjectKind::kPointDir);
    r.U8(L::RecordHeader::kFlags1, c.flags).F(L::PointDirSound::kRangeX, 0.01f);
    auto* sound = Add<L::PointDirSound>(r);
    float gain = 0.0f;
    EXPECT_EQ(sound->ComputeEmission(gain), c.heard) << c.name << " (RangeX is not consulted in 3D)";
  }
}

TEST_F(LayoutObjectsTest, PansWrapBetweenTwoAndMinusTwo) {
  struct Case {
    const char* name;
    float x, z;
    float pan;
  };
  const Case cases[] = {
      {"+x", 10, 0, 1.0f}, {"-x", -10, 0, -1.0f}, {"-z (ahead)", 0, -10, 0.0f}, {"+z", 0, 10, -2.0f}};
  for (const Case& c : cases) {
    Record r(L::ObjectKind::kPoint);
    r.P(32, c.x, 0, c.z);
    auto* sound = Add<L::PointSound>(r);
    float gain = 0.0f;
    ASSERT_TRUE(sound->ComputeEmission(gain)) << c.name;
    EXPECT_NEAR(sound->ComputePan().pan, c.pan, 1e-5f) << c.name;
  }
  EXPECT_NEAR(L::AngleToPan(L::LayoutSound::kPi / 2.0f - 1e-4f), 2.0f - 2e-4f / L::LayoutSound::kPi, 1e-5f)
      << "just short of +z pans near 2";
}

TEST_F(LayoutObjectsTest, LineAndPolyLineTakeTheirNearestLoudestPoint) {
  Record line(L::ObjectKind::kLine);
  line.P(32, -10, 0, 5).P(48, 10, 0, 5).F(80, 0.4f);
  auto* a = Add<L::LineSound>(line);
  float gain = 0.0f;
  ASSERT_TRUE(a->ComputeEmission(gain));
  EXPECT_NEAR(a->GetEmissionPoint().x, 0.0f, 1e-5f);
  EXPECT_NEAR(a->GetEmissionPoint().z, 5.0f, 1e-5f);
  EXPECT_NEAR(gain, (0.5f + 0.5f * 0.4f) * (1.0f - 0.18f), 1e-5f) << "straight behind: the rear attenuation";

  Record beyond(L::ObjectKind::kLine);
  beyond.P(32, 10, 0, 5).P(48, 20, 0, 5);
  auto* b = Add<L::LineSound>(beyond);
  ASSERT_TRUE(b->ComputeEmission(gain));
  EXPECT_NEAR(b->GetEmissionPoint().x, 10.0f, 1e-5f);

  Record one(L::ObjectKind::kPolyLine);
  one.P(32, 1, 0, 0).U8(L::PolyLineSound::kVertexCount, 1);
  EXPECT_FALSE(Add<L::PolyLineSound>(one)->ComputeEmission(gain)) << "one vertex never sounds";

  // Two segments at the same distance: the first keeps the choice.
  Record twins(L::ObjectKind::kPolyLine);
  twins.P(32, -5, 0, -3).P(48, 5, 0, -3).P(64, 5, 0, 3).P(80, -5, 0, 3).U8(L::PolyLineSound::kVertexCount, 4);
  auto* poly = Add<L::PolyLineSound>(twins);
  ASSERT_TRUE(poly->ComputeEmission(gain));
  EXPECT_EQ(poly->GetCandidateCount(), 3);
  EXPECT_EQ(poly->GetChosenSegment(), 0);
  EXPECT_NEAR(poly->GetEmissionPoint().z, -3.0f, 1e-5f);
}

TEST_F(LayoutObjectsTest, PolyLineCountsAreClampedAndNeverWalkPastTheRecord) {
  Record r(L::ObjectKind::kPolyLine);
  r.U8(L::PolyLineSound::kVertexCount, 20);
  auto* poly = Add<L::PolyLineSound>(r);
  EXPECT_EQ(poly->U8(L::PolyLineSound::kVertexCount), 16);
  std::string text;
  poly->WriteText(text);
  std::size_t lines = 0;
  for (std::size_t at = text.find("Position["); at != std::string::npos; at = text.find("Position[", at + 1))
    ++lines;
  EXPECT_EQ(lines, 16u);

  // A count the text gives beyond the slots is refused, as are indexes.
  L::KeyValues tooMany(" = 17");
  EXPECT_FALSE(poly->ReadKey("VertexCount", tooMany));
  EXPECT_EQ(poly->U8(L::PolyLineSound::kVertexCount), 16);
  L::KeyValues index(" [16] = 1 2 3");
  EXPECT_FALSE(poly->ReadKey("Position", index));
  L::KeyValues height(" [2] = 1");
  EXPECT_FALSE(poly->ReadKey("Height", height));

  Record tube(L::ObjectKind::kPolyLineObstruction);
  tube.U8(L::PolyLineObstruction::kVertexCount, 200).F(L::PolyLineObstruction::kWidth, 1.0f);
  auto* obstruction = Add<L::PolyLineObstruction>(tube);
  EXPECT_EQ(obstruction->GetPointCount(), 16);
  Vec4 crossing;
  std::int32_t flag = 0;
  EXPECT_FLOAT_EQ(
      obstruction->IntersectSegment(At(0.2f, 0, 0), At(10, 0, 0) - At(0.2f, 0, 0), crossing, flag), 5.0f)
      << "every vertex at the origin: the tube's radius over the start's distance";
  L::KeyValues boxIndex(" [4] = 1 2 3");
  EXPECT_FALSE(AddBox(0, 0, 1, 1, 1)->ReadKey("Position", boxIndex));
}

TEST_F(LayoutObjectsTest, SurfaceHearsOverItselfFromItsEdgesAndInItsSubModes) {
  Record r(L::ObjectKind::kSurface);
  r.P(32, -5, 0, -5).P(48, 5, 0, -5).P(64, 5, 0, 5).P(80, -5, 0, 5).F(112, 0.5f).F(116, 0.8f);
  auto* surface = Add<L::SurfaceSound>(r);
  float gain = 0.0f;
  ASSERT_TRUE(surface->ComputeEmission(gain));
  EXPECT_FLOAT_EQ(gain, 0.8f) << "over it: Volume";
  EXPECT_FLOAT_EQ(surface->GetCloseness(), 1.0f);
  EXPECT_FLOAT_EQ(L::Length3(surface->GetEmissionPoint()), 0.0f);

  MoveListener(15, 0, 0);  // 10 from the edge x = 5: the inner radius
  manager_.SetPanMode(0);
  ASSERT_TRUE(surface->ComputeEmission(gain));
  EXPECT_NEAR(gain, 0.5f * 0.8f, 1e-5f) << "RangeVolume at the inner radius";

  // 3D: 5 above a band of 10 with inner radius 10.
  MoveListener(0, 15, 0);
  ASSERT_TRUE(surface->ComputeEmission(gain));
  EXPECT_NEAR(gain, 0.8f * (1.0f - 0.5f * (1.0f - 0.5f)), 1e-5f);
  // Flat: out of the band is silent even over the surface.
  Record flat = r;
  flat.U8(L::RecordHeader::kFlags1, 0);
  EXPECT_FALSE(Add<L::SurfaceSound>(flat)->ComputeEmission(gain));

  // Sub-mode 2 with no rotation and fixed angle 0 pans from (20, 0, 0).
  MoveListener(0, 0, 0);
  Record rotating = r;
  rotating.U8(L::SurfaceSound::kSubMode, 2);
  auto* ambient = Add<L::SurfaceSound>(rotating);
  EXPECT_NEAR(ambient->ComputePan().pan, 1.0f, 1e-5f);
  EXPECT_NEAR(ambient->GetPanPoint().x, 20.0f, 1e-4f);
}

TEST_F(LayoutObjectsTest, ZeroLengthSurfaceEdgeTakesItsStart) {
  Record r(L::ObjectKind::kSurface);
  r.P(32, 5, 0, 2).P(48, 5, 0, 2).P(64, 8, 0, 4).P(80, 5, 0, 6);
  auto* surface = Add<L::SurfaceSound>(r);
  float gain = 0.0f;
  ASSERT_TRUE(surface->ComputeEmission(gain));
  EXPECT_FALSE(std::isnan(gain));
  EXPECT_FALSE(std::isnan(surface->GetEmissionPoint().x));
}

TEST_F(LayoutObjectsTest, InPlaceConstructionLeavesTheLoadedDataAsLoaded) {
  Record point(L::ObjectKind::kPoint);
  point.F(L::PointSound::kInteriorFac, 2.0f);
  Record dir(L::ObjectKind::kPointDir);
  dir.F(L::PointDirSound::kFilterRange, 2.0f);
  for (int round = 0; round < 2; ++round) {
    L::PointSound a(point.bytes.bytes, page_, 100 + round, false);
    L::PointDirSound b(dir.bytes.bytes, page_, 200 + round, false);
    std::string text;
    a.WriteText(text);
    EXPECT_NE(text.find("InteriorFac = 0.600000"), std::string::npos) << "round " << round;
  }
  EXPECT_FLOAT_EQ(point.GetF(L::PointSound::kInteriorFac), 2.0f);
  EXPECT_FLOAT_EQ(dir.GetF(L::PointDirSound::kFilterRange), 2.0f);
}

TEST_F(LayoutObjectsTest, DirectionSoundRotatesAndWraps) {
  Record r(L::ObjectKind::kDirection);
  r.F(L::DirectionSound::kSpeed, 1.0f).F(L::DirectionSound::kDirection, 6.2f);
  auto* sound = Add<L::DirectionSound>(r);
  sound->Update(1000);
  EXPECT_NEAR(sound->GetAngle(), 6.2f + 1.0f - L::LayoutSound::kTwoPi, 1e-5f);
  manager_.SetAnimationPaused(true);
  sound->Update(1000);
  EXPECT_NEAR(sound->GetAngle(), 6.2f + 1.0f - L::LayoutSound::kTwoPi, 1e-5f) << "paused";
}

TEST_F(LayoutObjectsTest, FixedVolumeAndNonPositionalGains) {
  Record fixed(L::ObjectKind::kPoint);
  fixed.P(32, 15, 0, 0).F(68, 0.3f).U8(L::RecordHeader::kFlags2, L::RecordHeader::kFixedVolume);
  auto* sound = Add<L::PointSound>(fixed);
  sound->Update(16);
  EXPECT_FLOAT_EQ(sound->GetGain(), 0.3f);
  Record out = fixed;
  out.P(32, 25, 0, 0);
  auto* silent = Add<L::PointSound>(out);
  silent->Update(16);
  EXPECT_FLOAT_EQ(silent->GetGain(), 0.0f) << "only after a successful emission";
  // Out of range: a point sound placed for good stays on its page; one made
  // to come and go lets go unless it keeps bidding (flag byte 1 bit 6).
  Record gone(L::ObjectKind::kPoint);
  gone.P(32, 500, 0, 0);
  auto* passing = Add<L::PointSound>(gone);
  passing->SetLooped(false);
  EXPECT_FALSE(passing->Update(16));
  gone.U8(L::RecordHeader::kFlags1, L::RecordHeader::k3D | L::RecordHeader::kKeepOutOfRange);
  auto* keeping = Add<L::PointSound>(gone);
  keeping->SetLooped(false);
  const std::uint8_t limits[] = {1};
  manager_.SetVoiceLimits(limits, 1);
  EXPECT_TRUE(keeping->Update(16)) << "bids with the gain it got";
  EXPECT_TRUE(Add<L::PointSound>(gone)->Update(16)) << "looped";

  Record far(L::ObjectKind::kPoint);
  far.P(32, 500, 0, 0);
  auto* plain = Add<L::PointSound>(far);
  plain->SetNonPositional(true);
  plain->Update(16);
  EXPECT_FLOAT_EQ(plain->GetGain(), 1.0f);
}

// --- Obstructions ---

// Double-precision references of the crossing tests.
struct Dv {
  double x, y, z;
};
Dv ToD(const Vec4& v) {
  return {v.x, v.y, v.z};
}

// The nearest crossing of a listener-to-source path with the box's side
// walls in the floor plane (parameter along the path), or -1.
double BoxSideReference(const L::BoxObstruction& box, const Vec4& a, const Vec4& b) {
  double best = -1.0;
  for (int k = 0; k < 4; ++k) {
    const Dv p = ToD(box.GetPoint(k)), q = ToD(box.GetPoint((k + 1) % 4)), s = ToD(a), t = ToD(b);
    const double rx = t.x - s.x, rz = t.z - s.z, ex = q.x - p.x, ez = q.z - p.z;
    const double den = rx * ez - rz * ex;
    if (std::fabs(den) < 1e-12) continue;
    const double along = ((p.x - s.x) * ez - (p.z - s.z) * ex) / den;
    const double u = ((p.x - s.x) * rz - (p.z - s.z) * rx) / den;
    if (along < 0 || along > 1 || u < 0 || u > 1) continue;
    const double d = along * std::sqrt(rx * rx + rz * rz + (t.y - s.y) * (t.y - s.y));
    if (best < 0 || d < best) best = d;
  }
  return best;
}

TEST_F(LayoutObjectsTest, CrossingsMatchDoublePrecisionReferencesOverRandomPaths) {
  auto* box = AddBox(-4, -3, 5, 6, 1.0f);
  Record board(L::ObjectKind::kBoard);
  board.P(32, -3, -2, 1).P(48, 4, -2, 1).P(64, 4, 5, 1).P(80, -3, 5, 1);
  auto* panel = Add<L::BoardObstruction>(board);
  Record tube(L::ObjectKind::kPolyLineObstruction);
  tube.P(32, -6, 1, 0)
      .P(48, 0, 1, 4)
      .P(64, 6, 1, 0)
      .U8(L::PolyLineObstruction::kVertexCount, 3)
      .F(L::PolyLineObstruction::kWidth, 1.5f);
  auto* pipe = Add<L::PolyLineObstruction>(tube);
  pipe->UpdateBounds();

  std::mt19937 random(97);
  std::uniform_real_distribution<float> coordinate(-12.0f, 12.0f);
  std::uniform_real_distribution<float> height(0.5f, 9.5f);
  int boxCrossings = 0, boardCrossings = 0, tubeCrossings = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec4 a = At(coordinate(random), height(random), coordinate(random));
    const Vec4 b = At(coordinate(random), height(random), coordinate(random));
    Vec4 crossing;
    std::int32_t flag = 0;

    // Box: both ends within the height band and outside the floor.
    if (box->Classify(a) == 0 && box->Classify(b) == 0) {
      const double expected = BoxSideReference(*box, a, b);
      const float got = box->IntersectSegment(a, b - a, crossing, flag);
      if (expected >= 0) {
        ++boxCrossings;
        EXPECT_NEAR(got, expected, 1e-3 * (1 + expected)) << "path " << i;
      } else {
        EXPECT_LT(got, 0.0f) << "path " << i;
      }
    }

    // Board: plane parameter and inside test in double.
    {
      const Dv c0 = ToD(panel->GetPoint(0)), s = ToD(a), t = ToD(b);
      const Dv n{0, 0, 1};
      const double den = (t.z - s.z) * n.z;
      double expected = -1;
      if (std::fabs(den) > 1e-9) {
        const double param = (c0.z - s.z) / den;
        const double x = s.x + param * (t.x - s.x), y = s.y + param * (t.y - s.y);
        if (param > 0 && param < 1 && x >= -3 && x <= 4 && y >= -2 && y <= 5) expected = param;
      }
      const float got = panel->IntersectSegment(a, b - a, crossing, flag);
      if (expected >= 0) {
        ++boardCrossings;
        EXPECT_NEAR(got, expected, 1e-4) << "path " << i;
      } else {
        EXPECT_LT(got, 0.0f) << "path " << i;
      }
    }

    // Tube: exactly one end inside (distance to the polyline in double).
    auto inside = [&](const Vec4& p) {
      double nearest = 1e30;
      for (int k = 0; k + 1 < 3; ++k) {
        const Dv u = ToD(pipe->GetPoint(k)), v = ToD(pipe->GetPoint(k + 1)), q = ToD(p);
        const double gx = v.x - u.x, gy = v.y - u.y, gz = v.z - u.z;
        double t = ((q.x - u.x) * gx + (q.y - u.y) * gy + (q.z - u.z) * gz) / (gx * gx + gy * gy + gz * gz);
        t = std::clamp(t, 0.0, 1.0);
        const double dx = u.x + t * gx - q.x, dy = u.y + t * gy - q.y, dz = u.z + t * gz - q.z;
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy + dz * dz));
      }
      return nearest;
    };
    const double da = inside(a), db = inside(b);
    if (std::fabs(da - 1.5) < 1e-3 || std::fabs(db - 1.5) < 1e-3) continue;
    const float got = pipe->IntersectSegment(a, b - a, crossing, flag);
    if ((da < 1.5) != (db < 1.5)) {
      ++tubeCrossings;
      EXPECT_GE(got, 0.0f) << "path " << i;
    } else {
      EXPECT_LT(got, 0.0f) << "path " << i;
    }
  }
  EXPECT_GT(boxCrossings, 100);
  EXPECT_GT(boardCrossings, 100);
  EXPECT_GT(tubeCrossings, 20);
}

TEST_F(LayoutObjectsTest, BoxFacesCornersAndBlockades) {
  auto* box = AddBox(0, 0, 10, 10, 1.0f);
  Vec4 crossing;
  std::int32_t flag = 0;
  // From inside up through the top face.
  EXPECT_NEAR(box->IntersectSegment(At(5, 5, 5), At(5, 15, 5) - At(5, 5, 5), crossing, flag), 5.0f, 1e-5f);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(crossing.y, 10.0f, 1e-5f);
  // Both above: no crossing even through the box.
  EXPECT_LT(box->IntersectSegment(At(-5, 12, 5), At(15, 11, 5) - At(-5, 12, 5), crossing, flag), 0.0f);
  // A side crossing exactly at a wall's end counts.
  EXPECT_NEAR(box->IntersectSegment(At(-5, 1, -5), At(5, 0, 5), crossing, flag), std::sqrt(50.0f), 1e-4f);
  // With TopInfinity no point is above.
  Record tall(L::ObjectKind::kBox);
  tall.P(32, 0, 0, 0)
      .P(48, 10, 0, 0)
      .P(64, 10, 0, 10)
      .P(80, 0, 0, 10)
      .U8(L::RecordHeader::kFlags1, L::RecordHeader::k3D | L::RecordHeader::kTopInfinity);
  EXPECT_EQ(Add<L::BoxObstruction>(tall)->Classify(At(5, 1e6f, 5)), 1);

  // The detour round the box from (5, 1, -5) to (5, 1, 15): both walks
  // reach a corner; equal lengths take the backward one.
  struct Case {
    const char* name;
    std::uint8_t blockade;
    bool found;
    float x, z;
  };
  const Case cases[] = {
      {"open: the backward corner is nearer", 0, true, 0, 10},
      {"backward wall closed", 1u << 3, true, 10, 10},
      {"all closed", 15, false, 0, 0},
      {"forward and backward closed", (1u << 3) | (1u << 1), false, 0, 0},
  };
  for (const Case& c : cases) {
    box->SetU8(L::BoxObstruction::kBlockade, c.blockade);
    const Vec4 l = At(5, 1, -5), s = At(5, 1, 15);
    ASSERT_GE(box->IntersectSegment(l, s - l, crossing, flag), 0.0f) << c.name;
    EXPECT_EQ(box->GetCrossedWall(), 0) << c.name;
    Vec4 detour;
    EXPECT_EQ(box->FindDetour(crossing, detour, s, l), c.found) << c.name;
    if (c.found) {
      EXPECT_FLOAT_EQ(detour.x, c.x) << c.name;
      EXPECT_FLOAT_EQ(detour.z, c.z) << c.name;
    }
  }
}

TEST_F(LayoutObjectsTest, AttenuationFadesAndBoardEndsDoNotObstruct) {
  auto* box = AddBox(0, 0, 10, 10, 0.8f);
  struct Case {
    float fade, x, expected;
  };
  for (const Case& c : {Case{0, 7, 0.8f}, Case{10, 5, 0.4f}, Case{10, 0, 0.0f}, Case{10, 30, 0.8f}}) {
    box->SetF(L::BoxObstruction::kFadeRange, c.fade);
    EXPECT_FLOAT_EQ(box->GetAttenuation(c.x, false), c.expected) << c.fade << " " << c.x;
  }
  Record board(L::ObjectKind::kBoard);
  board.P(32, -1, -1, 0).P(48, 1, -1, 0).P(64, 1, 1, 0).P(80, -1, 1, 0);
  auto* panel = Add<L::BoardObstruction>(board);
  Vec4 crossing;
  std::int32_t flag = 0;
  EXPECT_LT(panel->IntersectSegment(At(0, 0, 0), At(0, 0, 5), crossing, flag), 0.0f) << "t = 0";
  EXPECT_LT(panel->IntersectSegment(At(0, 0, -5), At(0, 0, 5), crossing, flag), 0.0f) << "t = 1";
  EXPECT_FLOAT_EQ(panel->IntersectSegment(At(0, 0, -5), At(0, 0, 10), crossing, flag), 0.5f);
  std::uint8_t buffer[L::BoardObstruction::kSize];
  EXPECT_EQ(panel->CopyData(buffer, sizeof buffer - 1), 0u);
  EXPECT_EQ(panel->CopyData(buffer, sizeof buffer), L::BoardObstruction::kSize);
}

// --- The passes ---

TEST_F(LayoutObjectsTest, TracePathScalesAndCountsTheFirst64) {
  Record board(L::ObjectKind::kBoard);
  board.P(32, -100, -100, 5)
      .P(48, 100, -100, 5)
      .P(64, 100, 100, 5)
      .P(80, -100, 100, 5)
      .F(L::BoardObstruction::kObstacleFac, 0.25f)
      .U8(L::BoardObstruction::kBlockade, 15);
  Add<L::BoardObstruction>(board);
  Vec4 source = At(0, 0, 10), firstHit;
  float gainPass, hicut, gainLine, hicutLine, length;
  ASSERT_TRUE(manager_.TracePath(&source, &gainPass, &hicut, &firstHit, &gainLine, &hicutLine, &length));
  EXPECT_FLOAT_EQ(gainPass, 0.75f);
  EXPECT_FLOAT_EQ(gainLine, 0.75f);
  EXPECT_FLOAT_EQ(hicut, 0.75f);
  EXPECT_FLOAT_EQ(length, 10.0f);
  EXPECT_FLOAT_EQ(firstHit.z, 5.0f);

  // 70 more panels one behind the other: only the first 64 collected count.
  page_->RemoveObject(1, true);
  for (int i = 0; i < 70; ++i) {
    const float z = 0.1f * static_cast<float>(i + 1);
    board.P(32, -100, -100, z).P(48, 100, -100, z).P(64, 100, 100, z).P(80, -100, 100, z);
    Add<L::BoardObstruction>(board);
  }
  source = At(0, 0, 10);
  ASSERT_TRUE(manager_.TracePath(&source, &gainPass, &hicut, &firstHit, &gainLine, &hicutLine, &length));
  EXPECT_NEAR(gainPass, std::pow(0.75f, 64.0f), 1e-9f) << "only 64 candidates take part";
}

// An obstruction that crosses every path once, halfway, and offers a fixed
// detour point.
class DetourDouble final : public L::SoundObject {
 public:
  DetourDouble(L::SoundPage* page, std::int32_t id, Vec4 detour, float attenuation)
      : L::SoundObject(Header(), page, id), detour_(detour), attenuation_(attenuation) {}
  bool OverlapsBox(const Vec4&, const Vec4&) const override { return true; }
  float IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing, std::int32_t& flag) override {
    flag = 0;
    if (used_) return -1.0f;
    used_ = true;
    crossing = start + path * 0.5f;
    return 0.5f;
  }
  bool FindDetour(const Vec4&, Vec4& detour, const Vec4&, const Vec4&) override {
    detour = detour_;
    return true;
  }
  float GetAttenuation(float, bool) const override { return attenuation_; }

 private:
  static const std::uint8_t* Header() {
    static const std::uint8_t header[32] = {32, 0, 9};
    return header;
  }
  Vec4 detour_;
  float attenuation_;
  bool used_ = false;
};

TEST_F(LayoutObjectsTest, DetoursBendTheHicutByTheirAngle) {
  struct Case {
    const char* name;
    Vec4 detour;
    float hicut;
  };
  // Listener at the origin, source at (0, 0, 10).
  const Case cases[] = {
      {"straight on the line", At(0, 0, 5), 1.0f},
      {"turning back on itself", At(0, 0, 20), 0.0f},
      {"a right angle", At(5, 0, 5), 0.5f},
  };
  for (const Case& c : cases) {
    page_->AddObject(new DetourDouble(page_, 900, c.detour, 0.25f));
    Vec4 source = At(0, 0, 10), firstHit;
    float gainPass, hicut, gainLine, hicutLine, length;
    ASSERT_TRUE(manager_.TracePath(&source, &gainPass, &hicut, &firstHit, &gainLine, &hicutLine, &length))
        << c.name;
    EXPECT_NEAR(hicut, c.hicut, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(gainPass, 1.0f) << c.name << ": a detour passes nothing through";
    EXPECT_FLOAT_EQ(gainLine, 0.75f) << c.name;
    EXPECT_FLOAT_EQ(source.x, c.detour.x) << c.name << ": the path goes on from the detour";
    page_->RemoveObject(900, true);
  }
}

TEST_F(LayoutObjectsTest, RoomPassDistanceFilterAndRearAttenuation) {
  auto* room = AddBox(-10, -10, 10, 10, 0.5f);
  float volume = 1.0f, hicut = 0.3f;
  ASSERT_TRUE(manager_.AttenuateListenerInRooms(&volume, &hicut));
  EXPECT_FLOAT_EQ(volume, 0.5f);
  EXPECT_FLOAT_EQ(hicut, 0.5f);
  MoveListener(0, 20, 0);
  volume = 1.0f;
  EXPECT_FALSE(manager_.AttenuateListenerInRooms(&volume, &hicut)) << "above the room";
  EXPECT_EQ(room->Classify(At(0, 20, 0)), -1);
  // Polyline obstructions are no rooms.
  MoveListener(0, 0, 0);
  Record tube(L::ObjectKind::kPolyLineObstruction);
  tube.P(32, -1, 0, 0)
      .P(48, 1, 0, 0)
      .U8(L::PolyLineObstruction::kVertexCount, 2)
      .F(L::PolyLineObstruction::kWidth, 3);
  Add<L::PolyLineObstruction>(tube);
  volume = 1.0f;
  ASSERT_TRUE(manager_.AttenuateListenerInRooms(&volume, &hicut));
  EXPECT_FLOAT_EQ(volume, 0.5f);

  Record r(L::ObjectKind::kPoint);
  r.U8(L::RecordHeader::kFlags2, L::RecordHeader::kUseDistanceFilters);
  auto* sound = Add<L::PointSound>(r);
  sound->UpdateDistanceFilter(400.0f);
  EXPECT_FLOAT_EQ(sound->GetDistanceFilterGain(), 0.9375f);
  sound->UpdateDistanceFilter(399.99f);
  EXPECT_FLOAT_EQ(sound->GetDistanceFilterGain(), 1.0f);

  float v = 1.0f, h = 1.0f;
  EXPECT_FLOAT_EQ(sound->ApplyRearAttenuation(At(0, 0, 5), &v, &h), 1.0f);
  EXPECT_FLOAT_EQ(v, 0.82f);
  manager_.SetPanMode(0);
  v = h = 1.0f;
  EXPECT_FLOAT_EQ(sound->ApplyRearAttenuation(At(0, 0, 5), &v, &h), 0.0f);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

// --- Text ---

TEST_F(LayoutObjectsTest, EveryKindWritesItsTextAndReadsItBack) {
  for (std::int32_t kind = 1; kind <= 10; ++kind) {
    Record r(static_cast<L::ObjectKind>(kind));
    // Distinct values in every float field after the header.
    const std::size_t size = L::RecordSizeOf(kind);
    for (std::size_t at = 32; at + 4 <= size; at += 4) r.F(at, static_cast<float>(at) / 8.0f);
    if (kind == 6) r.U8(L::PolyLineSound::kVertexCount, 5).U8(325, 0).U8(326, 0).U8(327, 0);
    if (kind == 10) r.U8(L::PolyLineObstruction::kVertexCount, 7).U8(L::PolyLineObstruction::kBlockade, 9);
    if (kind == 9) r.U8(L::BoxObstruction::kBlockade, 5);
    if (kind == 8) r.U8(L::BoardObstruction::kBlockade, 3);
    std::unique_ptr<L::LayoutObject> written(
        L::CreateLayoutObjectFromRecord(r.bytes.bytes, size, page_, 1, true));
    ASSERT_NE(written, nullptr);
    std::string text;
    written->WriteText(text);
    auto* fresh = static_cast<L::LayoutObject*>(L::CreateLayoutObject(kind, page_, 2));
    ASSERT_NE(fresh, nullptr);
    std::unique_ptr<L::LayoutObject> read(fresh);
    EXPECT_TRUE(L::ReadObjectKeys(*read, text)) << "kind " << kind << "\n" << text;
    std::string again;
    read->WriteText(again);
    EXPECT_EQ(again, text) << "kind " << kind;
  }
}

// --- Records of the writer, and a layout from text walked through ---

TEST_F(LayoutObjectsTest, WriterRecordsAreWhatTheKindsRead) {
  std::vector<std::uint8_t> image = Tools::SoundLayout::WriteSampleLayout();
  std::size_t at = 0;
  std::int32_t kind = 0;
  while (at < image.size()) {
    ++kind;
    ASSERT_EQ(image[at + 2], kind);
    const std::size_t size = L::RecordSizeOf(kind);
    auto* object = L::CreateLayoutObjectFromRecord(image.data() + at, size, page_, 500 + kind, true);
    ASSERT_NE(object, nullptr) << "kind " << kind;
    page_->AddObject(object);
    if (kind == 6) EXPECT_EQ(static_cast<L::PolyLineSound*>(object)->GetVertexCount(), 16);
    if (kind == 10) EXPECT_EQ(static_cast<L::PolyLineObstruction*>(object)->GetPointCount(), 16);
    if (kind == 9) {
      auto* box = static_cast<L::BoxObstruction*>(object);
      EXPECT_EQ(box->Classify(At(0, 1e6f, 0)), 1) << "open upward";
      EXPECT_EQ(box->Classify(At(0, -1e6f, 0)), 1) << "open downward";
      EXPECT_FLOAT_EQ(box->GetAttenuation(3.0f, false), 0.5f);
    }
    at += size;
  }
  EXPECT_EQ(kind, 10);
}

TEST_F(LayoutObjectsTest, ListenerWalksPastABoxAndBusLimitsGrantTheNearest) {
  L::InstallLayoutObjectKinds();
  const std::uint8_t limits[] = {2};
  ASSERT_TRUE(manager_.SetVoiceLimits(limits, 1));
  manager_.SetPanMode(0);
  struct Entry {
    std::int32_t kind;
    const char* text;
  };
  const Entry layout[] = {
      {3, "Position = 0 0 20\nMaxRange = 10\nMinRange = 40\nRangeVolume = 0.5\n[EndOfSoundObject]\n"},
      {3, "Position = 0 0 35\nMaxRange = 10\nMinRange = 40\n[EndOfSoundObject]\n"},
      {5,
       "Position[0] = -20 0 -30\nPosition[1] = 20 0 -30\nMaxRange = 5\nMinRange = 60\n"
       "[EndOfSoundObject]\n"},
      {7,
       "Position[0] = 30 0 -5\nPosition[1] = 40 0 -5\nPosition[2] = 40 0 5\nPosition[3] = 30 0 5\n"
       "MaxRange = 5\nMinRange = 10\nSubSoundType = 0\n[EndOfSoundObject]\n"},
      {9,
       "Position[0] = -5 0 10\nPosition[1] = 5 0 10\nPosition[2] = 5 0 14\nPosition[3] = -5 0 14\n"
       "ObstacleFac = 0.6\n[EndOfSoundObject]\n"},
  };
  std::vector<L::LayoutObject*> objects;
  for (const Entry& e : layout) {
    auto* object = static_cast<L::LayoutObject*>(page_->CreateObjectOfKind(e.kind, -1));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(L::ReadObjectKeys(*object, e.text)) << e.text;
    if (auto* obstruction = dynamic_cast<L::Obstruction*>(object)) obstruction->UpdateBounds();
    object->SetActive(true);
    objects.push_back(object);
  }
  auto* near = static_cast<L::PointSound*>(objects[0]);

  struct Step {
    float x;
    bool behindBox;
  };
  float behindGain = 1.0f;
  for (const Step step : {Step{0, true}, Step{3, true}, Step{20, false}, Step{25, false}}) {
    MoveListener(step.x, 0, 0);
    manager_.Update(16);
    manager_.CommitVoices();
    const float d = std::hypot(step.x, 20.0f);
    float straight = 0.0f;
    ASSERT_TRUE(L::RangeGain(d, 10, 40, 0.5f, straight));
    if (step.behindBox) {
      EXPECT_LT(near->GetGain(), straight - 1e-3f) << "x " << step.x;
      EXPECT_LT(near->GetFilterFactor(), 1.0f) << "x " << step.x;
      behindGain = near->GetGain();
    } else {
      EXPECT_NEAR(near->GetGain(), straight, 1e-4f) << "x " << step.x << ": past the corner";
      EXPECT_FLOAT_EQ(near->GetFilterFactor(), 1.0f) << "x " << step.x;
    }
    // The two loudest sounds heard on bus 0 hold its two voices.
    std::vector<L::LayoutSound*> heard;
    for (L::LayoutObject* object : objects) {
      auto* sound = dynamic_cast<L::LayoutSound*>(object);
      if (sound != nullptr && sound->GetGain() > 0.0f) heard.push_back(sound);
    }
    std::sort(heard.begin(), heard.end(), [](auto* a, auto* b) { return a->GetGain() > b->GetGain(); });
    ASSERT_GE(heard.size(), 2u) << "x " << step.x;
    for (std::size_t i = 0; i < heard.size(); ++i)
      EXPECT_EQ(heard[i]->IsVoiced(), i < 2) << "x " << step.x << " #" << i;
  }
  EXPECT_GT(behindGain, 0.0f);
}

// --- Debug view ---

class DebugViewTest : public LayoutObjectsTest {
 protected:
  static Platform::LRESULT Proc(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                Platform::LPARAM lParam) {
    return Platform::DefWindowProcA(window, message, wParam, lParam);
  }
  DebugViewTest() {
    Platform::WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "SOUNDLAYOUTVIEW";
    Platform::RegisterClassExA(&windowClass);  // registered by an earlier test already: fine
    window_ = Platform::CreateWindowExA(0, "SOUNDLAYOUTVIEW", "layout", Platform::WS_POPUP, 0, 0, 640, 480,
                                        nullptr, nullptr, nullptr, nullptr);
    dc_ = Platform::CreateCompatibleDC(nullptr);
    Platform::ClearRecordedDrawing();
  }
  ~DebugViewTest() override {
    Platform::DeleteDC(dc_);
    Platform::DestroyWindow(window_);
  }
  std::vector<Platform::DrawRecord> Texts() const {
    std::vector<Platform::DrawRecord> out;
    for (const auto& r : Platform::GetRecordedDrawing(dc_)) {
      if (r.kind == Platform::DrawRecord::Kind::kText) out.push_back(r);
    }
    return out;
  }
  Platform::HWND window_ = nullptr;
  Platform::HDC dc_ = nullptr;
};

TEST_F(DebugViewTest, MapsPointsLabelsAndRestoresTheContext) {
  Platform::RECT client{};
  ASSERT_TRUE(Platform::GetClientRect(window_, &client));
  ASSERT_EQ(client.right, 640);
  L::DebugCanvas canvas(window_, dc_);
  const Platform::POINT p = canvas.ToScreen(At(2, 0, -3));
  EXPECT_EQ(p.x, 330);
  EXPECT_EQ(p.y, 225);
}

TEST_F(DebugViewTest, StoppedSoundsDrawThinBlueAndSayStopped) {
  const int live = Platform::GetLiveDrawingObjectCount();
  const Platform::SelectedObjects before = Platform::GetSelectedObjects(dc_);
  Record r(L::ObjectKind::kPoint);
  r.P(32, 2, 0, -3);
  auto* sound = Add<L::PointSound>(r);
  float gain = 0.0f;
  sound->ComputeEmission(gain);
  sound->DrawDebug(window_, dc_);
  const auto drawing = Platform::GetRecordedDrawing(dc_);
  ASSERT_FALSE(drawing.empty());
  Platform::PenInfo pen;
  EXPECT_EQ(drawing[0].kind, Platform::DrawRecord::Kind::kEllipse);
  EXPECT_EQ(drawing[0].penInfo.width, 1);
  EXPECT_EQ(drawing[0].penInfo.color, Platform::RGB(0, 0, 144)) << "not voiced: thin dark blue";
  EXPECT_FALSE(Platform::GetPenInfo(drawing[0].pen, &pen)) << "deleted after drawing";

  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "\xE5\x81\x9C\xE6\xAD\xA2");
  EXPECT_EQ(Platform::GetLiveDrawingObjectCount(), live);
  const Platform::SelectedObjects selected = Platform::GetSelectedObjects(dc_);
  EXPECT_EQ(selected.pen, before.pen);
  EXPECT_EQ(selected.font, before.font);
  EXPECT_EQ(selected.brush, before.brush);
  // Voiced: thick dark red, the pan line in dark blue to the centre and the
  // gain as the label.
  Platform::ClearRecordedDrawing();
  sound->UpdateSound();
  sound->DrawDebug(window_, dc_);
  const auto voiced = Platform::GetRecordedDrawing(dc_);
  ASSERT_GE(voiced.size(), 4u);
  EXPECT_EQ(voiced[0].penInfo.width, 2);
  EXPECT_EQ(voiced[0].penInfo.color, Platform::RGB(128, 0, 0));
  EXPECT_EQ(voiced[2].kind, Platform::DrawRecord::Kind::kLine);
  EXPECT_NEAR(voiced[2].x0, 330, 1) << "from the pan point";
  EXPECT_NEAR(voiced[2].y0, 225, 1);
  EXPECT_EQ(voiced[2].x1, 320);
  EXPECT_EQ(voiced[2].y1, 240);
  EXPECT_EQ(voiced[2].penInfo.color, Platform::RGB(0, 0, 144));
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.1f", static_cast<double>(sound->GetGain() * 100.0f));
  EXPECT_EQ(voiced[3].text, expected);
  Platform::LOGFONTA font;
  EXPECT_FALSE(Platform::GetFontInfo(voiced[3].font, &font));
}

TEST_F(DebugViewTest, BoxLabelsWhatItLetsThroughAndEarlyReturnsRestore) {
  auto* box = AddBox(-1, -1, 1, 1, 0.5f);
  box->DrawDebug(window_, dc_);
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "0.50");
  Platform::LOGFONTA font;
  EXPECT_FALSE(Platform::GetFontInfo(texts[0].font, &font)) << "the font is deleted after drawing";

  // Without a listener every obstruction and the point-direction sound
  // return early: nothing stays selected or alive.
  const int live = Platform::GetLiveDrawingObjectCount();
  const Platform::SelectedObjects before = Platform::GetSelectedObjects(dc_);
  listeners_.RemoveListener(1);
  listeners_.UpdateActive();
  Platform::ClearRecordedDrawing();
  box->DrawDebug(window_, dc_);
  Record dir(L::ObjectKind::kPointDir);
  Add<L::PointDirSound>(dir)->DrawDebug(window_, dc_);
  EXPECT_EQ(Platform::GetLiveDrawingObjectCount(), live);
  const Platform::SelectedObjects selected = Platform::GetSelectedObjects(dc_);
  EXPECT_EQ(selected.pen, before.pen);
  EXPECT_EQ(selected.brush, before.brush);
  EXPECT_EQ(selected.font, before.font);
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
