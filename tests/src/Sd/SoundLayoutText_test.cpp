// The layout text format (tokenizer, base keys, layout and page sections),
// the motion history's Doppler pitch and 3D spread, and the layout manager's
// debug window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Shell/Gdi.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Sd/Layout/LayoutText.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/Objects/Obstructions.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "tools/SoundLayout/SoundLayoutText.h"

namespace {

namespace L = YORB::Ulka::Engine::Sd::Layout;
namespace M = YORB::Ulka::Engine::Math;
using L::Vec4;

// A text as a read-only stream.
struct TextFile {
  explicit TextFile(const std::string& text) : file(std::tmpfile()) {
    if (file != nullptr) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::rewind(file);
    }
  }
  ~TextFile() {
    if (file != nullptr) std::fclose(file);
  }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  std::FILE* file;
};

std::vector<std::string> Tokens(const std::string& line) {
  L::KeyValues values(line);
  std::vector<std::string> out;
  std::string_view token;
  while (values.NextToken(token)) out.emplace_back(token);
  return out;
}

// --- Tokenizer ---

TEST(LayoutTextTokens, SeparatorsWideSpaceAndShiftJisLeadBytes) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"section", "[StartOfSoundLayout]", {"StartOfSoundLayout"}},
      {"indexed key", "Height[1] = 2.5", {"Height", "1", "2.5"}},
      {"point", "Position[3] = 1 -2 3.5", {"Position", "3", "1", "-2", "3.5"}},
      {"brackets and commas", "Key(1,2)\t=\t3", {"Key", "1", "2", "3"}},
      {"full-width space",
       "A\x81\x40"
       "B",
       {"A", "B"}},
      // 0x83 0x5B: a lead byte whose trail byte is '[' keeps it in the token.
      {"trail byte equal to a separator", "\x83[x = 1", {"\x83[x", "1"}},
      {"trail byte equal to a space", "\x83 y", {"\x83 y"}},
      {"lead byte at the end", "ab\x83", {"ab\x83"}},
      {"only separators", " = [ ] ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.line), c.tokens) << c.name;
}

TEST(LayoutTextTokens, NumbersFollowThePlainDecimalRules) {
  L::KeyValues values("12abc x -7 3.5e1 junk");
  std::int32_t i = -1;
  float f = -1.0f;
  ASSERT_TRUE(values.NextInt(i));
  EXPECT_EQ(i, 12);
  ASSERT_TRUE(values.NextInt(i));
  EXPECT_EQ(i, 0) << "no digits read as 0";
  ASSERT_TRUE(values.NextInt(i));
  EXPECT_EQ(i, -7);
  ASSERT_TRUE(values.NextFloat(f));
  EXPECT_FLOAT_EQ(f, 35.0f);
  ASSERT_TRUE(values.NextFloat(f));
  EXPECT_EQ(f, 0.0f);
  EXPECT_FALSE(values.NextFloat(f)) << "no token left";
}

// --- Base keys ---

TEST(LayoutTextBaseKeys, EachKeyStoresItsHeaderField) {
  struct Case {
    const char* line;
    std::size_t offset;
    std::uint32_t before;
    std::uint32_t after;
    std::size_t width;
  };
  const Case cases[] = {
      {"Type = 259", 2, 0, 3, 1},
      {"Version = 7", 3, 0, 7, 1},
      {"PointExpansion = 1", 4, 0, 0x02, 1},
      {"3DFlag = 3", 4, 0, 0x04, 1},
      {"3DFlag = 2", 4, 0xFF, 0xFB, 1},
      {"TopInfinity = 1", 4, 0, 0x08, 1},
      {"BottomInfinity = 1", 4, 0, 0x10, 1},
      {"UsefixedDirection = 1", 4, 0, 0x80, 1},
      {"IsFirstFixedDirection = 1", 12, 0, 0x02, 1},
      {"UseDistanceFilters = 1", 12, 0, 0x40, 1},
      {"UseDistanceFilters = 0", 12, 0xFF, 0xBF, 1},
      {"GroupNo = 40", 5, 0, 40, 1},
      {"BankID = -5", 8, 0, 0xFFFFFFFBu, 4},
      {"LocalID = 65537", 6, 0, 1, 2},
      {"ABGroupNo = 12", 14, 0, 12, 2},
  };
  for (const Case& c : cases) {
    std::uint8_t header[32] = {};
    std::memset(header + c.offset, static_cast<int>(c.before), c.width);
    std::string_view rest;
    const std::string line = c.line;
    const std::string_view key = L::SplitKey(line, rest);
    L::KeyValues values(rest);
    ASSERT_TRUE(L::ReadBaseKey(header, key, values, nullptr)) << c.line;
    std::uint32_t value = 0;
    std::memcpy(&value, header + c.offset, c.width);
    EXPECT_EQ(value, c.after) << c.line;
  }
}

TEST(LayoutTextBaseKeys, MissingValuesFailUnknownKeysPassAndBankIdsTranslate) {
  std::uint8_t header[32] = {};
  L::KeyValues none("");
  EXPECT_FALSE(L::ReadBaseKey(header, "GroupNo", none, nullptr));
  L::KeyValues some("3");
  EXPECT_TRUE(L::ReadBaseKey(header, "Whatever", some, nullptr));
  EXPECT_TRUE(L::ReadBaseKey(header, "type", some, nullptr)) << "keys compare case-sensitively";
  EXPECT_EQ(header[2], 0);
  L::KeyValues bank("4");
  ASSERT_TRUE(L::ReadBaseKey(header, "BankID", bank, [](std::int32_t id) { return id * 1000 + 1; }));
  std::int32_t stored = 0;
  std::memcpy(&stored, header + 8, 4);
  EXPECT_EQ(stored, 4001);
}

// --- Layout and page sections ---

class LayoutTextTest : public ::testing::Test {
 protected:
  LayoutTextTest() { L::InstallLayoutObjectKinds(); }

  static std::string Write(L::LayoutManager& manager) {
    std::string text;
    manager.WriteText(text);
    return text;
  }
  static bool Read(L::LayoutManager& manager, const std::string& text) {
    TextFile file(text);
    return manager.ReadText(file.file);
  }
};

TEST_F(LayoutTextTest, AnEmptyLayoutIsFiveLines) {
  L::LayoutManager manager(4, 8, 8);
  EXPECT_EQ(Write(manager), "[StartOfSoundLayout]\nSoundLayoutVersion = 0\n\n[EndOfSoundLayout]\n\n");
}

TEST_F(LayoutTextTest, EveryKindOnTwoPagesWritesReadsAndWritesAgainTheSame) {
  L::LayoutManager first(4, 16, 16);
  first.CreatePage(0);
  first.CreatePage(7);
  for (const std::int32_t pageId : {0, 7}) {
    auto* page = static_cast<L::SoundPage*>(first.FindPage(pageId));
    // Obstructions are created first here; the writer still puts every
    // sound object before them.
    for (std::int32_t kind = 10; kind >= 1; --kind) {
      auto* object = page->CreateObjectOfKind(kind, kind * 10 + pageId);
      ASSERT_NE(object, nullptr);
      const std::string keys = "GroupNo = " + std::to_string(kind) +
                               "\nBankID = -5\nLocalID = " + std::to_string(kind + 100) +
                               "\nABGroupNo = 3\nUseDistanceFilters = 1\n";
      ASSERT_TRUE(L::ReadObjectKeys(*static_cast<L::LayoutObject*>(object), keys));
    }
  }
  const std::string text = Write(first);
  EXPECT_LT(text.find("ObjectID = 10\n"), text.find("ObjectID = 80\n")) << "sounds before obstructions";
  EXPECT_NE(text.find(";-------- SoundObject 37 ---------\nObjectID = 37\nType = 3\nVersion = 1\n"
                      "PointExpansion = 0\n3DFlag = 1\nTopInfinity = 0\nBottomInfinity = 0\n"
                      "UsefixedDirection = 0\nIsFirstFixedDirection = 0\nUseDistanceFilters = 1\n"
                      "GroupNo = 3\nBankID = -5\nLocalID = 103\nABGroupNo = 3\n\nPosition = "),
            std::string::npos)
      << text;

  L::LayoutManager second(4, 16, 16);
  ASSERT_TRUE(Read(second, text));
  EXPECT_EQ(second.GetPageCount(), 2);
  EXPECT_EQ(Write(second), text);
  const L::SoundObject* point = second.FindPage(7) == nullptr
                                    ? nullptr
                                    : static_cast<L::SoundPage*>(second.FindPage(7))->FindObject(37);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetBankId(), -5);
  EXPECT_EQ(point->GetABGroupNo(), 3);
  EXPECT_TRUE(point->IsPlayRequested()) << "read objects start sounding";
}

// The tools' text writer writes what the reader takes and the program's own
// writer writes again byte for byte.
TEST_F(LayoutTextTest, TheToolsWriterMatchesTheProgramsWriter) {
  namespace W = Tools::SoundLayout;
  W::TextPage page;
  page.id = 12;
  W::AmbientRecord ambient;
  ambient.header.flags1 = 0;
  ambient.header.bankId = 0x03CA0001;
  ambient.volume = 0.35f;
  W::PointRecord point;
  point.header.bankId = 0x03CA0003;
  point.header.group = 2;
  point.position = {1.5f, 2.0f, -3.25f};
  point.range.inner = 4.0f;
  point.range.outer = 40.0f;
  point.interior = 0.5f;
  W::LineRecord line;
  line.header.localId = W::kSoundById;
  line.header.bankId = 601000;
  line.points = {W::Point3{-5, 0, 0}, W::Point3{5, 0, 0}};
  W::BoxRecord box;
  box.corners = {W::Point3{0, 0, 0}, W::Point3{2, 0, 0}, W::Point3{2, 0, 2}, W::Point3{0, 0, 2}};
  box.blockade = 5;
  box.fadeRange = 1.5f;
  // The box first: the writer still puts it after the sounds.
  page.objects = {{4, box}, {1, ambient}, {2, point}, {3, line}};
  const std::string text = W::WriteLayoutText({page});
  L::LayoutManager manager(4, 8, 8);
  ASSERT_TRUE(Read(manager, text));
  EXPECT_EQ(Write(manager), text);
  auto* read = static_cast<L::SoundPage*>(manager.FindPage(12));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->FindObject(2)->GetBankId(), 0x03CA0003);
  EXPECT_EQ(read->FindObject(3)->GetLocalId(), W::kSoundById);
}

TEST_F(LayoutTextTest, SectionRulesOfTheReader) {
  struct Case {
    const char* name;
    std::string text;
    bool result;
    std::vector<std::int32_t> ids;  // objects of page 1 afterwards
  };
  const std::string head = "[StartOfSoundLayout]\n[StartOfSoundPage]\nPageID = 1\n";
  const Case cases[] = {
      {"no end of layout", head + "ObjectID = 4\nType = 3\n[EndOfSoundObject]\n", true, {4}},
      {"ObjectID after Type names the next object",
       head + "ObjectID = 4\nType = 3\nObjectID = 9\n[EndOfSoundObject]\nType = 1\n[EndOfSoundPage]\n",
       true,
       {4, 9}},
      {"the same ObjectID replaces",
       head + "ObjectID = 4\nType = 3\nType = 5\n[EndOfSoundPage]\n",
       true,
       {4}},
      {"an unknown kind fails", head + "ObjectID = 4\nType = 11\n", false, {}},
      {"a missing value fails", head + "ObjectID\n", false, {}},
      {"a line of separators fails", head + "ObjectID = 2\nType = 1\n = [ ]\n", false, {2}},
      {"comments and CRLF", head + ";Type = 1\r\nObjectID = 5\r\nType = 2\r\n", true, {5}},
      {"a missing key value fails the object", head + "ObjectID = 6\nType = 3\nMaxRange\n", false, {6}},
      {"the end of layout stops the read",
       "[EndOfSoundLayout]\n[StartOfSoundPage]\nPageID = 1\nType = 1\n",
       true,
       {}},
  };
  for (const Case& c : cases) {
    L::LayoutManager manager(4, 8, 8);
    EXPECT_EQ(Read(manager, c.text), c.result) << c.name;
    auto* page = static_cast<L::SoundPage*>(manager.FindPage(1));
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : {2, 4, 5, 6, 9})
      if (page != nullptr && page->FindObject(id) != nullptr) ids.push_back(id);
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  // Which kind the replacing object is.
  L::LayoutManager manager(4, 8, 8);
  ASSERT_TRUE(Read(manager, head + "ObjectID = 4\nType = 3\nType = 5\n"));
  EXPECT_EQ(static_cast<L::SoundPage*>(manager.FindPage(1))->FindObject(4)->GetKind(), 5);
}

TEST_F(LayoutTextTest, APageTheFullTableCannotTakeIsRefusedNotReadIntoPageZero) {
  L::LayoutManager manager(1, 8, 8);
  manager.CreatePage(0);
  EXPECT_FALSE(Read(manager, "[StartOfSoundPage]\nPageID = 3\nObjectID = 1\nType = 3\n[EndOfSoundPage]\n"));
  EXPECT_EQ(static_cast<L::SoundPage*>(manager.FindPage(0))->FindObject(1), nullptr);
  EXPECT_TRUE(Read(manager, "[StartOfSoundPage]\nPageID = 0\nObjectID = 1\nType = 3\n[EndOfSoundPage]\n"))
      << "page 0 itself may be named";
  EXPECT_NE(static_cast<L::SoundPage*>(manager.FindPage(0))->FindObject(1), nullptr);
}

TEST_F(LayoutTextTest, LongLinesArriveInPiecesAndEachReaderKeepsItsPosition) {
  // A line past the buffer is read as pieces; the second piece starts with
  // digits and is an unknown first token, ignored at layout level.
  const std::string longLine = "Comment" + std::string(8200, 'x') + "\n";
  L::LayoutManager manager(4, 8, 8);
  EXPECT_TRUE(Read(manager, longLine + "[StartOfSoundPage]\nPageID = 2\n[EndOfSoundPage]\n"));
  EXPECT_NE(manager.FindPage(2), nullptr);
  // Two readers interleaved do not disturb each other.
  L::KeyValues a("1 2 3");
  L::KeyValues b("7 8 9");
  std::int32_t x = 0;
  std::int32_t y = 0;
  ASSERT_TRUE(a.NextInt(x) && b.NextInt(y) && a.NextInt(x) && b.NextInt(y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 8);
}

// --- Motion history: Doppler pitch and 3D spread ---

// A point sound with nothing around it, to reach the object base's
// computations.
class MotionTest : public ::testing::Test {
 protected:
  MotionTest() {
    manager_.CreatePage(1);
    page_ = static_cast<L::SoundPage*>(manager_.FindPage(1));
    sound_ = std::make_unique<L::PointSound>(page_, 1);
  }
  L::LayoutManager manager_{2, 4, 4};
  L::SoundPage* page_ = nullptr;
  std::unique_ptr<L::PointSound> sound_;
};

// The Doppler factor in double precision.
double DopplerReference(double fac, double a, double b) {
  const double f = fac * ((a - b) / 5.0 + 34.0 / 3.0) / (34.0 / 3.0) + (1.0 - fac);
  return f < 0.0 ? 0.0 : f;
}

TEST_F(MotionTest, DopplerFactorFollowsTheChangeOfDistance) {
  struct Case {
    const char* name;
    Vec4 previous;
    Vec4 current;
    float fac;
    bool useHeight;
    std::int32_t pushes;
    double expected;
  };
  const double k = 34.0 / 3.0;
  const Case cases[] = {
      {"approaching: 10 to 4.333", {10, 0, 0, 1}, {4.333333333333334f, 0, 0, 1}, 1.0f, false, 2, 1.1},
      {"one position only", {10, 0, 0, 1}, {0, 0, 0, 1}, 1.0f, false, 1, 1.0},
      {"no strength", {10, 0, 0, 1}, {0, 0, 0, 1}, 0.0f, false, 5, 1.0},
      {"receding at half strength",
       {0, 0, 3, 1},
       {0, 0, 13, 1},
       0.5f,
       false,
       3,
       DopplerReference(0.5, 3, 13)},
      {"height ignored", {0, 30, 3, 1}, {0, 0, 3, 1}, 1.0f, false, 2, 1.0},
      {"height counted", {0, 30, 0, 1}, {0, 0, 0, 1}, 1.0f, true, 2, DopplerReference(1.0, 30, 0)},
      {"never below 0", {0, 0, 0, 1}, {0, 0, 100, 1}, 1.0f, false, 2, 0.0},
  };
  for (const Case& c : cases) {
    sound_->ClearMotionHistory();
    for (std::int32_t i = 0; i < c.pushes; ++i) sound_->PushMotionHistory(c.previous);
    EXPECT_NEAR(sound_->GetDopplerFactor(c.fac, c.useHeight, c.current), c.expected, 1e-6) << c.name;
  }
  (void)k;
  for (std::int32_t i = 0; i < 40; ++i) sound_->PushMotionHistory(Vec4{});
  EXPECT_EQ(sound_->GetHistoryCount(), L::SoundObject::kMaxHistory);
}

TEST_F(MotionTest, PointSoundPitchCarriesTheDopplerFactorOfItsEmission) {
  L::ListenerManager listeners(2);
  manager_.SetListenerManager(&listeners);
  listeners.SetLayoutManager(&manager_);
  listeners.CreateListener(1, 1);
  sound_->SetF(L::PointSound::kPosition, 0.0f);
  sound_->SetF(48 + 32, 1.0f);   // DopplerFac
  sound_->SetF(48 + 24, 2.0f);   // Pitch
  sound_->SetF(48 + 4, 100.0f);  // MinRange
  auto walk = [&](float z) {
    listeners.SetListenerPosition(1, M::Vector{0, 0, z, 1});
    listeners.UpdateActive();
    sound_->Update(16);
  };
  walk(-20.0f);
  EXPECT_FLOAT_EQ(sound_->GetPitch(), 2.0f) << "one position: no Doppler yet";
  walk(-15.0f);
  EXPECT_NEAR(sound_->GetPitch(), 2.0 * DopplerReference(1.0, 20, 15), 1e-5);
  walk(-15.0f);
  EXPECT_FLOAT_EQ(sound_->GetPitch(), 2.0f) << "standing still";
}

TEST_F(MotionTest, SpreadLiftsTheGainAsTheListenerComesClose) {
  struct Case {
    const char* name;
    Vec4 p;
    float gain;
    float proximity;
  };
  const Case cases[] = {
      {"far", {3, 0, 4, 1}, 0.5f, 0.0f},
      {"half way, clamped", {3, 0, 4, 1}, 0.95f, 0.5f},
      {"a third", {0, 2, 0, 1}, 0.2f, 0.3f},
      {"on top", {3, 0, 4, 1}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    Vec4 direction;
    const float gain = L::SoundObject::ComputeSpread(direction, c.p, c.gain, c.proximity);
    const double length = std::sqrt(double{c.p.x} * c.p.x + double{c.p.y} * c.p.y + double{c.p.z} * c.p.z);
    double scale = 1.0 / length;
    double expectedGain = c.gain;
    if (c.proximity >= 1.0f) {
      scale = 0.0;
      expectedGain += 0.1;
    } else if (c.proximity > 0.0f) {
      const double angle = c.proximity * M_PI * 0.5;
      scale *= std::cos(angle);
      expectedGain += std::sin(angle) * 0.1;
    }
    EXPECT_NEAR(gain, std::min(expectedGain, 1.0), 1e-6) << c.name;
    EXPECT_NEAR(direction.x, c.p.x * scale, 1e-6) << c.name;
    EXPECT_NEAR(direction.y, c.p.y * scale, 1e-6) << c.name;
    EXPECT_NEAR(direction.z, c.p.z * scale, 1e-6) << c.name;
    EXPECT_EQ(direction.w, 1.0f) << c.name;
  }
  Vec4 direction;
  EXPECT_FLOAT_EQ(L::SoundObject::ComputeSpread(direction, {3, 0, 4, 1}, 0.95f, 0.5f), 1.0f);
}

TEST_F(MotionTest, DeferredStartWaitsForPlayAndPlayAnswersWithoutAVoice) {
  L::RecordBytes record = L::MakeDefaultRecord(L::ObjectKind::kPoint);
  record.bytes[4] |= 0x20;  // deferred start
  L::PointSound deferred(record.bytes, page_, 2, true);
  EXPECT_FALSE(deferred.IsActive());
  EXPECT_TRUE(deferred.Update(16)) << "an inactive sound keeps its place";
  EXPECT_FALSE(deferred.IsVoiced());
  EXPECT_EQ(deferred.Play(250, 0.8f, 0.1f), L::SoundObject::kPlayStarted);
  EXPECT_TRUE(deferred.IsActive());
  EXPECT_TRUE(deferred.IsPlayRequested());
  EXPECT_FLOAT_EQ(deferred.GetObjectVolume(), 0.8f);
  // Without a driver nothing resolves: bus and loop stay as given.
  EXPECT_FALSE(deferred.ResolveSound());
  EXPECT_FALSE(deferred.IsResolved());
  EXPECT_EQ(deferred.GetBus(), 0);
}

// --- The manager's debug window ---

class LayoutDebugWindowTest : public ::testing::Test {
 protected:
  static Platform::LRESULT Proc(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                Platform::LPARAM lParam) {
    return Platform::DefWindowProcA(window, message, wParam, lParam);
  }
  LayoutDebugWindowTest() {
    Platform::WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.lpszClassName = "SOUNDLAYOUTDEBUG";
    Platform::RegisterClassExA(&windowClass);
    window_ = Platform::CreateWindowExA(0, "SOUNDLAYOUTDEBUG", "layout", Platform::WS_POPUP, 0, 0, 400, 300,
                                        nullptr, nullptr, nullptr, nullptr);
    dc_ = Platform::CreateCompatibleDC(nullptr);
    Platform::ClearRecordedDrawing();
    manager_.SetDebugTarget(window_, dc_, 2.0f);
  }
  ~LayoutDebugWindowTest() override {
    Platform::DeleteDC(dc_);
    Platform::DestroyWindow(window_);
  }
  void AddListener(float x, float z) {
    manager_.SetListenerManager(&listeners_);
    listeners_.SetLayoutManager(&manager_);
    listeners_.CreateListener(1, 1);
    listeners_.SetListenerPosition(1, M::Vector{x, 0, z, 1});
    listeners_.UpdateActive();
  }
  std::vector<Platform::DrawRecord> Lines() const {
    std::vector<Platform::DrawRecord> out;
    for (const auto& r : Platform::GetRecordedDrawing(dc_))
      if (r.kind == Platform::DrawRecord::Kind::kLine) out.push_back(r);
    return out;
  }
  L::LayoutManager manager_{2, 4, 4};
  L::ListenerManager listeners_{2};
  Platform::HWND window_ = nullptr;
  Platform::HDC dc_ = nullptr;
};

TEST_F(LayoutDebugWindowTest, NothingIsDrawnOrKeptWithoutAListener) {
  manager_.AddDebugLine({0, 0, 0, 1}, {1, 0, 1, 1});
  manager_.DrawDebugLine({0, 0, 0, 1}, {1, 0, 1, 1});
  EXPECT_EQ(manager_.GetDebugLineCount(), 0u);
  manager_.DrawDebug(window_, dc_);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(LayoutDebugWindowTest, LinesAreMappedAroundTheListenerDrawnRedAndDropped) {
  AddListener(10.0f, 5.0f);
  // Centre (200, 150), 2 pixels per unit, listener space = world - (10, 0, 5).
  manager_.DrawDebugLine({10, 0, 5, 1}, {20, 7, -5, 1});
  manager_.AddDebugLine({0, 0, 0, 1}, {10, 0, 25, 1});
  manager_.AddDebugLine({12, 0, 5, 1}, {12, 0, 8, 1});
  ASSERT_EQ(manager_.GetDebugLineCount(), 2u);
  // Stored lines keep the place they had around the listener when added.
  listeners_.SetListenerPosition(1, M::Vector{-50, 0, -50, 1});
  listeners_.UpdateActive();
  const int pensBefore = Platform::GetLiveDrawingObjectCount();
  const Platform::SelectedObjects selected = Platform::GetSelectedObjects(dc_);
  manager_.DrawDebug(window_, dc_);
  const std::vector<Platform::DrawRecord> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  struct Expected {
    int x0, y0, x1, y1;
  };
  const Expected expected[] = {{200, 150, 220, 130}, {180, 140, 200, 190}, {204, 150, 204, 156}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].x0, expected[i].x0) << i;
    EXPECT_EQ(lines[i].y0, expected[i].y0) << i;
    EXPECT_EQ(lines[i].x1, expected[i].x1) << i;
    EXPECT_EQ(lines[i].y1, expected[i].y1) << i;
  }
  EXPECT_EQ(lines[1].penInfo.color, Platform::RGB(255, 0, 0));
  EXPECT_EQ(lines[1].penInfo.width, 1);
  EXPECT_EQ(lines[1].penInfo.style, Platform::PS_SOLID);
  EXPECT_EQ(manager_.GetDebugLineCount(), 0u);
  EXPECT_EQ(Platform::GetLiveDrawingObjectCount(), pensBefore) << "the red pen is deleted";
  EXPECT_EQ(Platform::GetSelectedObjects(dc_).pen, selected.pen) << "the old pen is back";
}

TEST_F(LayoutDebugWindowTest, PagesDrawTheirObjectsIntoTheWindow) {
  AddListener(0.0f, 0.0f);
  L::InstallLayoutObjectKinds();
  manager_.CreatePage(1);
  auto* page = static_cast<L::SoundPage*>(manager_.FindPage(1));
  ASSERT_NE(page->CreateObjectOfKind(9, 1), nullptr);
  static_cast<L::Obstruction*>(page->FindObject(1))->UpdateBounds();
  manager_.DrawDebug(window_, dc_);
  EXPECT_FALSE(Lines().empty()) << "the box's outline";
}

}  // namespace
