#include <algorithm>
#include <cmath>
#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Vek/Graph/GenesisBuffer.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/Vek/Graph/StandardCurves.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

using namespace Detail;

namespace {

constexpr double kTicksPerCurveTime = static_cast<double>(Engine::Common::kTicksPerEffectFrame);
// Standard genesis data: value, owner word, bound control node, emitted.
constexpr std::size_t kNodePosition = OwnerOffset(1) + kOwnerWordSize;
constexpr std::size_t kEmittedPosition = kNodePosition + kOwnerWordSize;

CurveHeader* HeaderOf(const void* data) {
  return static_cast<CurveHeader*>(LoadPointer(data, OwnerOffset(1)));
}
const GenesisContext& Span(const void* context) {
  return *static_cast<const GenesisContext*>(context);
}

void Request(void* emitterData, void* curveData, const GenesisContext& ctx, double curveTime,
             long count = 1) {
  CurveHeader* header = HeaderOf(emitterData);
  // A time outside the 32-bit range (or no number) from a damaged curve is
  // held at its end, or 0.
  const double scaled = curveTime * kTicksPerCurveTime;
  const auto ticks = !(scaled == scaled)       ? 0
                     : scaled <= -2147483648.0 ? INT32_MIN
                     : scaled >= 2147483647.0  ? INT32_MAX
                                               : static_cast<std::int32_t>(scaled);
  for (long i = 0; i < count; ++i) header->player->RequestSpawn(ctx.sure, ticks, curveData);
}

// Births one evaluation may ask for: a curve from a file can climb to any
// height (or be no number at all), and every birth is one request, so the
// count is bounded (no buffer holds more in a step) and a count that is not a
// number asks for none. The births above the bound are not lost: the emitted
// total lags behind the curve and the next steps catch up.
constexpr double kMostBirthsPerStep = 65536.0;
long BirthCount(double x) {
  if (!(x == x)) return 0;
  // Negative differences stay (an immediate curve that falls lowers its total).
  return static_cast<long>(x < -kMostBirthsPerStep  ? -kMostBirthsPerStep
                           : x > kMostBirthsPerStep ? kMostBirthsPerStep
                                                    : x);
}

float Emitted(const void* data) {
  return LoadFloat(data, kEmittedPosition);
}
void AddEmitted(void* data, long n) {
  StoreFloat(data, kEmittedPosition, static_cast<float>(static_cast<double>(Emitted(data)) + n));
}

// Emission over the span for a rising or falling line (v + s t).
void EmitLinear(void* data, double v, double s, double t, const GenesisContext& ctx) {
  const double spanLength = static_cast<double>(ctx.spanEnd) - ctx.spanStart;
  const double d = t - spanLength;
  const double emitted = Emitted(data);
  if (s > 0.0) {
    const double x = v + s * t;
    if (emitted > x) return;
    const long n = BirthCount(x - emitted);
    if (n == 0) return;
    for (long i = 1; i <= n; ++i) {
      double m = ((static_cast<double>(i) + emitted) - v) / s;
      if (m < d) m = d;
      Request(data, data, ctx, ctx.stepLength - (m - (t - ctx.spanEnd)));
    }
    AddEmitted(data, n);
    return;
  }
  const double h = t > spanLength ? d : 0.0;
  const double y = v + s * h;
  if (emitted > y) return;
  const long n = BirthCount(y - emitted);
  if (n == 0) return;
  Request(data, data, ctx, static_cast<double>(ctx.stepLength) - ctx.spanStart, n);
  AddEmitted(data, n);
}

}  // namespace

// The genesis buffers read the target at the same place when a request is
// queued.
void BindGenesisTarget(void* curveData, IGenesisTarget* target) {
  StorePointer(curveData, kNodePosition, target);
}

IGenesisTarget* GenesisTargetOf(const void* curveData) {
  return static_cast<IGenesisTarget*>(LoadPointer(curveData, kNodePosition));
}

bool SolveCrossing(double a, double level, double v, double s, double lower, double upper, double& tau) {
  if (a == 0.0 && s == 0.0) {
    tau = lower;
    return v >= level;
  }
  if (a == 0.0) {
    tau = (level - v) / s;
    return true;
  }
  const double q = s * s - 2.0 * a * (v - level);
  if (q < 0.0) return false;
  if (q == 0.0) {
    tau = -s / a;
    return lower <= tau && tau <= upper;
  }
  const double r1 = (-s - std::sqrt(q)) / a;
  const double r2 = (-s + std::sqrt(q)) / a;
  const double small = r1 < r2 ? r1 : r2;
  const double large = r1 < r2 ? r2 : r1;
  if (lower <= small && small <= upper) {
    tau = small;
    return true;
  }
  if (lower <= large && large <= upper) {
    tau = large;
    return true;
  }
  return false;
}

namespace {

void EmitParabola(void* data, double v, double s, double a, double t, const GenesisContext& ctx) {
  const double d = t - (static_cast<double>(ctx.spanEnd) - ctx.spanStart);
  auto f = [&](double x) { return v + s * x + 0.5 * a * x * x; };
  double top;
  if (a == 0.0) {
    top = v + s * (s >= 0.0 ? t : d);
  } else {
    const double u = -s / a;
    top = (d <= u && u <= t && f(d) <= f(u)) ? f(u) : std::max(f(d), f(t));
  }
  const double emitted = Emitted(data);
  if (emitted > top) return;
  const long n = BirthCount(top - emitted);
  if (n == 0) return;
  long level = 1;
  if (a > 0.0) {
    const long c = std::min(BirthCount(f(d) - emitted), n);  // at most the step's births
    if (c > 0) {
      Request(data, data, ctx, static_cast<double>(ctx.stepLength) - ctx.spanStart, c);
      level = c + 1;
    }
  }
  for (long j = level; j <= n; ++j) {
    double tau = 0.0;
    if (!SolveCrossing(a, emitted + static_cast<double>(j), v, s, d, t, tau)) continue;
    if (tau < d) tau = d;
    Request(data, data, ctx, ctx.stepLength - (tau - (t - ctx.spanEnd)));
  }
  AddEmitted(data, n);
}

double KeyFormula(GraphKind kind, const void* key, double t) {
  return FormulaValue(kind, key, 0, 1, t);
}

template <GraphKind K>
struct StandardGenesis {
  static bool HasPartner(const void* data) { return HeaderOf(data)->partner != nullptr; }
  static void Initialize(void* data, const void* firstKey) {
    const double v =
        K == GraphKind::Polynomial ? PolynomialCoefficient(firstKey, 0, 0) : LoadFloat(firstKey, 0);
    StoreFloat(data, 0, static_cast<float>(v));
    StoreFloat(data, kEmittedPosition, 0.0f);
  }
  static void EnterKey(void* data, const void* key, const void*, float, const void* context) {
    if constexpr (K == GraphKind::Immediate || K == GraphKind::Polynomial) {
      if (K == GraphKind::Polynomial && PolynomialDegree(key) != 0) return;
      const float v = K == GraphKind::Polynomial ? static_cast<float>(PolynomialCoefficient(key, 0, 0))
                                                 : LoadFloat(key, 0);
      StoreFloat(data, 0, v);
      if (HasPartner(data)) return;
      const long n = BirthCount(static_cast<double>(v) - Emitted(data));
      if (n == 0) return;
      if (K == GraphKind::Polynomial && n < 0) return;
      if (n > 0) Request(data, data, Span(context), Span(context).spanStart, n);
      AddEmitted(data, n);
    } else {
      (void)data, (void)key, (void)context;
    }
  }
  static void Evaluate(void* data, const void* key, float t, const void* context) {
    if constexpr (K == GraphKind::Immediate) {
      (void)data, (void)key, (void)t, (void)context;
    } else {
      if (HasPartner(data)) {
        StoreFloat(data, 0, static_cast<float>(KeyFormula(K, key, t)));
        return;
      }
      int degree = K == GraphKind::Linear ? 1 : 2;
      double v, s, a = 0.0;
      if constexpr (K == GraphKind::Polynomial) {
        degree = PolynomialDegree(key);
        if (degree != 1 && degree != 2) return;
        v = PolynomialCoefficient(key, 0, 0);
        s = PolynomialCoefficient(key, 0, 1);
        if (degree == 2) a = PolynomialCoefficient(key, 0, 2);
      } else {
        v = LoadFloat(key, 0);
        s = LoadFloat(key, 4);
        if (degree == 2) a = LoadFloat(key, 8);
      }
      if (degree == 1) {
        EmitLinear(data, v, s, t, Span(context));
      } else {
        EmitParabola(data, v, s, a, t, Span(context));
      }
    }
  }
  static void CarryLoop(void* data, const void* current, const void* loop, float tCurrent, float tLoop,
                        const void*) {
    const double rise = KeyFormula(K, current, tCurrent) - KeyFormula(K, loop, tLoop);
    StoreFloat(data, kEmittedPosition, static_cast<float>(static_cast<double>(Emitted(data)) - rise));
  }
  static void GetSlope(const void*, const void*, float, float* out) { out[0] = 0.0f; }
};

template <GraphKind K>
struct RandomGenesis {
  static RandomCurveHeader* H(const void* data) { return static_cast<RandomCurveHeader*>(HeaderOf(data)); }
  static void SetValue(void* data, const void* key, double t, const float* r) {
    const void* base = H(data)->partner->Data();
    StoreFloat(data, 0, static_cast<float>(KeyFormula(K, key, t) * r[0] + LoadFloat(base, 0)));
  }
  static void Initialize(void* data, const void* firstKey) {
    const RandomCurveHeader* h = H(data);
    SetValue(data, firstKey, 0.0, h->source->Start(h->binding, h->sourceState));
  }
  static void EnterKey(void* data, const void* key, const void*, float duration, const void*) {
    const RandomCurveHeader* h = H(data);
    SetValue(data, key, 0.0, h->source->NextKey(h->binding, h->sourceState, duration));
  }
  static void Evaluate(void* data, const void* key, float t, const void* context) {
    const RandomCurveHeader* h = H(data);
    const float* r = h->source->Sample(h->binding, h->sourceState, t);
    void* partner = h->partner->Data();
    const auto x = static_cast<float>(KeyFormula(K, key, t) * r[0] + LoadFloat(partner, 0));
    StoreFloat(partner, 0, x);
    const long n = BirthCount(static_cast<double>(x) - Emitted(partner));
    if (n <= 0) return;
    Request(data, partner, Span(context), Span(context).spanStart, n);
    AddEmitted(partner, n);
  }
  static void CarryLoop(void* data, const void*, const void*, float tCurrent, float tLoop, const void*) {
    const RandomCurveHeader* h = H(data);
    h->source->Restart(h->binding, h->sourceState, tCurrent, tLoop);
  }
  static void GetSlope(const void* data, const void* key, float t, float* out) {
    out[0] = 0.0f;
    if constexpr (K == GraphKind::Linear || K == GraphKind::Parabolical) {
      const RandomCurveHeader* h = H(data);
      const float* q = h->source->Current(h->binding, h->sourceState);
      double s = LoadFloat(key, 4);
      if constexpr (K == GraphKind::Parabolical) s += static_cast<double>(LoadFloat(key, 8)) * t;
      out[0] = static_cast<float>(s * q[0] * 0.5);
    } else {
      (void)data, (void)key, (void)t;
    }
  }
};

template <template <GraphKind> class Ops, GraphKind K>
GraphType MakeGenesis(bool sure, bool random, const char* name) {
  using O = Ops<K>;
  const bool poly = K == GraphKind::Polynomial;
  const auto size = static_cast<std::uint16_t>(random ? kEmittedPosition : kEmittedPosition + 4);
  const std::uint16_t keySize = poly ? 4 : static_cast<std::uint16_t>(4 * (static_cast<int>(K) + 1));
  std::uint8_t flags = kGraphFlagGenesis;
  if (poly) flags |= kGraphFlagStrideFromKey | kGraphFlagSizeFromKey;
  if (sure) flags |= kGraphFlagSureGenesis;
  const auto element = static_cast<int>(sure ? GraphElement::SureGenesis : GraphElement::Genesis);
  return GraphType{static_cast<std::uint8_t>(static_cast<int>(K) * 16 + element),
                   flags,
                   4,
                   size,
                   size,
                   static_cast<std::uint16_t>(poly ? 1 : 4),
                   keySize,
                   keySize,
                   0,
                   name,
                   &OwnerAccess<1>::Set,
                   &OwnerAccess<1>::Get,
                   &O::Initialize,
                   &O::Evaluate,
                   &O::EnterKey,
                   &O::CarryLoop,
                   &O::GetSlope};
}

template <template <GraphKind> class Ops>
void AddFamily(GraphType* table, bool random, const char* const (&names)[8]) {
  table[0x05] = MakeGenesis<Ops, GraphKind::Immediate>(false, random, names[0]);
  table[0x06] = MakeGenesis<Ops, GraphKind::Immediate>(true, random, names[1]);
  table[0x15] = MakeGenesis<Ops, GraphKind::Linear>(false, random, names[2]);
  table[0x16] = MakeGenesis<Ops, GraphKind::Linear>(true, random, names[3]);
  table[0x25] = MakeGenesis<Ops, GraphKind::Parabolical>(false, random, names[4]);
  table[0x26] = MakeGenesis<Ops, GraphKind::Parabolical>(true, random, names[5]);
  table[0x35] = MakeGenesis<Ops, GraphKind::Polynomial>(false, random, names[6]);
  table[0x36] = MakeGenesis<Ops, GraphKind::Polynomial>(true, random, names[7]);
}

constexpr const char* kStandardNames[8] = {"StandardImmediateGenesis",   "StandardImmediateSureGenesis",
                                           "StandardLinearGenesis",      "StandardLinearSureGenesis",
                                           "StandardParabolicalGenesis", "StandardParabolicalSureGenesis",
                                           "StandardPolynomialGenesis",  "StandardPolynomialSureGenesis"};
constexpr const char* kRandomNames[8] = {"RandomImmediateGenesis",   "RandomImmediateSureGenesis",
                                         "RandomLinearGenesis",      "RandomLinearSureGenesis",
                                         "RandomParabolicalGenesis", "RandomParabolicalSureGenesis",
                                         "RandomPolynomialGenesis",  "RandomPolynomialSureGenesis"};

}  // namespace

void AddGenesisCurveTypes(GraphType* table, bool random) {
  if (random) {
    AddFamily<RandomGenesis>(table, true, kRandomNames);
  } else {
    AddFamily<StandardGenesis>(table, false, kStandardNames);
  }
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
