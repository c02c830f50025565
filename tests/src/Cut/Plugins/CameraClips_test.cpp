#include <gtest/gtest.h>

#include <cmath>

#include "ClipHarness.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Camera/CameraObject.h"
#include "src/Cut/Plugins/Camera/CameraResourceNode.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"
#include "src/Memory/ISpace.h"
#include "tools/CutData/CameraClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace P = YORB::Ulka::Engine::Cut::Plugins;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;

// Columns: 0 switch ("tx": camera index, 0 -> `lastCamera` over 10 frames),
// 1 chain A (tx 0 -> 10 over 10 frames, tz -10), 2 chain B (ty 2), 3 chain C
// (tz 5), 4 focal length (ty 50).
Files::CameraDataSpec Camera(float lastCamera = 0.0f, int cameras = 1, bool focal = false) {
  Files::CameraDataSpec spec;
  spec.switchColumn = 0;
  spec.tracks = {
      {"switch", {Files::LinearCurve("tx", {{0, 0}, {10, lastCamera}})}},
      {"nodeA", {Files::LinearCurve("tx", {{0, 0}, {10, 10}}), Files::ConstantCurve("tz", -10)}},
      {"nodeB", {Files::ConstantCurve("ty", 2)}},
      {"nodeC", {Files::ConstantCurve("tz", 5)}},
      {"focal", {Files::ConstantCurve("ty", 50)}},
  };
  for (int i = 0; i < cameras; ++i) {
    Files::CameraEntry entry;
    entry.horizontalAperture = 16.0f;
    entry.verticalAperture = 9.0f;
    entry.chainA = {1};
    entry.chainB = {2};
    entry.chainC = {3};
    if (focal) entry.focalColumn = 4;
    spec.cameras.push_back(entry);
  }
  return spec;
}

double FieldOfView(double aperture, double focal) {
  return 2 * std::atan(aperture * 0.5 / focal) * 57.29578;
}

class CameraClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
  }
  void PlayLocal(const Files::CameraDataSpec& camera, Files::CameraClipSpec spec, std::uint8_t version = 0) {
    Files::CutFileWriter writer = OneClipCut("LocalCameraClip", version, {}, 12 * kFrameTicks);
    writer.dataResources = {Files::CameraData(camera)};
    spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
    Start(writer);
  }
};

TEST_F(CameraClips, ALocalCameraFollowsItsChainsEveryFrame) {
  Files::CameraClipSpec spec;
  spec.end = 8 * kFrameTicks;
  spec.creation = 3;
  spec.option = 5;
  PlayLocal(Camera(), spec);
  std::vector<std::int32_t> locals;
  for (int frame = 1; frame <= 4; ++frame) {
    Frame();
    locals.push_back(GetClip(0)->GetLocalTime());
  }
  EXPECT_EQ(listeners.Sequence(1, 1),
            "MakeCameraName CreateCameraEx SetCameraOption BeginCamera GetCameraOffsets NotifyCameraState "
            "TransformCameraPoints SetCameraLookAt SetCameraLens SetCameraProjection");
  EXPECT_EQ(listeners.Sequence(2, 2),
            "GetCameraOffsets TransformCameraPoints SetCameraLookAt SetCameraLens "
            "SetCameraProjection");
  ExpectNumbers(listeners.Of("CreateCameraEx")[0], {3, 0});
  ExpectNumbers(listeners.Of("SetCameraOption")[0], {5});
  ExpectNumbers(listeners.Of("NotifyCameraState")[0], {0, 0});  // no camera before
  const auto looks = listeners.Of("SetCameraLookAt");
  ASSERT_EQ(looks.size(), 4u);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(i);
    const double x = locals[i] / 10000.0;  // chain A's tx: one unit a curve frame
    // Eye: chain A's end (before chain B's node); target: chain C's node
    // after chain A; up: chain B lifts the up point by 2.
    ExpectNumbers(looks[i], {x, 0, -10, 1, x, 0, -5, 1, 0, 1, 0, 0}, 1e-4);
  }
  const auto lens = listeners.Of("SetCameraLens");
  ExpectNumbers(lens[0], {0.01, 10000, 16.0 / 9.0, FieldOfView(9, 35)}, 1e-4);
  Frame(8);
  const std::string all = listeners.Sequence();
  EXPECT_NE(all.find("EndCamera ReleaseCamera"), std::string::npos);
  EXPECT_TRUE(listeners.cameras.empty());
}

// The resolver the game sets on a cut gives the clip camera data of its own
// for the clip's identifier; other identifiers keep the cut's data.
class CameraResolver : public YORB::Ulka::Engine::Cut::Scheduler::IClipResourceResolver {
 public:
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* Resolve(std::uint32_t clipId) override {
    asked.push_back(clipId);
    return clipId == wanted ? node : nullptr;
  }
  std::uint32_t wanted = 0;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  std::vector<std::uint32_t> asked;
};

TEST_F(CameraClips, TheGamesResolverReplacesTheCutsCameraData) {
  Files::CameraDataSpec other = Camera();
  other.tracks[1].curves = {Files::ConstantCurve("tx", 7), Files::ConstantCurve("tz", -20)};
  const Bytes otherData = Files::CameraData(other);
  auto* node = new P::CameraResourceNode("ccb", P::kTypeCutCamera, otherData.data(), otherData.size());
  node->AddRef();
  struct Case {
    const char* name;
    std::uint32_t wanted;
    double eyeX, eyeZ;  // at the first frame
  };
  const Case cases[] = {{"resolved", 0x5150, 7, -20}, {"another clip's id", 0x9999, 0, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CameraResolver resolver;
    resolver.wanted = c.wanted;
    resolver.node = node;
    Files::CameraClipSpec spec;
    spec.end = 4 * kFrameTicks;
    Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 0, {}, 6 * kFrameTicks);
    writer.dataResources = {Files::CameraData(Camera())};
    writer.clipIds = {0x5150};
    writer.writeClipIds = true;
    writer.blocks[0].clips[0].position = 0;
    spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
    auto* cut = Start(writer);
    ASSERT_NE(cut, nullptr);
    cut->SetResourceResolver(&resolver);
    Frame();
    EXPECT_EQ(resolver.asked, std::vector<std::uint32_t>{0x5150});
    const auto looks = listeners.Of("SetCameraLookAt");
    ASSERT_EQ(looks.size(), 1u);
    ASSERT_GE(looks[0].numbers.size(), 4u);
    EXPECT_NEAR(looks[0].numbers[0], c.eyeX, 1e-4);
    EXPECT_NEAR(looks[0].numbers[2], c.eyeZ, 1e-4);
  }
  TearDown();
  SetUp();
  // The clips let go of the node: only the test's reference is left.
  EXPECT_EQ(node->GetReferenceCount(), 1u);
  node->Release();
}

// A switch clip makes the camera of a running camera clip current again,
// under the name that clip made it with; a clip that is no camera clip, or
// a camera clip whose camera is gone, changes nothing.
TEST_F(CameraClips, ASwitchClipReactivatesARunningCameraClipsCamera) {
  Register(&P::RegisterLibraryClips);
  struct Case {
    const char* name;
    std::int16_t target;    // the clip index the switch names
    std::int32_t switchAt;  // frames
    bool reactivates;
  };
  const Case cases[] = {
      {"the running camera clip", 0, 4, true},
      {"the switch clip itself", 1, 4, false},
      {"an index with no clip", 9, 4, false},
      {"after the camera clip released its camera", 0, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Register(&P::RegisterLibraryClips);
    Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 0, {}, 14 * kFrameTicks);
    writer.dataResources = {Files::CameraData(Camera())};
    Files::CameraClipSpec spec;
    spec.end = 6 * kFrameTicks;
    spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
    writer.clipClasses.push_back({"SwitchCameraClip", 0});
    Files::Clip change;
    change.clipClass = static_cast<std::uint8_t>(writer.clipClasses.size() - 1);
    change.start = c.switchAt * kFrameTicks;
    change.record = Files::LibraryClips::SwitchCameraRecord(c.target);
    writer.blocks[0].clips.push_back(change);
    Start(writer);
    Frame(13);
    const auto begins = listeners.Of("BeginCamera");
    ASSERT_GE(begins.size(), 1u);
    const std::string madeAs = begins[0].text;  // the camera clip's own start
    ASSERT_EQ(begins.size(), c.reactivates ? 2u : 1u);
    if (c.reactivates) {
      EXPECT_EQ(begins[1].text, madeAs);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(CameraClips, TheFocalCurveSetsTheFieldOfView) {
  Files::CameraClipSpec spec;
  spec.end = 4 * kFrameTicks;
  PlayLocal(Camera(0, 1, true), spec);
  Frame();
  ExpectNumbers(listeners.Of("SetCameraLens")[0], {0.01, 10000, 16.0 / 9.0, FieldOfView(9, 50)}, 1e-4);
}

TEST_F(CameraClips, SwitchingCamerasNotifiesOnceAndIndicesOutsideTheTableAreIgnored) {
  struct Case {
    const char* name;
    float lastCamera;
    int cameras;
    std::vector<int> notifications;  // frames
    std::int32_t finalIndex;
  } cases[] = {
      // The switch curve reaches 1 at curve frame 5: local 50000, frame 6.
      {"two cameras", 2.0f, 2, {1, 6}, 1},
      // Camera 1 does not exist: the object stays on camera 0.
      {"one camera", 2.0f, 1, {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Files::CameraClipSpec spec;
    spec.end = 10 * kFrameTicks;
    PlayLocal(Camera(c.lastCamera, c.cameras), spec);
    Frame(9);
    std::vector<int> frames;
    for (const Call& call : listeners.Of("NotifyCameraState")) frames.push_back(call.frame);
    EXPECT_EQ(frames, c.notifications);
    auto* clip = dynamic_cast<P::LocalCameraClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetCameraObject(), nullptr);
    EXPECT_EQ(clip->GetCameraObject()->GetCameraIndex(), c.finalIndex);
  }
}

TEST_F(CameraClips, DamagedCameraDataEndsTheClipWithoutACamera) {
  Files::CameraDataLayout layout;
  Bytes data = Files::CameraData(Camera(), &layout);
  const std::size_t fields[] = {layout.block + 88, layout.block + 92, 14};
  for (std::size_t field : fields) {
    SCOPED_TRACE(field);
    TearDown();
    SetUp();
    Bytes damaged = data;
    damaged[field + 1] = 0x7F;  // far outside the data
    Files::CameraClipSpec spec;
    spec.end = 4 * kFrameTicks;
    Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 0, {}, 6 * kFrameTicks);
    writer.dataResources = {damaged};
    spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
    Start(writer);
    Frame(3);
    EXPECT_EQ(listeners.Sequence(), "");
    EXPECT_EQ(GetClip(0)->GetState(), 4);
  }
}

TEST_F(CameraClips, ChainListsOutsideTheDataAreNotRead) {
  Files::CameraDataLayout layout;
  Bytes data = Files::CameraData(Camera(), &layout);
  data[layout.entries + 48] = 100;  // chain A claims 100 nodes
  data[layout.entries + 49] = 127;
  Files::CameraClipSpec spec;
  spec.end = 4 * kFrameTicks;
  Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 0, {}, 6 * kFrameTicks);
  writer.dataResources = {data};
  spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
  writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
  Start(writer);
  Frame(2);
  EXPECT_EQ(listeners.Of("SetCameraLookAt").size(), 2u);
}

struct VersionCase {
  const char* name;
  std::uint8_t version;
  std::uint16_t option;
  const char* calls;  // in the first frame
  double passedOption;
};

TEST_F(CameraClips, ACameraClipFindsItsCameraThroughTheResourceListener) {
  const VersionCase cases[] = {
      {"version 1 is not played", 1, 7, "", 0},
      {"version 2 passes the option 16", 2, 7,
       "FindResource MakeCameraName CreateCameraEx SetCameraOption BeginCamera GetCameraOffsets", 16},
      {"version 3 passes the record's option", 3, 7,
       "FindResource MakeCameraName CreateCameraEx SetCameraOption BeginCamera GetCameraOffsets", 7},
  };
  const Bytes data = Files::CameraData(Camera());
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    P::CameraResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    ASSERT_TRUE(factory.Create(&node, P::kTypeCutCamera, "camera", data.data(),
                               static_cast<std::uint32_t>(data.size()), nullptr));
    Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> held(node);
    listeners.resources["camera"] = node;
    Files::CameraClipSpec spec;
    spec.end = 4 * kFrameTicks;
    spec.source = 0;
    spec.option = c.option;
    Files::CutFileWriter writer =
        OneClipCut("CameraClip", c.version, Files::CameraClipRecord(spec), 6 * kFrameTicks);
    writer.resourceTable = {{"camera", P::kTypeCutCamera}};
    Start(writer);
    Frame();
    const std::string first = listeners.Sequence(1, 1);
    EXPECT_EQ(first.substr(0, std::string(c.calls).size()), c.calls);
    if (c.version >= 2) ExpectNumbers(listeners.Of("SetCameraOption")[0], {c.passedOption});
    Frame(6);
    TearDown();
    SetUp();
  }
}

TEST_F(CameraClips, ABoundCameraHandsItsRecordToTheListener) {
  Files::CameraClipSpec spec;
  spec.end = 6 * kFrameTicks;
  spec.flags = 1;
  spec.withBinding = true;
  spec.binding.targetActor = kBoundActor;
  spec.binding.offsetTranslation[1] = 1.5f;
  spec.binding.mode = 1;
  spec.binding.updateMode = 1;
  Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 4, {}, 8 * kFrameTicks);
  spec.binding.jointName = static_cast<std::int16_t>(writer.AddString("head"));
  writer.dataResources = {Files::CameraData(Camera())};
  spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
  writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
  listeners.joints["head"] = 3;
  listeners.jointMatrix.m[3][0] = 7.0f;
  Start(writer);
  Frame(3);
  EXPECT_EQ(listeners.Sequence(2, 2),
            "GetCameraOffsets ApplyCameraParameter ApplyCameraRecord SetCameraLens SetCameraProjection");
  // Update mode 1: the joint is read once.
  EXPECT_EQ(listeners.Of("GetJointMatrix").size(), 1u);
  const Call record = listeners.Of("ApplyCameraRecord")[0];
  // The binding matrix: the offset (0, 1.5, 0) in the joint's frame, whose
  // translation is (7, 0, 0).
  EXPECT_NEAR(record.numbers[12 + 12], 7.0, 1e-5);
  EXPECT_NEAR(record.numbers[12 + 13], 1.5, 1e-5);
  EXPECT_EQ(record.numbers.back(), 1.0);  // the mode
  // The reference point is chain A's root at the first frame.
  const Call parameter = listeners.Of("ApplyCameraParameter")[0];
  ExpectNumbers(Call{0, "", std::vector<double>(parameter.numbers.begin() + 12, parameter.numbers.end()), ""},
                {0, 0, -10, 1});
}

TEST_F(CameraClips, ABindingWhoseTargetHasBit15SetStaysOnThePlainPath) {
  Files::CameraClipSpec spec;
  spec.end = 6 * kFrameTicks;
  spec.flags = 1;
  spec.withBinding = true;
  spec.binding.targetActor = 0x8000 | kBoundActor;
  Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 4, {}, 8 * kFrameTicks);
  spec.binding.jointName = static_cast<std::int16_t>(writer.AddString("head"));
  writer.dataResources = {Files::CameraData(Camera())};
  spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
  writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
  listeners.joints["head"] = 3;
  Start(writer);
  Frame(2);
  EXPECT_TRUE(listeners.Of("ApplyCameraParameter").empty());
  EXPECT_EQ(listeners.Of("SetCameraLookAt").size(), 2u);
}

TEST(CameraObject, RolledUpTurnsAboutTheViewDirection) {
  const Math::Vector eye{0, 0, 0, 1}, target{0, 0, 10, 1}, up{0, 5, 0, 1};
  const Math::Vector none = P::CameraObject::RolledUp(eye, target, up, 0.0f);
  EXPECT_NEAR(none.y, 1, 1e-6);
  const Math::Vector quarter = P::CameraObject::RolledUp(eye, target, up, 3.1415927f / 2);
  EXPECT_NEAR(std::fabs(quarter.x), 1, 1e-5);
  EXPECT_NEAR(quarter.y, 0, 1e-5);
  EXPECT_NEAR(quarter.z, 0, 1e-5);
}

TEST(CameraResourceNode, ANodeOverABlockOfSomeoneElseLeavesItAlone) {
  const Bytes data(64, 3);
  P::CameraResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* own = nullptr;
  ASSERT_TRUE(factory.Create(&own, P::kTypeCutCamera, "own", data.data(), 64, nullptr));
  Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> holdOwn(own);
  auto* first = dynamic_cast<P::CameraResourceNode*>(own);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsAdopted());
  ASSERT_NE(first->GetData(), nullptr);
  EXPECT_EQ(first->GetData()[10], 3);
  {
    Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> adopted(
        factory.CreateFromHandle(P::kTypeCutCamera, "adopted", first->GetBlock(), 64, nullptr));
    auto* second = dynamic_cast<P::CameraResourceNode*>(adopted.Get());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAdopted());
    EXPECT_EQ(second->GetData(), first->GetData());
  }
  // The adopted node is gone; the block is still there.
  EXPECT_EQ(first->GetData()[10], 3);
}

namespace Mem = YORB::Ulka::Engine::Memory;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

// A resource data space that serves no block.
class RefusingSpace : public Mem::Alternative::ISpace {
 public:
  void* Self() override { return this; }
  Mem::Alternative::RelocatableKind Kind() const override {
    return Mem::Alternative::RelocatableKind::kSeparateHeap;
  }
  Mem::Alternative::IHandle* Allocate(std::size_t, std::uint32_t, const char*) override { return nullptr; }
  void Free(Mem::Alternative::IHandle*) override {}
  void Compact() override {}
  void NotifyMovable() override {}
  void CompactBothWays() override {}
  std::size_t RegionSize() const override { return 0; }
  void* RegionMemory() const override { return nullptr; }
  const char* Name() const override { return "Refusing"; }
  void Lock() override {}
  void Unlock() override {}
  bool IsCompacting() const override { return false; }
  void SetHooks(Mem::AllocationHook, Mem::FreeHook) override {}
  Mem::Alternative::IDebugSpace* DebugView() override { return nullptr; }
};

// Installs a resource data space for the scope.
class ScopedDataSpace {
 public:
  explicit ScopedDataSpace(Mem::Alternative::ISpace* space) { Res::SetResourceDataSpace(space); }
  ~ScopedDataSpace() { Res::SetResourceDataSpace(nullptr); }
  ScopedDataSpace(const ScopedDataSpace&) = delete;
  ScopedDataSpace& operator=(const ScopedDataSpace&) = delete;
};

// A pool's allocator over a buffer that records what it is given back.
class RecordingAllocator : public Res::IAllocator {
 public:
  void* Allocate(std::size_t size) override {
    if (size > sizeof(buffer)) return nullptr;
    return buffer;
  }
  void Free(void* block) override { freed.push_back(block); }
  alignas(16) std::uint8_t buffer[sizeof(P::CameraResourceNode)];
  std::vector<void*> freed;
};

TEST(CameraResourceNode, NoNodeWhenItsCopyOfTheBytesCannotBeMade) {
  const Bytes data(64, 3);
  struct Case {
    const char* name;
    bool refuse;  // the data space serves no block
    std::uint32_t size;
    bool pooled;  // the node is placed in a tree's pool
  };
  const Case cases[] = {
      {"the data space is full", true, 64, false},
      {"the data space is full, node in a pool", true, 64, true},
      {"no bytes", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefusingSpace refusing;
    ScopedDataSpace space(c.refuse ? &refusing : nullptr);
    RecordingAllocator allocator;
    Res::ResourcePool pool;
    Res::ResourceAllocationContext context;
    if (c.pooled) {
      pool.allocator = &allocator;
      pool.total = sizeof(allocator.buffer);
      pool.base = pool.position = allocator.buffer;
      context.pool = &pool;
    }
    P::CameraResourceNodeFactory factory;
    Res::ResourceNode* node = reinterpret_cast<Res::ResourceNode*>(&factory);  // must be overwritten
    EXPECT_FALSE(factory.Create(&node, P::kTypeCutCamera, "camera", data.data(), c.size,
                                c.pooled ? &context : nullptr));
    EXPECT_EQ(node, nullptr);
    // A pooled node's memory goes back to the pool's allocator.
    EXPECT_EQ(allocator.freed, c.pooled ? std::vector<void*>{allocator.buffer} : std::vector<void*>{});
  }
}

}  // namespace

#include "src/Cut/Listeners/CutCameraListener.h"

namespace {

// The engine's camera listener with its camera manager replaced by the
// recording one and its look-at recorded.
class DefaultCameraListener : public YORB::Ulka::Engine::Cut::Listeners::CutCameraListener {
 public:
  explicit DefaultCameraListener(RecordingListeners& recording) : recording_(recording) {}
  P::ICamera* CreateCameraEx(P::IClip* clip, P::IScheduleActor* actor, P::ResourceReference* reference,
                             const char* name, std::int32_t value, std::uint8_t track) override {
    return recording_.CreateCameraEx(clip, actor, reference, name, value, track);
  }
  P::ICamera* FindCamera(P::IClip* clip, P::IScheduleActor* actor, P::ResourceReference* reference,
                         const char* name) override {
    return recording_.FindCamera(clip, actor, reference, name);
  }
  bool ReleaseCamera(P::IClip* clip, P::IScheduleActor* actor, P::ResourceReference* reference,
                     const char* name) override {
    return recording_.ReleaseCamera(clip, actor, reference, name);
  }
  void SetCameraLookAt(P::IClip* clip, P::IScheduleActor* actor, P::ICamera* camera, const char* name,
                       const Math::Vector& eye, const Math::Vector& target, const Math::Vector& up) override {
    recording_.SetCameraLookAt(clip, actor, camera, name, eye, target, up);
  }

 private:
  RecordingListeners& recording_;
};

struct ModeCase {
  const char* name;
  std::uint8_t mode;
  // Expected eye and target at chain A's x (the joint at (7, 0, 0), the
  // offset (0, 1.5, 0) in its frame, the reference chain A's root (0, 0, -10)).
  std::vector<double> (*look)(double x);
};

TEST_F(CameraClips, TheDefaultListenerAppliesTheBindingModes) {
  const ModeCase cases[] = {
      // Follow the joint's position: everything moves by joint - reference.
      {"position", 0,
       [](double x) { return std::vector<double>{x + 7, 1.5, 0, 1, x + 7, 1.5, 5, 1, 0, 1, 0, 0}; }},
      // Follow the joint's transform: points relative to the reference, then
      // through the joint's matrix.
      {"transform", 1,
       [](double x) { return std::vector<double>{x + 7, 1.5, 0, 1, x + 7, 1.5, 5, 1, 0, 1, 0, 0}; }},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    DefaultCameraListener defaults(listeners);
    Holder().camera = &defaults;
    Files::CameraClipSpec spec;
    spec.end = 6 * kFrameTicks;
    spec.flags = 1;
    spec.withBinding = true;
    spec.binding.targetActor = kBoundActor;
    spec.binding.offsetTranslation[1] = 1.5f;
    spec.binding.mode = c.mode;
    Files::CutFileWriter writer = OneClipCut("LocalCameraClip", 4, {}, 8 * kFrameTicks);
    spec.binding.jointName = static_cast<std::int16_t>(writer.AddString("head"));
    writer.dataResources = {Files::CameraData(Camera())};
    spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::LocalCameraClipRecord(spec);
    listeners.joints["head"] = 3;
    listeners.jointMatrix.m[3][0] = 7.0f;
    Start(writer);
    std::vector<std::int32_t> locals;
    for (int frame = 1; frame <= 3; ++frame) {
      Frame();
      locals.push_back(GetClip(0)->GetLocalTime());
    }
    const auto looks = listeners.Of("SetCameraLookAt");
    ASSERT_EQ(looks.size(), 3u);
    for (std::size_t i = 0; i < looks.size(); ++i) ExpectNumbers(looks[i], c.look(locals[i] / 10000.0), 1e-4);
    TearDown();
    SetUp();
  }
}

}  // namespace
