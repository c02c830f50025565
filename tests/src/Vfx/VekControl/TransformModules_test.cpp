#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"
#include "tests/src/Vfx/VekControl/MatrixReference.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

template <class T>
void Link(T& data, const ControlModuleDescriptor& d, std::uint32_t slot, const void* target) {
  ASSERT_LT(slot, d.linkTable.count);
  std::memcpy(reinterpret_cast<unsigned char*>(&data) + d.linkTable.offsets[slot], &target, sizeof target);
}

TEST(TransformModules, MatrixRootBuildsFromItsLinks) {
  const ControlModuleDescriptor& d = MatrixRootDescriptor();
  const Math::Vector position{2.0f, -1.0f, 4.0f, 1.0f};
  const Math::Vector angle{0.4f, -0.9f, 1.7f, 0.0f};
  const Math::Vector scale{1.5f, 0.5f, 2.0f, 0.0f};
  const MatrixParts parentParts{
      {-3.0f, 0.5f, 1.0f, 1.0f}, {0.0f, 1.2f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f, 0.0f}};
  Math::Matrix parent;
  BuildMatrix(parent, parentParts);
  struct Case {
    const char* name;
    bool p, a, s, withParent;
  };
  const Case cases[] = {
      {"no links: identity", false, false, false, false},
      {"position only", true, false, false, false},
      {"all three", true, true, true, false},
      {"all three under a parent", true, true, true, true},
      {"angle under a parent", false, true, false, true},
  };
  for (const Case& c : cases) {
    MatrixRootData data;
    d.functions.initialize(&data, nullptr);
    if (c.p) Link(data, d, 0, &position);
    if (c.a) Link(data, d, 1, &angle);
    if (c.s) Link(data, d, 2, &scale);
    if (c.withParent) Link(data, d, 3, &parent);
    d.functions.update(&data, nullptr, 1.0f);
    const MatrixParts parts{c.p ? position : Math::Vector{0, 0, 0, 1}, c.a ? angle : Math::Vector{0, 0, 0, 0},
                            c.s ? scale : Math::Vector{1, 1, 1, 0}};
    MatrixReference::M4 want = MatrixReference::Reference(parts);
    if (c.withParent) want = MatrixReference::Mul(want, MatrixReference::Reference(parentParts));
    MatrixReference::ExpectNear(data.world, want, 5e-5, c.name);
    ControlCommand get;
    get.code = kValueGet;
    d.functions.command(&data, get);
    EXPECT_EQ(get.words[0].Pointer<const void>(), &data.world) << c.name;
  }
}

TEST(TransformModules, ValueModulesStartNeutralAndRefuseBadValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Module {
    const char* name;
    const ControlModuleDescriptor& d;
    Math::Vector start;
  };
  const Module modules[] = {
      {"position", Position3DRootDescriptor(), {0, 0, 0, 1}},
      {"angle", Angle3DRootDescriptor(), {0, 0, 0, 0}},
      {"scale", Scale3DRootDescriptor(), {1, 1, 1, 0}},
      {"colour", ColorRGBARootDescriptor(), {1, 1, 1, 1}},
  };
  for (const Module& m : modules) {
    VectorValueData data;
    m.d.functions.initialize(&data, nullptr);
    EXPECT_EQ(std::memcmp(&data.value, &m.start, sizeof data.value), 0) << m.name;
    EXPECT_EQ(std::memcmp(m.d.defaultOutput, &m.start, sizeof m.start), 0) << m.name;
    struct Set {
      const char* name;
      Math::Vector value;
      bool null, taken;
    };
    const Set sets[] = {{"ordinary", {1, 2, 3, 4}, false, true},
                        {"NaN", {nan, 2, 3, 4}, false, false},
                        {"null", {}, true, false}};
    for (const Set& s : sets) {
      VectorValueData v{m.start, {}};
      ControlCommand set;
      set.code = kValueSet;
      set.words[0].SetPointer(s.null ? nullptr : &s.value);
      EXPECT_EQ(m.d.functions.command(&v, set), s.taken ? 1 : 0) << m.name << " " << s.name;
      const Math::Vector& want = s.taken ? s.value : m.start;
      EXPECT_EQ(std::memcmp(&v.value, &want, sizeof want), 0) << m.name << " " << s.name;
    }
  }
}

TEST(TransformModules, EngineTableRegistersEachFamilyDefaultButNotTheOlderName) {
  const ControlModuleTable& table = EngineControlModuleTable();
  auto find = [&](const char* path) -> const ControlModuleDescriptor* {
    for (std::uint32_t i = 0; i < table.count; ++i) {
      if (std::strcmp(table.descriptors[i].classPath, path) == 0) return &table.descriptors[i];
    }
    return nullptr;
  };
  struct Case {
    const char* family;
    const char* first;
    std::int32_t number;
  };
  const Case cases[] = {
      {kPosition3DFamilyPath, kPosition3DRootPath, 401}, {kAngle3DFamilyPath, kAngle3DRootPath, 942},
      {kScale3DFamilyPath, kScale3DRootPath, 783},       {kColorRGBAFamilyPath, kColorRGBARootPath, 121},
      {kMatrixFamilyPath, kMatrixRootPath, 721},
  };
  ASSERT_EQ(table.familyCount, 5u);
  for (std::uint32_t i = 0; i < table.familyCount; ++i) {
    const FamilyControlInfo& f = table.families[i];
    EXPECT_STREQ(f.familyPath, cases[i].family);
    EXPECT_STREQ(f.firstModulePath, cases[i].first);
    EXPECT_EQ(f.firstModuleNumber, cases[i].number);
    const ControlModuleDescriptor* d = find(f.firstModulePath);
    ASSERT_NE(d, nullptr) << f.familyPath;
    EXPECT_EQ(d->moduleNumber, cases[i].number) << f.familyPath;
  }
  EXPECT_STREQ(table.families[2].secondModulePath, kScale3DPath);
  EXPECT_EQ(table.families[2].secondModuleNumber, 301);
  // The older name must stay unregistered, or references to it would find it
  // before the family stands in for it.
  EXPECT_EQ(find(kScale3DPath), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
