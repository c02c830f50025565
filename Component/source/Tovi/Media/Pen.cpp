#include "Component/source/Tovi/Media/Pen.h"

namespace Tovi::Media {

void Pen::DrawLine(const Pen* pen, DrawingContext& context, const Point& from, const Point& to) {
  if (pen == nullptr || pen->brush_ == nullptr) {
    return;
  }
  pen->brush_->DrawLine(context, from, to, pen->thickness_);
}

}  // namespace Tovi::Media
