// The engine's module table as the context holds it, then the application's
// after it: indices, base links, the family defaults and the older name that
// resolves through its family.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Data/InstanceRecord.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/CameraShake.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"
#include "src/Vfx/VekControl/Controls/JointAttach.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"
#include "src/Vfx/VekControl/Controls/ValueReport.h"
#include "src/Vfx/VekControl/Controls/Wander.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;
namespace C = VC::Controls;

// Every module the engine registers, its number and its base (null: none).
struct ModuleCase {
  const char* path;
  std::int32_t number;
  const char* base;
};
const ModuleCase kEngineModules[] = {
    {C::kAbstractLeafLifePath, 1000, nullptr},
    {C::kLeafLifePath, 1001, C::kAbstractLeafLifePath},
    {C::kAbstractMatrix3DPath, 1002, nullptr},
    {C::kMatrixLeafPath, 1003, C::kAbstractMatrix3DPath},
    {C::kColorRGBALeafPath, 1004, nullptr},
    {C::kFilterRadialBlurPath, 1010, nullptr},
    {C::kFilterRadialBlurCirclePath, 1011, nullptr},
    {C::kCameraShakePath, 1020, nullptr},
    {C::kJointMatrixPath, 1030, C::kAbstractMatrix3DPath},
    {C::kWanderPath, 1040, nullptr},
    {C::kParticleEmitterPath, 1050, nullptr},
    {C::kBillboardPath, 1060, nullptr},
    {C::kValueReportPath, 1100, nullptr},
    {C::kPosition3DRootPath, 401, nullptr},
    {C::kAngle3DRootPath, 942, nullptr},
    {C::kScale3DRootPath, 783, nullptr},
    {C::kColorRGBARootPath, 121, nullptr},
    {C::kMatrixRootPath, 721, C::kAbstractMatrix3DPath},
};

// The five families handed over with the engine's table.
struct FamilyCase {
  const char* family;
  const char* first;
  std::int32_t number;
  const char* older;  // the second module path, or null
  std::int32_t olderNumber;
};
const FamilyCase kFamilies[] = {
    {C::kPosition3DFamilyPath, C::kPosition3DRootPath, 401, nullptr, 0},
    {C::kAngle3DFamilyPath, C::kAngle3DRootPath, 942, nullptr, 0},
    {C::kScale3DFamilyPath, C::kScale3DRootPath, 783, C::kScale3DPath, 301},
    {C::kColorRGBAFamilyPath, C::kColorRGBARootPath, 121, nullptr, 0},
    {C::kMatrixFamilyPath, C::kMatrixRootPath, 721, nullptr, 0},
};

VC::ControlModuleDescriptor AppModule(const char* path, const char* base) {
  VC::ControlModuleDescriptor d;
  d.classPath = path;
  d.baseClassPath = base;
  d.dataSize = 16;
  d.dataAlignment = 16;
  d.instanceSize = 32;
  return d;
}

struct EngineModuleTable : ::testing::Test {
  EngineModuleTable() {
    context = manager.CreateDefaultContext();
    context->SetControlModuleTable(C::EngineControlModuleTable());
  }
  // Indices follow the order of registration; every case is there with its
  // number and its base linked to the context's copy of that base.
  void ExpectEngineModules() const {
    const VC::ControlModuleTable& engine = C::EngineControlModuleTable();
    ASSERT_GE(context->GetModuleCount(), engine.count);
    for (std::uint32_t i = 0; i < engine.count; ++i) {
      const VC::ControlModuleDescriptor* m = context->GetModule(i);
      ASSERT_NE(m, nullptr);
      EXPECT_STREQ(m->classPath, engine.descriptors[i].classPath);
      EXPECT_EQ(m->index, static_cast<std::int32_t>(i)) << m->classPath;
    }
    for (const ModuleCase& c : kEngineModules) {
      const VC::ControlModuleDescriptor* m = context->FindControlModule(c.path);
      ASSERT_NE(m, nullptr) << c.path;
      EXPECT_EQ(m->moduleNumber, c.number) << c.path;
      EXPECT_LT(m->index, static_cast<std::int32_t>(engine.count)) << c.path;
      if (c.base == nullptr) {
        EXPECT_EQ(m->baseLink, nullptr) << c.path;
      } else {
        EXPECT_EQ(m->baseLink, context->FindControlModule(c.base)) << c.path;
        EXPECT_NE(m->baseLink, nullptr) << c.path;
      }
    }
  }
  // Each family names its default's registered copy; the default's path
  // and the older name resolve to its index whatever the version.
  void ExpectFamilies() const {
    constexpr auto kCount = static_cast<std::uint32_t>(std::size(kFamilies));
    ASSERT_NE(context->GetFamily(kCount - 1), nullptr);
    EXPECT_EQ(context->GetFamily(kCount), nullptr);
    for (std::uint32_t i = 0; i < kCount; ++i) {
      const FamilyCase& c = kFamilies[i];
      const VC::FamilyControlInfo* f = context->GetFamily(i);
      EXPECT_STREQ(f->familyPath, c.family);
      EXPECT_STREQ(f->firstModulePath, c.first);
      EXPECT_EQ(f->firstModuleNumber, c.number);
      ASSERT_NE(f->descriptor, nullptr) << c.family;
      EXPECT_EQ(f->descriptor, context->FindControlModule(c.first)) << c.family;
      EXPECT_EQ(f->descriptor->moduleNumber, c.number) << c.family;
      Vek::Data::ModuleReferenceRecord other{};
      other.versionWord = 0x5A5A;
      std::int32_t index = -2;
      context->ResolveModuleReference(other, c.first, &index);
      EXPECT_EQ(index, f->descriptor->index) << c.family;
      if (c.older == nullptr) {
        EXPECT_EQ(f->secondModulePath, nullptr) << c.family;
        continue;
      }
      EXPECT_STREQ(f->secondModulePath, c.older);
      EXPECT_EQ(f->secondModuleNumber, c.olderNumber);
      // Not registered itself, or it would be found before the family.
      EXPECT_EQ(context->FindControlModule(c.older), nullptr) << c.older;
      index = -2;
      EXPECT_TRUE(context->ResolveModuleReference(other, c.older, &index)) << c.older;
      EXPECT_EQ(index, f->descriptor->index) << c.older;
    }
  }
  Vek::Manager manager;
  Vek::Context* context = nullptr;
};

TEST_F(EngineModuleTable, IndicesBaseLinksAndFamilies) {
  ExpectEngineModules();
  ExpectFamilies();
  ASSERT_NE(context->GetRootEffect(), nullptr);
}

// The application's table comes after the engine's: its modules are
// numbered on from the engine's count, its bases may be engine modules,
// and nothing of the engine's moves (the root effect is made again).
TEST_F(EngineModuleTable, TheApplicationsTableFollowsTheEngines) {
  const std::uint32_t engineCount = context->GetModuleCount();
  static const VC::ControlModuleDescriptor app[] = {AppModule("App/Attach", C::kAbstractMatrix3DPath),
                                                    AppModule("App/Life", C::kAbstractLeafLifePath),
                                                    AppModule("App/Plain", nullptr)};
  ASSERT_TRUE(context->AddApplicationControlModules({app, 3, nullptr, 0}));
  ASSERT_EQ(context->GetModuleCount(), engineCount + 3);
  const struct {
    const char* path;
    const char* base;
  } cases[] = {{"App/Attach", C::kAbstractMatrix3DPath},
               {"App/Life", C::kAbstractLeafLifePath},
               {"App/Plain", nullptr}};
  for (std::uint32_t k = 0; k < 3; ++k) {
    const VC::ControlModuleDescriptor* m = context->FindControlModule(cases[k].path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->index, static_cast<std::int32_t>(engineCount + k)) << cases[k].path;
    EXPECT_EQ(m->baseLink, cases[k].base ? context->FindControlModule(cases[k].base) : nullptr)
        << cases[k].path;
  }
  ExpectEngineModules();
  ExpectFamilies();
  EXPECT_NE(context->GetRootEffect(), nullptr);
}

}  // namespace
