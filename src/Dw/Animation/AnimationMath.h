#pragma once

namespace YORB::Ulka::Engine::Dw::Animation {

// Quaternions are four floats x, y, z, w.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

// The module's polynomial trigonometry: the interpolation code uses these
// instead of the library so that every platform gives the same poses.
float PolyArcCos(float x);
// sin and cos together by reduction to a quarter turn.
void PolySinCos(float x, float* sine, float* cosine);
float DegreesToRadians(float degrees);
float ReciprocalRoot(float x);

void IdentityQuaternion(Quaternion* out);
void ScaleQuaternion(Quaternion* q, float factor);
// Hamilton product, lhs on the left.
Quaternion QuaternionMultiply(const Quaternion& lhs, const Quaternion& rhs);
Quaternion Conjugate(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
// Shorter-arc spherical interpolation; linear when the cosine is 0.999 or
// more. The result is not normalised.
Quaternion Slerp(const Quaternion& q0, const Quaternion& q1, float u);
// Slerp of n independent triples, out[i] = Slerp(from[i], to[i], u[i]) to
// the bit. The work of one triple has no branch on its data, so the
// triples' long arithmetic chains overlap. `out` may alias `from` or `to`.
void SlerpBatch(const Quaternion* from, const Quaternion* to, const float* u, Quaternion* out, int n);
// Euler angles in radians to the rotation qz * qy * qx.
Quaternion EulerToQuaternion(float x, float y, float z);

}  // namespace YORB::Ulka::Engine::Dw::Animation
