#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/Vek/Graph/StandardCurves.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

namespace {

constexpr const char* kEmptyName = "...none";

GraphTypeTable EmptyTable() {
  GraphTypeTable table{};
  for (GraphType& type : table) type.name = kEmptyName;
  return table;
}

GraphTypeTable BuildStandard() {
  GraphTypeTable table = EmptyTable();
  AddObjectRefType(table.data());
  AddStandardCurveTypes(table.data());
  AddGenesisCurveTypes(table.data(), false);
  return table;
}

GraphTypeTable BuildRandom() {
  GraphTypeTable table = EmptyTable();
  AddRandomCurveTypes(table.data());
  AddGenesisCurveTypes(table.data(), true);
  return table;
}

void NothingInitialize(void*, const void*) {}
void NothingEvaluate(void*, const void*, float, const void*) {}
void NothingEnterKey(void*, const void*, const void*, float, const void*) {}
void NothingCarryLoop(void*, const void*, const void*, float, float, const void*) {}
void NothingGetSlope(const void*, const void*, float, float*) {}

}  // namespace

void AddObjectRefType(GraphType* table) {
  const auto size = static_cast<std::uint16_t>(Detail::OwnerOffset(1) + kOwnerWordSize);
  table[0x00] = GraphType{0x00,
                          0,
                          4,
                          size,
                          size,
                          4,
                          4,
                          4,
                          0,
                          "StandardImmediateObjectRef",
                          &OwnerAccess<1>::Set,
                          &OwnerAccess<1>::Get,
                          &NothingInitialize,
                          &NothingEvaluate,
                          &NothingEnterKey,
                          &NothingCarryLoop,
                          &NothingGetSlope};
}

const GraphTypeTable StandardGraphTypes = BuildStandard();
const GraphTypeTable RandomGraphTypes = BuildRandom();

const GraphType* FindGraphType(bool random, unsigned code) {
  if (code >= kGraphTypeCount) return nullptr;
  const GraphType& type = random ? RandomGraphTypes[code] : StandardGraphTypes[code];
  return type.IsEmpty() ? nullptr : &type;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
