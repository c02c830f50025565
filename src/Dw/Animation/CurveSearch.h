#pragma once

// The key search and Hermite interpolation the keyed curve kinds share.

namespace YORB::Ulka::Engine::Dw::Animation {

inline constexpr int kHalvingLimit = 4;

// The linear phase of the key search from key i: the pair (a, a + 1) with
// t[a] <= frame < t[a + 1], searched downward when the frame lies before
// key i, else upward. -1 when no pair matches.
template <class TimeAt>
int ScanPair(int n, int i, double frame, TimeAt t) {
  if (i > n - 2) i = n - 2;
  if (i < 0) i = 0;
  if (frame < t(i)) {
    for (int a = i - 1; a >= 0; --a)
      if (t(a) <= frame && frame < t(a + 1)) return a;
  } else {
    for (int a = i; a + 1 < n; ++a)
      if (t(a) <= frame && frame < t(a + 1)) return a;
  }
  return -1;
}

// The pair (a, a + 1) with t[a] <= frame < t[a + 1]: halving while the step
// is 4 or more, then a linear scan. -1 when the times are not ascending and
// no pair matches.
template <class TimeAt>
int FindPair(int n, double frame, TimeAt t) {
  int i = n / 2;
  int step = n / 2;
  for (;;) {
    step /= 2;
    if (i + 1 < n && t(i) <= frame && frame < t(i + 1)) return i;
    if (step < kHalvingLimit) break;
    i += frame < t(i) ? -step : step;
    if (i < 0) i = 0;
    if (i > n - 1) i = n - 1;
  }
  return ScanPair(n, i, frame, t);
}

// Cubic Hermite between (0, va) and (1, vb) with slopes in value per frame;
// d is the frame distance from the left key, s the fraction.
inline double Hermite(double va, double vb, double m0, double m1, double d, double s) {
  return va + (2.0 * s - 3.0) * s * s * (va - vb) + (s - 1.0) * ((s - 1.0) * m0 + s * m1) * d;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
