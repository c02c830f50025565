#include "src/Lay/Library/Kinds/KindCommon.h"

#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

namespace {
const ImageView kKindNoImage;
}  // namespace

Math::Matrix IdentityMatrix() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

Math::Matrix Product(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  b.Multiply(out, a);
  return out;
}

Math::Matrix TranslationMatrix(const Math::Vector& v) {
  Math::Matrix m;
  m.SetTranslation(v);
  return m;
}

Math::Matrix RotationMatrix(const Math::Vector& angles) {
  Math::Matrix m;
  m.SetRotation(angles);
  return m;
}

Math::Matrix ScalingMatrix(const Math::Vector& v) {
  Math::Matrix m;
  m.SetScaling(v);
  return m;
}

Math::Matrix WithoutTranslation(const Math::Matrix& m) {
  Math::Matrix out = m;
  out.m[3][0] = 0.0f;
  out.m[3][1] = 0.0f;
  out.m[3][2] = 0.0f;
  out.m[3][3] = 1.0f;
  return out;
}

Math::Vector TranslationRow(const Math::Matrix& m) {
  return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}

double RowLength(const Math::Matrix& m, int r) {
  const double x = m.m[r][0], y = m.m[r][1], z = m.m[r][2];
  return std::sqrt(x * x + y * y + z * z);
}

const ImageView& InstanceImage(const ILayoutInstanceObject* instance) {
  const ILayoutManager* manager = instance != nullptr ? instance->GetLayoutManager() : nullptr;
  return manager != nullptr ? manager->GetImage() : kKindNoImage;
}

bool InstanceStartsVisible(const ILayoutInstanceObject* instance) {
  std::uint8_t flags = 0;
  return instance != nullptr &&
         ReadField(InstanceImage(instance), instance->GetTypeDataReference(), TypeDataReference::kFlags,
                   flags) &&
         (flags & TypeDataReference::kVisible) != 0;
}

Math::Matrix InstanceWorld(const ILayoutInstanceObject* instance, const Math::Matrix* parent) {
  Math::Matrix local;
  if (instance != nullptr)
    instance->GetLocalMatrix(local);
  else
    local.SetIdentity();
  return parent != nullptr ? Product(local, *parent) : local;
}

void AppendMatrixColumns(Common::DebugLines& lines, const Math::Matrix& m) {
  for (int k = 0; k < 4; ++k)
    Common::AppendLine(lines, "  %.2f, %.2f, %.2f, %.2f", static_cast<double>(m.m[0][k]),
                       static_cast<double>(m.m[1][k]), static_cast<double>(m.m[2][k]),
                       static_cast<double>(m.m[3][k]));
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
