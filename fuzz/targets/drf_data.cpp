// A physics data image: checked and converted on a copy of exactly the input's
// size, then walked the way its readers walk it (entries, shapes and their
// names, mesh triangles, chains, forces, IK elements) and estimated. An
// accepted image is native afterwards: a second check must change nothing.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/Dramo/Data/DrfReader.h"

namespace {
namespace D = YORB::Ulka::Engine::Dramo::Data;
constexpr std::size_t kMaxInput = 1u << 20;

volatile std::size_t g_sink = 0;

template <typename T>
T At(const std::uint8_t* p) {
  return D::DrfRead<T>(p);
}

void Name(const std::uint8_t* field) {
  if (const std::uint8_t* text = D::DrfResolve(field))
    g_sink = g_sink + std::strlen(reinterpret_cast<const char*>(text));
}

void Mesh(const std::uint8_t* mesh) {
  const std::uint8_t* vertices = mesh + At<std::uint32_t>(mesh + 56);
  const std::uint8_t* triangles = mesh + At<std::uint32_t>(mesh + 96);
  const std::uint32_t count = At<std::uint32_t>(mesh + 100);
  for (std::uint32_t t = 0; t < count; ++t) {
    for (int k = 0; k < 3; ++k)
      g_sink = g_sink + At<std::uint32_t>(vertices + 12 * At<std::uint16_t>(triangles + 8 * t + 2 * k));
  }
}

void Shape(const std::uint8_t* s) {
  if (s == nullptr) return;
  const std::uint32_t type = At<std::uint32_t>(s);
  if (type < 1 || type > 12) return;
  Name(s + 8);
  if (type == 10) {
    if (const std::uint8_t* mesh = D::DrfResolve(s + 40)) Mesh(mesh);
  } else if (type == 11) {
    Name(s + 40);
  } else if (type == 12) {
    Name(s + 40);
    Name(s + 56);
  }
}

template <typename Each>
void Table(const std::uint8_t* field, Each each) {
  const std::uint8_t* slots = D::DrfResolve(field);
  const std::uint32_t count = At<std::uint32_t>(field + 4);
  for (std::uint32_t i = 0; slots != nullptr && i < count; ++i) each(D::DrfResolve(slots + 4 * i));
}

template <typename Each>
void Array(const std::uint8_t* field, std::size_t stride, Each each) {
  const std::uint8_t* first = D::DrfResolve(field);
  const std::uint32_t count = At<std::uint32_t>(field + 4);
  for (std::uint32_t i = 0; first != nullptr && i < count; ++i) each(first + stride * i);
}

void Force(const std::uint8_t* f) {
  if (f != nullptr && f[12] >= 1 && f[12] <= 3) Name(f + 8);
}

void IKElement(const std::uint8_t* x);

// Look-at and constraint-direction tables: elements that the IK objects also
// read whole as chain-joint entries.
void ChainJoint(const std::uint8_t* x) {
  if (x == nullptr) return;
  IKElement(x);
  Name(x + D::kDrfIKChainJointNameOffset);
  g_sink = g_sink + At<std::uint32_t>(x + D::kDrfIKChainJointLastWord);
}

void IKElement(const std::uint8_t* x) {
  if (x == nullptr) return;
  const std::uint8_t kind = x[8];
  if (kind < 1 || kind > 11) return;
  Name(x);
  if (kind == 2 || kind == 4) Table(x + 12, ChainJoint);
  const int nested = kind == 10 ? 24 : kind == 11 ? 20 : 0;
  if (nested != 0) Table(x + nested, IKElement);
  if (kind == 2) {
    Name(x + 20);
    Name(x + 112);
  } else if (kind == 7) {
    Name(x + 12);
    Name(x + 16);
    Name(x + 20);
  }
}

void Walk(const std::uint8_t* image) {
  const std::uint32_t count = D::DrfEntryCount(image);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = D::DrfEntryAt(image, i);
    if (entry == nullptr) continue;
    if (const char* name = D::DrfEntryName(entry)) g_sink = g_sink + std::strlen(name);
    switch (D::DrfEntryTypeOf(entry)) {
      case D::kDrfEntryRigidBody:
        Array(entry + 24, D::kDrfShapeRefSize, [](const std::uint8_t* r) { Shape(D::DrfResolve(r)); });
        break;
      case D::kDrfEntryChain:
        Array(entry + 24, D::kDrfChainSize, [](const std::uint8_t* c) {
          Array(c + 8, D::kDrfChainJointSize, [](const std::uint8_t* j) {
            Name(j);
            Table(j + 4, Shape);
            Table(j + 12, Force);
          });
          Table(c + 16, Shape);
          if (const std::uint8_t* limits = D::DrfResolve(c + 64)) {
            Array(limits, D::kDrfLimitSize, [](const std::uint8_t* l) { g_sink = g_sink + l[0]; });
          }
        });
        Table(entry + 32, Force);
        Array(entry + 52, D::kDrfCapsuleChainSize, [](const std::uint8_t* c) {
          Array(c + 8, D::kDrfCapsuleJointSize, [](const std::uint8_t* j) {
            Name(j);
            Table(j + 4, Shape);
          });
          Table(c + 28, Shape);
        });
        break;
      case D::kDrfEntryIK:
        Table(entry + 24, IKElement);
        break;
      case D::kDrfEntryClipping:
        Table(entry + 24, Shape);
        break;
      default:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  std::vector<std::uint8_t> image(data, data + size);
  const std::vector<std::uint8_t> input = image;
  if (D::CheckDrfHeader(image.data(), image.size()) == nullptr) {
    if (image != input) std::abort();  // a refused image is left as it was
    return 0;
  }
  Walk(image.data());
  const std::vector<std::uint8_t> accepted = image;
  if (D::CheckDrfHeader(image.data(), image.size()) == nullptr || image != accepted) std::abort();
  std::uint32_t bytes = 0;
  if (!D::EstimateDrfInstanceMemory(image.data(), image.size(), bytes)) std::abort();
  return 0;
}
