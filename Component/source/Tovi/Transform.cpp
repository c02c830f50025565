#include "Component/source/Tovi/Transform.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace Tovi::Media {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerHalfTurn = 180.0f;
constexpr int kTranslationRow = 3;
constexpr int kNumberCount = Matrix::kSize * Matrix::kSize;
// "%f" of the largest float is 46 characters.
constexpr std::size_t kNumberTextSize = 64;

// T(x, y): the identity with row 3 = (x, y, 0, 1).
Matrix::Numbers Translation(float x, float y) {
  Matrix::Numbers translation{};
  translation.SetIdentity();
  translation.m[kTranslationRow][0] = x;
  translation.m[kTranslationRow][1] = y;
  return translation;
}

// One number as "%f" reads it: leading white space and a '+' sign allowed.
// Answers the text after the number, or null when there is no number.
const char* ReadNumber(const char* first, const char* last, float& out) {
  while (first != last && std::isspace(static_cast<unsigned char>(*first)) != 0) {
    ++first;
  }
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') {
      return nullptr;
    }
  }
  const auto [end, error] = std::from_chars(first, last, out);
  if (error == std::errc::result_out_of_range) {
    // The nearest float, as the C library's reading gives it.
    out = std::strtof(std::string(first, end).c_str(), nullptr);
    return end;
  }
  return error == std::errc() ? end : nullptr;
}

}  // namespace

// --- Matrix ---

Matrix::Matrix() : Numbers{} {
  SetIdentity();
}

Matrix::Matrix(const Numbers& numbers) : Numbers(numbers) {}

Matrix::Matrix(const Matrix& other) : Numbers(other) {}

Matrix& Matrix::operator=(const Matrix& other) {
  if (this != &other) {
    Assign(other);
    textValid_ = false;
  }
  return *this;
}

Matrix& Matrix::operator=(const Numbers& numbers) {
  Assign(numbers);
  textValid_ = false;
  return *this;
}

Matrix Matrix::FromString(std::string_view text) {
  Matrix matrix(Numbers{});
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (int i = 0; i < kNumberCount; ++i) {
    float value = 0.0f;
    const char* next = ReadNumber(at, end, value);
    if (next == nullptr) {
      break;
    }
    matrix.m[i / kSize][i % kSize] = value;
    if (next == end || *next != ',') {
      break;
    }
    at = next + 1;
  }
  return matrix;
}

const Yorb::Misc::Utf8String& Matrix::ToString() const {
  if (!textValid_) {
    std::string text;
    text.reserve(static_cast<std::size_t>(kNumberCount) * 10);
    char number[kNumberTextSize];
    for (int row = 0; row < kSize; ++row) {
      for (int column = 0; column < kSize; ++column) {
        const int length = std::snprintf(number, sizeof number, "%f,", static_cast<double>(m[row][column]));
        text.append(number, static_cast<std::size_t>(length));
      }
    }
    text_ = Yorb::Misc::Utf8String(text);
    textValid_ = true;
  }
  return text_;
}

bool Matrix::operator==(const Matrix& other) const {
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize - 1; ++column) {
      if (m[row][column] != other.m[row][column]) {
        return false;
      }
    }
  }
  return true;
}

const Matrix& Matrix::Identity() {
  static const Matrix identity;
  return identity;
}

// --- Transform ---

Transform::Transform(const Transform& other) : Object() {
  BuildTypePath<Transform>("Transform");
  if (other.HasMatrix()) {
    SetMatrix(other.GetMatrix());
  }
}

Transform& Transform::operator=(const Transform& other) {
  if (this != &other) {
    SetMatrix(other.GetMatrix());
  }
  return *this;
}

const Matrix& Transform::GetMatrix() const {
  return matrix_ != nullptr ? *matrix_ : Matrix::Identity();
}

void Transform::SetMatrix(const Matrix& matrix) {
  OwnMatrix() = matrix;
}

Matrix& Transform::OwnMatrix() const {
  if (matrix_ == nullptr) {
    matrix_ = std::make_unique<Matrix>();
  }
  return *matrix_;
}

void Transform::BuildAboutCentre(const Matrix::Numbers& shape, float centreX, float centreY) const {
  Matrix::Numbers built = Translation(centreX, centreY);
  built.PreMultiply(shape);
  built.PreMultiply(Translation(-centreX, -centreY));
  OwnMatrix() = built;
}

// --- ScaleTransform ---

void ScaleTransform::Store(float& slot, float value) {
  if (slot != value) {
    slot = value;
    upToDate_ = false;
  }
}

const Matrix& ScaleTransform::GetMatrix() const {
  if (!upToDate_) {
    Matrix::Numbers scaling{};
    scaling.SetIdentity();
    scaling.m[0][0] = scaleX_;
    scaling.m[1][1] = scaleY_;
    BuildAboutCentre(scaling, centerX_, centerY_);
    upToDate_ = true;
  }
  return Transform::GetMatrix();
}

// --- RotateTransform ---

void RotateTransform::Store(float& slot, float value) {
  if (slot != value) {
    slot = value;
    upToDate_ = false;
  }
}

const Matrix& RotateTransform::GetMatrix() const {
  if (!upToDate_) {
    const float radians = angleZ_ * kPi / kDegreesPerHalfTurn;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    Matrix::Numbers rotation{};
    rotation.SetIdentity();
    rotation.m[0][0] = cosine;
    rotation.m[0][1] = sine;
    rotation.m[1][0] = -sine;
    rotation.m[1][1] = cosine;
    BuildAboutCentre(rotation, centerX_, centerY_);
    upToDate_ = true;
  }
  return Transform::GetMatrix();
}

}  // namespace Tovi::Media
