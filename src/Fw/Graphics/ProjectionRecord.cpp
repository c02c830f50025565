#include "src/Fw/Graphics/ProjectionRecord.h"

#include "src/Math/TextureProjection.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

void ProjectionRecord::Update(std::int32_t mode) {
  switch (mode) {
    case kPerspective:
      Math::MakeTextureProjectionMatrix(matrix, fieldOfView, aspect, nearDistance, farDistance);
      break;
    case kOrthographic: {
      const float halfWidth = width * 0.5f;
      const float halfHeight = halfWidth / aspect;
      matrix.SetOrthoDepthZeroToOne(-halfWidth, halfWidth, -halfHeight, halfHeight, nearDistance,
                                    farDistance);
      break;
    }
    default:
      break;
  }
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
