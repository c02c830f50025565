#pragma once

#include <cstddef>

#include "src/Vfx/Vek/Graph/CurveMath.h"
#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

// Owner word access for a value of N 32-bit words.
template <int N>
struct OwnerAccess {
  static void Set(void* data, CurveHeader* header) {
    Detail::StorePointer(data, Detail::OwnerOffset(N), header);
  }
  static CurveHeader* Get(const void* data) {
    return static_cast<CurveHeader*>(Detail::LoadPointer(data, Detail::OwnerOffset(N)));
  }
};

// Fill the table slots of each family (the tables are built once from these).
void AddStandardCurveTypes(GraphType* table);
void AddObjectRefType(GraphType* table);
void AddRandomCurveTypes(GraphType* table);
void AddGenesisCurveTypes(GraphType* table, bool random);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
// Key time at which 0.5 a t^2 + s t + v reaches `level` (genesis emission).
bool SolveCrossing(double a, double level, double v, double s, double lower, double upper, double& tau);
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
