#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/LayoutBlockManager.h"
#include "src/Lay/Library/LayoutSetupInstanceTable.h"
#include "src/Lay/Library/LayoutTransform.h"
#include "src/Lay/Library/MemoryTagStatistics.h"
#include "src/Lay/Library/NullDisplayManager.h"
#include "src/Lay/Parvel/LayoutLibrary.h"
#include "support/LayoutDoubles.h"

namespace {

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace P = YORB::Ulka::Engine::Lay::Parvel;
namespace C = YORB::Ulka::Engine::Lay::Parvel::Common;
namespace M = YORB::Ulka::Engine::Math;
using LayoutDoubles::LayoutImageWriter;
using LayoutDoubles::LayoutLibraryScope;
using LayoutDoubles::RecordingLayoutManager;
using Tools::LayoutData::MemberOverrideDescription;
using Tools::LayoutData::UnitDescription;
using Tools::LayoutData::UnitMemberDescription;

// Kind 4 with the shared core only: its property keeps the visibility it is
// given, so the library's visibility passes can be watched on it.
class IRecordingLight : public L::ILayoutBaseObject {};
using RecordingLightCreator = L::TLayoutBaseObjectCreator<L::CoreOnlyBaseObject<4, IRecordingLight>,
                                                          L::CoreOnlyInstanceObjectProperty<4>, 3>;
void UseRecordingLights(LayoutDoubles::RecordingObjectFactory& factory) {
  delete factory.Find(4);
  factory.UnregisterCreator(4);
  factory.RegisterCreator(new (L::kCreatorCategory) RecordingLightCreator());
}

std::uint32_t ByteSum(const char* text) {
  std::uint32_t sum = 0;
  for (; *text != '\0'; ++text) sum += static_cast<unsigned char>(*text);
  return sum;
}

TEST(BaseObjectCreators, KindsAndCodesMatchTheirPathsAndEngineFilesEighteen) {
  LayoutLibraryScope library;
  EXPECT_EQ(library.factory.CreatorCount(), 19u);
  EXPECT_TRUE(library.cameraFiled);
  // The engine's factory files eighteen (no camera) when it is made; filing
  // them again is refused kind by kind.
  LayoutDoubles::RecordingObjectFactory engine;
  EXPECT_EQ(engine.CreatorCount(), 18u);
  EXPECT_EQ(L::RegisterEngineBaseObjectCreators(engine), 0u);
  EXPECT_EQ(engine.Find(17), nullptr);
  EXPECT_EQ(engine.Find(12), nullptr);
  for (const L::BaseObjectKindInfo& kind : L::kBaseObjectKinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(ByteSum(kind.classPath), kind.classCode);
    L::ILayoutBaseObjectCreator* creator = library.factory.Find(kind.type);
    ASSERT_NE(creator, nullptr);
    EXPECT_TRUE(creator->IsClassName(kind.classPath));
    EXPECT_FALSE(creator->IsClassName((std::string(kind.classPath) + " ").c_str()));
    EXPECT_EQ(library.factory.GetTypeByClassCode(kind.classCode), kind.type);
    L::ILayoutBaseObject* object = library.factory.CreateBaseObject(kind.type);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), kind.type);
    EXPECT_STREQ(object->GetObjectId(), "");
    EXPECT_EQ(object->GetIdCode(), 0u);
    C::DebugLines lines;
    object->DumpDebugInfo(lines);
    // The common lines first; kinds append their own.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[7], "  ");
    L::ILayoutInstanceObjectProperty* property = library.factory.CreateInstanceObjectProperty(kind.type);
    EXPECT_EQ(property != nullptr, kind.hasInstanceProperty);
    if (property != nullptr) {
      EXPECT_EQ(property->GetType(), kind.type);
    }
    library.factory.DestroyInstanceObjectProperty(property);
    object->Release();
  }
  int cameraCodes = 0;
  for (const L::BaseObjectKindInfo& kind : L::kBaseObjectKinds)
    cameraCodes += library.factory.Find(kind.type)->IsClassCode(3335) ? 1 : 0;
  EXPECT_EQ(cameraCodes, 1);
  EXPECT_TRUE(library.factory.AllCountsZero());
}

TEST(BaseObjects, IdCodesSumSignedBytesAndListenersKeepDuplicates) {
  LayoutLibraryScope library;
  LayoutImageWriter writer;
  const std::string id = "Lamp\xE9";  // one byte from 0x80 on counts 256 less
  const std::uint32_t record = writer.BaseObject("BaseObjects/Light/LightBaseObject", id);
  RecordingLayoutManager manager(writer.image.Bytes());
  const L::Record bin = manager.GetImage().Base() + record;
  L::ILayoutBaseObject* light = manager.CreateBaseObjectFromRecord(bin, nullptr);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetIdCode(), ByteSum(id.c_str()) - 256u);
  EXPECT_EQ(light->GetRefCount(), 1);
  EXPECT_EQ(manager.baseObjects.FindBaseObject(id.c_str()), light);
  EXPECT_EQ(manager.baseObjects.FindBaseObjectByRecord(bin), light);

  struct Listener : L::ILayoutBaseObjectListener {
    void OnBaseObjectNotify1(L::ILayoutBaseObject*&) override {}
    void OnBaseObjectUpdated(L::ILayoutBaseObject*&) override {}
    void OnBaseObjectNotify3(L::ILayoutBaseObject*&) override {}
    bool IsInstanceObject() const override { return false; }
    const L::ILayoutInstanceObject* GetInstanceObject() const override { return nullptr; }
    L::ILayoutInstanceObject* GetInstanceObject() override { return nullptr; }
  } a, b, c;
  light->AddListener(&a);
  light->AddListener(&b);
  light->AddListener(&c);
  light->AddListener(&a);
  light->RemoveListener(&a);
  ASSERT_EQ(light->GetListenerCount(), 3u);
  EXPECT_EQ(light->GetListener(0), &a);  // the duplicate moved into the hole
  EXPECT_EQ(light->GetListener(1), &b);
  EXPECT_EQ(light->GetListener(3), nullptr);
  EXPECT_TRUE(light->IsValidPropertyKey(127));
  EXPECT_FALSE(light->IsValidPropertyKey(128));
  light->SetProperty(200, 7);
  ASSERT_NE(light->FindProperty(200), nullptr);
  light->ClearListeners();
}

// Past a few dozen listeners each one's position is kept in a map; the order
// must stay that of the plain array: the first occurrence goes, the last
// listener moves into its hole. A model vector runs the same random steps,
// with repeated listeners and null entries among them.
TEST(BaseObjects, ManyListenersKeepTheArrayOrderOfFirstOccurrenceRemoval) {
  struct Listener : L::ILayoutBaseObjectListener {
    void OnBaseObjectNotify1(L::ILayoutBaseObject*&) override {}
    void OnBaseObjectUpdated(L::ILayoutBaseObject*&) override {}
    void OnBaseObjectNotify3(L::ILayoutBaseObject*&) override {}
    bool IsInstanceObject() const override { return false; }
    const L::ILayoutInstanceObject* GetInstanceObject() const override { return nullptr; }
    L::ILayoutInstanceObject* GetInstanceObject() override { return nullptr; }
  };
  LayoutLibraryScope library;
  std::vector<Listener> pool(300);
  std::mt19937 random(7);
  for (const std::uint32_t distinct : {300u, 40u}) {  // mostly unique, then many repeats
    SCOPED_TRACE(distinct);
    L::ILayoutBaseObject* object = library.factory.CreateBaseObject(L::kBaseObjectKinds[0].type);
    ASSERT_NE(object, nullptr);
    std::vector<L::ILayoutBaseObjectListener*> model;
    for (int step = 0; step < 4000; ++step) {
      const std::uint32_t pick = random() % (distinct + 1);
      L::ILayoutBaseObjectListener* listener = pick == distinct ? nullptr : &pool[pick];
      // Grow to a few hundred, then shrink below the indexed size and grow again.
      const bool add = (step / 1000) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
      if (add) {
        object->AddListener(listener);
        model.push_back(listener);
      } else {
        object->RemoveListener(listener);
        const auto found = std::find(model.begin(), model.end(), listener);
        if (found != model.end()) {
          *found = model.back();
          model.pop_back();
        }
      }
      ASSERT_EQ(object->GetListenerCount(), model.size()) << "step " << step;
      if (step % 50 == 0 || model.size() < 40) {
        for (std::uint32_t i = 0; i < model.size(); ++i)
          ASSERT_EQ(object->GetListener(i), model[i]) << "step " << step << " index " << i;
      }
    }
    for (std::uint32_t i = 0; i < model.size(); ++i) ASSERT_EQ(object->GetListener(i), model[i]);
    if (distinct == 40u) {  // the second object goes with its listeners and their map
      for (std::uint32_t i = 0; i < 100; ++i) object->AddListener(&pool[i]);
    } else {
      object->ClearListeners();
      EXPECT_EQ(object->GetListenerCount(), 0u);
    }
    object->Release();
  }
}

TEST(BaseObjectManager, RegistrationAnswersThePreviousObjectAndClearingEmptiesLists) {
  LayoutLibraryScope library;
  LayoutImageWriter writer;
  // "ab" and "ba" share an id code.
  const std::uint32_t r1 = writer.BaseObject("BaseObjects/Null/NullBaseObject", "ab");
  const std::uint32_t r2 = writer.BaseObject("BaseObjects/Null/NullBaseObject", "ba");
  RecordingLayoutManager manager(writer.image.Bytes());
  L::LayoutBaseObjectManager& objects = manager.baseObjects;
  const L::Record b1 = manager.GetImage().Base() + r1;
  const L::Record b2 = manager.GetImage().Base() + r2;
  EXPECT_EQ(objects.CreateBaseObject(12), nullptr);  // no kind
  L::ILayoutBaseObject* first = objects.CreateBaseObject(16);
  L::ILayoutBaseObject* second = objects.CreateBaseObject(16);
  L::ILayoutBaseObject* loose = objects.CreateBaseObject(16);
  first->SetResourceBin(b1, manager.GetImage());
  second->SetResourceBin(b2, manager.GetImage());
  EXPECT_EQ(objects.RegisterBaseObject(b1, *first), nullptr);
  EXPECT_EQ(first->GetRefCount(), 2);
  EXPECT_EQ(objects.RegisterBaseObject(b2, *second), nullptr);
  EXPECT_EQ(objects.FindBaseObject("ab"), first);
  EXPECT_EQ(objects.FindBaseObject("ba"), second);
  // A second object for the same record answers the first and takes over the record.
  EXPECT_EQ(objects.RegisterBaseObject(b1, *second), first);
  EXPECT_EQ(objects.FindBaseObjectByRecord(b1), second);
  first->Release();
  second->Release();
  EXPECT_EQ(objects.GetBaseObjectCount(), 3u);
  EXPECT_EQ(objects.FindBaseObjectOfType(16, ""), loose);
  objects.DestroyBaseObject(loose);
  EXPECT_EQ(objects.GetBaseObjectCount(), 2u);
  objects.DestroyAllBaseObjects();
  ASSERT_NE(objects.GetBaseObjectsOfType(16), nullptr);
  EXPECT_EQ(objects.GetBaseObjectsOfType(16)->GetCount(), 0u);
  // `second` was registered twice and holds one reference more.
  EXPECT_EQ(library.factory.Statistics().GetEntry(16)->total.i, 1);
  second->Release();
  EXPECT_TRUE(library.factory.AllCountsZero());
}

// Objects placed on a 4 x 4 grid.
class GridFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    base = writer.BaseObject("BaseObjects/Null/NullBaseObject", "Null");
    for (int i = 0; i < 4; ++i) {
      LayoutImageWriter::Instance instance;
      instance.id = "Obj" + std::to_string(i);
      instance.translation[0] = static_cast<float>(i);
      records.push_back(writer.InstanceObject(instance));
    }
    manager = std::make_unique<RecordingLayoutManager>(writer.image.Bytes());
    ASSERT_TRUE(blocks.ResizeGrid(4, 4));
  }
  L::Record At(std::uint32_t offset) const { return manager->GetImage().Base() + offset; }
  L::ILayoutInstanceObject* Place(L::ILayoutBlock* block, std::size_t index) {
    L::ILayoutInstanceObject* object = library.factory.CreateInstanceObject();
    L::ILayoutBaseObject* nullObject = manager->FindBaseObject(At(base));
    if (nullObject == nullptr) nullObject = manager->CreateBaseObjectFromRecord(At(base), nullptr);
    L::LayoutInstanceSetupInfo info;
    info.record = At(records[index]);
    info.baseObject = nullObject;
    info.manager = manager.get();
    info.block = block;
    object->Setup(info);
    block->AddInstanceObject(object);
    object->Release();
    return object;
  }

  LayoutLibraryScope library;
  LayoutImageWriter writer;
  std::uint32_t base = 0;
  std::vector<std::uint32_t> records;
  std::unique_ptr<RecordingLayoutManager> manager;
  L::LayoutBlockManager blocks;
};

TEST_F(GridFixture, BlocksFillTheGridAndRefuseCellsOutsideOrTaken) {
  struct Case {
    const char* name;
    std::int16_t x, z;
    bool made;
  };
  const Case cases[] = {{"corner", 0, 0, true},    {"far corner", 3, 3, true},  {"x below", -1, 0, false},
                        {"z below", 0, -1, false}, {"x at width", 4, 0, false}, {"z at height", 1, 4, false},
                        {"taken", 3, 3, false}};
  std::uint32_t lastId = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L::ILayoutBlock* block = blocks.CreateBlock({c.x, 7, c.z, 0});
    EXPECT_EQ(block != nullptr, c.made);
    EXPECT_EQ(blocks.GetBlockAt({c.x, 0, c.z, 0}) != nullptr, c.made || std::string(c.name) == "taken");
    if (block != nullptr) {
      EXPECT_GT(block->GetBlockId(), lastId);  // ids keep counting, never reset
      lastId = block->GetBlockId();
    }
  }
  EXPECT_EQ(blocks.GetBlockCount(), 2u);
  EXPECT_EQ(blocks.GetBlock(2), nullptr);
  EXPECT_EQ(blocks.GetBlock(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(blocks.FindBlockById(lastId), blocks.GetBlockAt({3, 0, 3, 0}));
  // A zero size fails but still empties the cells.
  EXPECT_FALSE(blocks.ResizeGrid(0, 4));
  EXPECT_EQ(blocks.GetBlockAt({0, 0, 0, 0}), nullptr);
  EXPECT_EQ(blocks.GetBlockCount(), 2u);
  blocks.DestroyAllBlocks();
  EXPECT_EQ(library.factory.blocks, 0);
}

TEST_F(GridFixture, RemovalMovesLastIntoHoleAndRefusesReentryWhileClearing) {
  L::ILayoutBlock* block = blocks.CreateBlock({1, 0, 2, 0});
  ASSERT_NE(block, nullptr);
  L::ILayoutInstanceObject* o[4];
  for (std::size_t i = 0; i < 4; ++i) o[i] = Place(block, i);
  EXPECT_FALSE(block->AddInstanceObject(o[0]));  // already held
  EXPECT_EQ(o[0]->GetRefCount(), 1);
  EXPECT_EQ(block->FindInstanceObjectByName("Obj2"), o[2]);
  EXPECT_EQ(block->FindInstanceObjectByRecord(At(records[3])), o[3]);
  EXPECT_EQ(block->GetListener(0), nullptr);

  struct Reentrant : L::ILayoutBlockListener {
    void OnInstanceObjectRemoved(L::ILayoutBlock* b, L::ILayoutInstanceObject* object) override {
      seen.push_back(object);
      refusedRemove += b->RemoveInstanceObject(extra) ? 0 : 1;
      refusedAdd += b->AddInstanceObject(extra) ? 0 : 1;
    }
    std::vector<L::ILayoutInstanceObject*> seen;
    L::ILayoutInstanceObject* extra = nullptr;
    int refusedRemove = 0, refusedAdd = 0;
  } listener;
  block->AddListener(&listener);
  ASSERT_TRUE(block->RemoveInstanceObject(o[1]));  // o[1] destroyed; o[3] takes its place
  ASSERT_EQ(listener.seen.size(), 1u);
  EXPECT_EQ(block->FindInstanceObjectByName("Obj3"), o[3]);
  L::ILayoutInstanceObject* stranger = library.factory.CreateInstanceObject();
  EXPECT_TRUE(block->RemoveInstanceObject(stranger));  // not held: true, nothing changes
  EXPECT_EQ(stranger->GetRefCount(), 1);
  EXPECT_EQ(block->GetInstanceObjectCount(), 3u);
  stranger->Release();
  listener.seen.clear();
  listener.refusedRemove = listener.refusedAdd = 0;
  listener.extra = o[0];
  block->RemoveAllInstanceObjects();
  EXPECT_EQ(listener.seen.size(), 3u);
  EXPECT_EQ(listener.refusedRemove, 3);
  EXPECT_EQ(listener.refusedAdd, 3);
  EXPECT_EQ(block->GetInstanceObjectCount(), 0u);
  EXPECT_EQ(library.factory.instances, 0);
  EXPECT_EQ(manager->released.size(), 4u);
}

TEST_F(GridFixture, VisibilityTakesEffectOnlyThroughApplyVisibility) {
  UseRecordingLights(library.factory);
  L::ILayoutBlock* block = blocks.CreateBlock({0, 0, 0, 0});
  L::ILayoutInstanceObject* object = Place(block, 0);
  auto* lamp = library.factory.CreateInstanceObjectProperty(4);
  static_cast<L::LayoutInstanceObject*>(object)->SetInstanceProperty(lamp);
  block->ApplyPendingVisibility();
  EXPECT_TRUE(lamp->IsVisible());
  const int notices = manager->visibilityNotices;
  object->SetVisible(true);  // unchanged: no notice
  EXPECT_EQ(manager->visibilityNotices, notices);
  object->SetVisible(false);
  EXPECT_EQ(manager->visibilityNotices, notices + 1);
  EXPECT_TRUE(lamp->IsVisible());  // not yet applied
  bool force = false;
  block->Update(0, &force);
  block->ApplyPendingVisibility();
  EXPECT_FALSE(lamp->IsVisible());
  // Translation override leaves rotation and scale at their defaults.
  object->SetLocalTranslation(M::Vector{5, 6, 7, 1});
  M::Vector t, s;
  object->GetLocalTranslation(t);
  object->GetLocalScale(s);
  EXPECT_EQ(t.x, 5.0f);
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_FALSE(object->HasTransformOverride(L::kScale));
  C::DebugLines lines;
  object->DumpDebugInfo(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "RefCount: 1"), lines.end());
  EXPECT_EQ(lines.back(), "-- Type Specific --");
  block->DumpDebugInfo(lines);
  EXPECT_EQ(lines[lines.size() - 3], "Position: ( 0, 0, 0 )");
}

TEST(InstanceObjects, AnonymousRecordsAndFollowModes) {
  LayoutLibraryScope library;
  LayoutImageWriter writer;
  LayoutImageWriter::Instance anonymous;
  anonymous.id = "Hidden";
  anonymous.recordFlags = 0x20;
  anonymous.followMode = 1;
  const std::uint32_t a = writer.InstanceObject(anonymous);
  LayoutImageWriter::Instance keepsHeight;
  keepsHeight.id = "High";
  keepsHeight.followMode = 3;
  const std::uint32_t h = writer.InstanceObject(keepsHeight);
  RecordingLayoutManager manager(writer.image.Bytes());
  manager.environment.SetVector(1, M::Vector{1, 2, 3, 1});
  for (auto [offset, height] : {std::pair{a, 0.0f}, std::pair{h, 2.0f}}) {
    L::LayoutInstanceObject object;
    L::LayoutInstanceSetupInfo info;
    info.record = manager.GetImage().Base() + offset;
    info.manager = &manager;
    object.Setup(info);
    EXPECT_TRUE(object.FollowsEnvironment());
    EXPECT_TRUE(object.NeedsUpdate());
    if (offset == a) {
      EXPECT_STREQ(object.GetId(), "");
      EXPECT_STREQ(object.GetName(), "Hidden");
      std::uint32_t code = 0;
      object.GetIdCode(&code);
      EXPECT_EQ(code, ByteSum("Hidden"));
    }
    EXPECT_EQ(height, offset == a ? 0.0f : 2.0f);
  }
  L::LayoutInstanceObject bare;
  M::Vector scale;
  bare.GetLocalScale(scale);
  EXPECT_EQ(scale.x, 0.0f);
  EXPECT_EQ(scale.w, 1.0f);
  bare.AddRef();
  EXPECT_EQ(bare.Release(), 1);
  EXPECT_TRUE(library.factory.AllCountsZero());
}

// A unit tree of two levels placed once: root unit (member 7 twice) with one
// child unit (member 8).
class UnitTreeFixture : public ::testing::Test {
 protected:
  void Write(bool withChildOverride = true) {
    UseRecordingLights(library.factory);
    lamp = writer.BaseObject("BaseObjects/Light/LightBaseObject", "Lamp");
    notABaseObject = writer.Header(writer.ClassChain({"RefObjects/InstanceObject"}), "Ref", 24);
    UnitDescription root;
    root.unitId = 1;
    root.translation[0] = 10;
    root.rotation[1] = 0.5f;
    UnitMemberDescription m;
    m.id = "First";
    m.definition = lamp;
    m.memberId = 7;
    m.translation[2] = 2;
    root.members.push_back(m);
    m.id = "Second";
    root.members.push_back(m);  // same member id: the table keeps the first
    m.id = "Skipped";
    m.definition = notABaseObject;
    m.memberId = 9;
    root.members.push_back(m);
    UnitDescription child;
    child.unitId = 2;
    child.translation[1] = 3;
    child.scale[0] = 2;
    m.id = "Deep";
    m.definition = lamp;
    m.memberId = 8;
    m.rotation[0] = 0.25f;
    child.members.push_back(m);
    root.children.push_back(child);
    tree = writer.UnitTreeBaseObject("Tree", root);
    LayoutImageWriter::Instance placement;
    placement.id = "Placed";
    placement.translation[0] = 100;
    placement.rotation[2] = 0.3f;
    placement.members.push_back(MemberOverrideDescription{0, 0x05, 0, 7});
    if (withChildOverride) placement.members.push_back(MemberOverrideDescription{0, 0x04, 0, 8});
    instance = writer.InstanceObject(placement);
    manager = std::make_unique<RecordingLayoutManager>(writer.image.Bytes());
  }
  L::Record At(std::uint32_t offset) const { return manager->GetImage().Base() + offset; }
  L::ILayoutInstanceObject* Place() {
    L::ILayoutBaseObject* base = manager->CreateBaseObjectFromRecord(At(tree), nullptr);
    EXPECT_NE(base, nullptr);
    L::ILayoutInstanceObject* object = library.factory.CreateInstanceObject();
    L::LayoutInstanceSetupInfo info;
    info.record = At(instance);
    info.baseObject = base;
    info.manager = manager.get();
    object->Setup(info);
    return object;
  }

  LayoutLibraryScope library;
  LayoutImageWriter writer;
  std::uint32_t lamp = 0, notABaseObject = 0, tree = 0, instance = 0;
  std::unique_ptr<RecordingLayoutManager> manager;
};

Eigen::Matrix4d Local(const double t[3], const double r[3], const double s[3]) {
  // Row vectors: scale, then rotation about X, Y, Z, then translation.
  Eigen::Matrix4d S = Eigen::Matrix4d::Identity();
  S.diagonal().head<3>() = Eigen::Vector3d(s[0], s[1], s[2]);
  Eigen::Matrix3d R =
      (Eigen::AngleAxisd(r[2], Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(r[1], Eigen::Vector3d::UnitY()) *
       Eigen::AngleAxisd(r[0], Eigen::Vector3d::UnitX()))
          .toRotationMatrix();
  Eigen::Matrix4d Rr = Eigen::Matrix4d::Identity();
  Rr.topLeftCorner<3, 3>() = R.transpose();  // row-vector form
  Eigen::Matrix4d T = Eigen::Matrix4d::Identity();
  T.row(3).head<3>() = Eigen::Vector3d(t[0], t[1], t[2]);
  return S * Rr * T;
}

TEST_F(UnitTreeFixture, ExpandsTwoLevelsWithWorldMatricesOfTheRecords) {
  Write();
  struct Recorder : L::LayoutInstanceObjectPropertyBase {
    std::uint32_t GetType() const override { return 4; }
  };
  L::ILayoutInstanceObject* placed = Place();
  L::ILayoutUnitInfo* root = placed->GetUnitInfo();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetInstanceObjectCount(), 2u);  // "Skipped" is not a base object
  ASSERT_EQ(root->GetChildUnitInfoCount(), 1u);
  L::ILayoutUnitInfo* child = root->GetChildUnitInfo(0);
  EXPECT_EQ(root->FindMember(7), root->GetInstanceObject(0));
  EXPECT_STREQ(root->FindMember(7)->GetId(), "First");
  EXPECT_EQ(root->FindUnitInfoByUnitId(2), child);
  EXPECT_EQ(root->FindInstanceObjectByName("Deep", false), nullptr);
  L::ILayoutInstanceObject* deep = root->FindInstanceObjectByName("Deep", true);
  ASSERT_NE(deep, nullptr);
  EXPECT_FALSE(deep->IsVisible());  // its override entry's visible bit is clear
  EXPECT_EQ(root->FindMember(8), deep);

  // World of "Deep" = member local x child local x root local x placement local.
  const double pt[3] = {100, 0, 0}, pr[3] = {0, 0, 0.3}, one[3] = {1, 1, 1}, zero[3] = {0, 0, 0};
  const double rt[3] = {10, 0, 0}, rr[3] = {0, 0.5, 0};
  const double ct[3] = {0, 3, 0}, cs[3] = {2, 1, 1};
  const double mt[3] = {0, 0, 2}, mr[3] = {0.25, 0, 0};
  const Eigen::Matrix4d expected =
      Local(mt, mr, one) * Local(ct, zero, cs) * Local(rt, rr, one) * Local(pt, pr, one);
  M::Matrix parent;
  deep->GetInstanceProperty()->GetParentTransform(parent);
  M::Matrix local;
  deep->GetLocalMatrix(local);
  M::Matrix world;
  L::MultiplyMatrices(world, local, parent);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(world.m[r][c], expected(r, c), 1e-4) << r << "," << c;

  // Visibility reaches members only through ApplyVisibility.
  root->SetVisible(false);
  L::ILayoutInstanceObjectProperty* first = root->GetInstanceObject(0)->GetInstanceProperty();
  placed->ApplyVisibility(true);
  EXPECT_FALSE(first->IsVisible());
  root->SetVisible(true);
  EXPECT_FALSE(first->IsVisible());
  placed->ApplyVisibility(true);
  EXPECT_TRUE(first->IsVisible());

  placed->Release();
  manager->baseObjects.DestroyAllBaseObjects();
  EXPECT_TRUE(library.factory.AllCountsZero());
}

TEST_F(UnitTreeFixture, MemberWithoutOverrideEntryIsPlacedVisible) {
  Write(false);
  L::ILayoutInstanceObject* placed = Place();
  L::ILayoutInstanceObject* deep = placed->GetUnitInfo()->FindMember(8);
  ASSERT_NE(deep, nullptr);
  EXPECT_TRUE(deep->IsVisible());
  EXPECT_EQ(deep->GetTypeDataReference(), nullptr);
  EXPECT_EQ(deep->GetFollowMode(), 0);
  placed->Release();
}

// Damaged unit records: each is refused whole, nothing is built.
// The unit-tree instance sets its unit's instance table around the build of
// its members (children's included) and restores the one before.
std::vector<L::ILayoutUnitInstanceTable*>& SeenTables() {
  static std::vector<L::ILayoutUnitInstanceTable*> seen;
  return seen;
}
class TableWatchingLight : public L::CoreOnlyBaseObject<4, IRecordingLight> {
 public:
  void OnInstanceBound(L::ILayoutInstanceObject* instance, const M::Matrix* parent) override {
    SeenTables().push_back(L::CurrentSetupInstanceTable());
    CoreOnlyBaseObject::OnInstanceBound(instance, parent);
  }
};
using TableWatchingLightCreator =
    L::TLayoutBaseObjectCreator<TableWatchingLight, L::CoreOnlyInstanceObjectProperty<4>, 3>;

TEST_F(UnitTreeFixture, MembersAreBuiltWithTheUnitsInstanceTableCurrent) {
  Write();
  delete library.factory.Find(4);
  library.factory.UnregisterCreator(4);
  library.factory.RegisterCreator(new (L::kCreatorCategory) TableWatchingLightCreator());
  SeenTables().clear();
  struct Outer : L::ILayoutUnitInstanceTable {
    L::ILayoutInstanceObject* FindById(std::uint32_t) override { return nullptr; }
  } outer;
  L::ILayoutInstanceObject* placed = nullptr;
  {
    L::SetupInstanceTableScope scope(&outer);
    placed = Place();
    EXPECT_EQ(L::CurrentSetupInstanceTable(), &outer);
  }
  EXPECT_EQ(L::CurrentSetupInstanceTable(), nullptr);
  L::ILayoutUnitInfo* root = placed->GetUnitInfo();
  ASSERT_NE(root, nullptr);
  auto* table = dynamic_cast<L::ILayoutUnitInstanceTable*>(root);
  ASSERT_NE(table, nullptr);
  // "First", "Second" and the child's "Deep".
  ASSERT_EQ(SeenTables().size(), 3u);
  for (L::ILayoutUnitInstanceTable* seen : SeenTables()) EXPECT_EQ(seen, table);
  EXPECT_EQ(table->FindById(7), root->FindMember(7));
  EXPECT_EQ(table->FindById(8), root->FindInstanceObjectByName("Deep", true));
  EXPECT_EQ(table->FindById(99), nullptr);
  placed->Release();
  manager->baseObjects.DestroyAllBaseObjects();
}

TEST_F(UnitTreeFixture, DamagedTreesAreRefused) {
  Write();
  const std::uint32_t unit = tree + 16;
  std::uint32_t children = 0;
  std::memcpy(&children, writer.image.Bytes().data() + unit + 20, 4);
  struct Damage {
    const char* name;
    std::uint32_t at;
    std::uint32_t value;
  };
  const Damage damages[] = {
      {"child points back at the root", children + 20, unit},
      {"child points at itself", children + 20, children},
      {"negative member count", unit + 36, 0xFFFFFFFFu},
      {"member array beyond the image", unit + 32, 0x7FFFFFF0u},
      {"child count past the image", unit + 24, 1000000},
  };
  const std::vector<std::uint8_t> pristine = writer.image.Bytes();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    writer.image.Bytes() = pristine;
    writer.image.PutU32(d.at, d.value);
    if (d.at == children + 20) writer.image.PutI32(children + 24, 1);
    manager = std::make_unique<RecordingLayoutManager>(writer.image.Bytes());
    L::ILayoutInstanceObject* placed = Place();
    ASSERT_NE(placed->GetUnitInfo(), nullptr);
    EXPECT_EQ(placed->GetUnitInfo()->GetInstanceObjectCount(), 0u);
    EXPECT_EQ(placed->GetUnitInfo()->GetChildUnitInfoCount(), 0u);
    placed->Release();
    manager.reset();
    EXPECT_TRUE(library.factory.AllCountsZero());
  }
}

TEST(SharedFolders, NestedFoldersHoldOneReferenceAndNotifyOnLastRelease) {
  LayoutLibraryScope library;
  L::ILayoutInstanceSharedFolder* outer = library.factory.CreateSharedFolder();
  L::ILayoutInstanceSharedFolder* inner = library.factory.CreateSharedFolder();
  L::ILayoutInstanceObject* object = library.factory.CreateInstanceObject();
  EXPECT_TRUE(inner->AddInstanceObject(object));
  EXPECT_FALSE(inner->AddInstanceObject(object));
  EXPECT_FALSE(inner->AddInstanceObject(nullptr));
  EXPECT_EQ(object->GetRefCount(), 2);
  outer->AddChildFolder(inner);
  outer->AddChildFolder(inner);
  outer->AddChildFolder(outer);
  EXPECT_EQ(outer->GetChildFolderCount(), 1u);
  EXPECT_EQ(inner->GetRefCount(), 2);
  EXPECT_EQ(outer->IndexOfChildFolder(outer), 1u);
  EXPECT_EQ(outer->IndexOfChildFolder(nullptr), 0u);
  C::TDynamicPointerArray<L::ILayoutInstanceObject> out;
  out.Append(nullptr);
  out.Append(nullptr);
  EXPECT_EQ(inner->CollectInstanceObjects(out), 1u);
  EXPECT_EQ(out[0], object);
  struct Listener : L::ILayoutInstanceSharedFolderListener {
    void OnSharedFolderReleased(L::ILayoutInstanceSharedFolder* f) override { released.push_back(f); }
    std::vector<L::ILayoutInstanceSharedFolder*> released;
  } listener;
  inner->AddListener(&listener);
  object->Release();
  inner->Release();
  EXPECT_TRUE(listener.released.empty());
  outer->Release();
  ASSERT_EQ(listener.released.size(), 1u);
  EXPECT_EQ(library.factory.folders, 0);
  EXPECT_EQ(library.factory.instances, 0);
}

TEST(LayoutLibrary, StartUpReplacesSingletonsAndHubReleasesInOrder) {
  LayoutDoubles::LayoutMemoryScope memory;
  ASSERT_TRUE(P::InitializeLayoutLibrary());
  EXPECT_FALSE(P::GetLayoutLeakReportFlag());  // the space was there already
  // The engine's factory (its eighteen creators filed) and world.
  ASSERT_NE(dynamic_cast<L::LayoutObjectFactory*>(P::GetLayoutObjectFactory()), nullptr);
  EXPECT_NE(P::GetLayoutObjectFactory()->FindCreatorByKind(4), nullptr);
  EXPECT_EQ(P::GetLayoutObjectFactory()->FindCreatorByKind(17), nullptr);
  ASSERT_NE(dynamic_cast<L::LayoutWorld*>(P::GetLayoutWorld()), nullptr);
  P::Display::ILayoutDisplayManager* display = P::GetLayoutDisplayManager();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->CreateDrawable(0), nullptr);
  EXPECT_EQ(display->GetDisplayUtils(), display->GetDisplayUtils());
  P::External::ILayExternalObjectManager* hub = P::GetLayExternalObjectManager();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->GetDrawManager(), nullptr);  // no connector yet
  std::vector<std::string> log;
  int deletions = 0;
  auto* owned = new LayoutDoubles::RecordingConnector(&log, &deletions);
  hub->SetConnector(owned, true);
  hub->CleanupManagers();
  EXPECT_EQ(log, (std::vector<std::string>{"scheduler", "effect", "sound", "physics", "draw"}));
  LayoutDoubles::RecordingConnector borrowed(&log, &deletions);
  hub->SetConnector(&borrowed, false);
  EXPECT_EQ(deletions, 1);
  hub->SetConnector(nullptr, false);
  EXPECT_EQ(deletions, 1);
  ASSERT_TRUE(P::InitializeLayoutLibrary());
  EXPECT_NE(P::GetLayExternalObjectManager(), nullptr);
  P::ClearLayoutLibrary();
  ASSERT_TRUE(P::FinalizeLayoutLibrary());
  EXPECT_EQ(P::GetLayoutDisplayManager(), nullptr);
  EXPECT_EQ(P::GetLayExternalObjectManager(), nullptr);
  EXPECT_EQ(P::GetLayoutObjectFactory(), nullptr);
  EXPECT_EQ(P::GetLayoutWorld(), nullptr);
}

TEST(LayoutTeardown, EveryCountZeroAndNoTagBytesAfterAWholeLayout) {
  ASSERT_TRUE(C::CreateMemoryTagStatistics());
  {
    LayoutDoubles::LayoutMemoryScope memory(&C::InstallMemoryHooks);
    {
      LayoutDoubles::LayoutFactoryScope library;
      LayoutImageWriter writer;
      const std::uint32_t base = writer.BaseObject("BaseObjects/BG/BGPartsBaseObject", "Rock");
      std::vector<std::uint32_t> records;
      for (int i = 0; i < 8; ++i) {
        LayoutImageWriter::Instance d;
        d.id = "Rock" + std::to_string(i);
        records.push_back(writer.InstanceObject(d));
      }
      RecordingLayoutManager manager(writer.image.Bytes());
      L::LayoutBlockManager blocks;
      ASSERT_TRUE(blocks.ResizeGrid(4, 4));
      L::ILayoutBaseObject* rock =
          manager.CreateBaseObjectFromRecord(manager.GetImage().Base() + base, nullptr);
      L::ILayoutInstanceSharedFolder* folder = library.factory.CreateSharedFolder();
      for (int i = 0; i < 8; ++i) {
        L::ILayoutBlock* block =
            blocks.GetBlockAt({static_cast<std::int16_t>(i % 4), 0, static_cast<std::int16_t>(i / 4), 0});
        if (block == nullptr)
          block =
              blocks.CreateBlock({static_cast<std::int16_t>(i % 4), 0, static_cast<std::int16_t>(i / 4), 0});
        L::ILayoutInstanceObject* object = library.factory.CreateInstanceObject();
        L::LayoutInstanceSetupInfo info;
        info.record = manager.GetImage().Base() + records[i];
        info.baseObject = rock;
        info.manager = &manager;
        info.block = block;
        object->Setup(info);
        block->AddInstanceObject(object);
        folder->AddInstanceObject(object);
        object->Release();
      }
      EXPECT_EQ(library.factory.instances, 8);
      EXPECT_EQ(library.factory.properties, 8);
      folder->Release();
      blocks.DestroyAllBlocks();
      manager.baseObjects.DestroyAllBaseObjects();
      EXPECT_TRUE(library.factory.AllCountsZero());
    }
    P::LayoutMemoryManager::Instance().Release();
    memory.Space()->SetHooks(nullptr, nullptr, nullptr);
  }
  C::MemoryTagTotals totals;
  ASSERT_TRUE(C::ReadMemoryTagTotals(totals));
  EXPECT_EQ(totals.bytes, 0);
  C::DestroyMemoryTagStatistics();
}

// The kept local matrices answer bit for bit what composing afresh gives, for
// a run of values where each step keeps or changes some of them (signed zero
// and NaN angles included: compared by their bits, not as numbers).
TEST(LocalMatrixMemo, AnswersWhatComposingAfreshGives) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    const char* name;
    M::Vector t, r, s;
  };
  const Step steps[] = {
      {"all zero (the kept values' start)", {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"first placement", {1, 2, 3, 1}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 0}},
      {"same again", {1, 2, 3, 1}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 0}},
      {"moved only", {4, 2, 3, 1}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 0}},
      {"turned only", {4, 2, 3, 1}, {0.1f, -0.7f, 0.3f, 0}, {1, 1, 1, 0}},
      {"scaled only", {4, 2, 3, 1}, {0.1f, -0.7f, 0.3f, 0}, {2, 1, 0.5f, 0}},
      {"negative zero angle", {4, 2, 3, 1}, {-0.0f, -0.7f, 0.3f, 0}, {2, 1, 0.5f, 0}},
      {"positive zero angle", {4, 2, 3, 1}, {0.0f, -0.7f, 0.3f, 0}, {2, 1, 0.5f, 0}},
      {"NaN angle", {4, 2, 3, 1}, {nan, -0.7f, 0.3f, 0}, {2, 1, 0.5f, 0}},
      {"back from NaN", {4, 2, 3, 1}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 0}},
  };
  L::LocalMatrixMemo memo;
  for (const Step& step : steps) {
    // Rotation-translation first and local first both keep the answers.
    for (int order = 0; order < 2; ++order) {
      M::Matrix local, expectedLocal, rt, expectedRt;
      if (order == 0) memo.ComposeRotationTranslation(rt, step.t, step.r);
      memo.ComposeLocal(local, step.t, step.r, step.s);
      if (order == 1) memo.ComposeRotationTranslation(rt, step.t, step.r);
      L::ComposeLocalMatrix(expectedLocal, step.t, step.r, step.s);
      L::ComposeRotationTranslation(expectedRt, step.t, step.r);
      EXPECT_EQ(std::memcmp(&local, &expectedLocal, sizeof local), 0) << step.name << ", order " << order;
      EXPECT_EQ(std::memcmp(&rt, &expectedRt, sizeof rt), 0) << step.name << ", order " << order;
    }
  }
}

}  // namespace
