#pragma once

// The four state stacks of window drawing (colour, font colour, clip and
// matrix), shared by every window because only one window is drawn at a
// time. Each stack has a base entry that a reset leaves; a stack is never
// read empty: Top answers the base entry then, and PushCopy on an empty
// stack resets it first.

#include <cstddef>
#include <vector>

#include "Application/Scene/Command/Window/WindowMath.h"

namespace Application::Scene::Command::Window {

template <typename T>
class Stack {
 public:
  explicit Stack(const T& base) : base_(base) { Reset(); }
  virtual ~Stack() = default;
  Stack(const Stack&) = default;
  Stack& operator=(const Stack&) = default;

  const T& Top() const { return entries_.empty() ? base_ : entries_.back(); }
  T& MutableTop() {
    if (entries_.empty()) Reset();
    return entries_.back();
  }
  void PushCopy() {
    if (entries_.empty()) Reset();
    entries_.push_back(entries_.back());
  }
  void Push(const T& value) { entries_.push_back(value); }
  void Pop() {
    if (!entries_.empty()) entries_.pop_back();
  }
  // Pops down to `depth` entries (no change when it holds fewer).
  void PopTo(std::size_t depth) {
    if (entries_.size() > depth) entries_.resize(depth);
  }
  void Reset() {
    entries_.clear();
    entries_.push_back(base_);
  }
  void ResetTo(const T& value) {
    entries_.clear();
    entries_.push_back(value);
  }
  void ReplaceTop(const T& value) { MutableTop() = value; }
  std::size_t Depth() const { return entries_.size(); }
  const T& Base() const { return base_; }
  void SetBase(const T& base) { base_ = base; }

 private:
  T base_;
  std::vector<T> entries_;
};

// The intersection of two rectangles: x and y the larger, right and bottom
// the smaller; a negative width gives x = 0 and width 0, a negative height
// y = 0 and height 0.
IntRect IntersectRects(const IntRect& a, const IntRect& b);

class ColourStack : public Stack<SColor> {
 public:
  ColourStack() : Stack<SColor>(kWhite) {}
  void MultiplyTop(const SColor& colour) { MutableTop() = Modulate(Top(), colour); }
};

class FontColourStack : public Stack<FontColor> {
 public:
  FontColourStack() : Stack<FontColor>(FontColor{}) {}
};

class ClipStack : public Stack<ClipBounds> {
 public:
  ClipStack() : Stack<ClipBounds>(ScreenClip(IntRect{0, 0, 640, 480}, false)) {}
  // The screen rectangle that resets and unbounded clips cover.
  void SetScreen(const IntRect& screen) { SetBase(ScreenClip(screen, false)); }
  const IntRect& GetScreen() const { return Base().rect; }
  // Narrows the top to `bounds`. An invalid value changes nothing; an
  // unbounded one makes the top the whole screen (the window escapes its
  // ancestors' clips).
  void Intersect(const ClipBounds& bounds);

  static ClipBounds ScreenClip(const IntRect& screen, bool unbounded) {
    return ClipBounds{screen, unbounded, true};
  }
};

class MatrixStack : public Stack<Matrix4> {
 public:
  MatrixStack() : Stack<Matrix4>(Matrix4::Identity()) {}
  // top = matrix x top.
  void Multiply(const Matrix4& matrix) { MutableTop() = matrix * Top(); }
  // Adds (x, y) to the top's translation row and sets its fourth value to 1.
  void AddOffset(float x, float y) {
    Matrix4& top = MutableTop();
    top.m[12] += x;
    top.m[13] += y;
    top.m[15] = 1.0f;
  }
};

// The four stacks together.
struct WindowStacks {
  ColourStack colours;
  FontColourStack fontColours;
  ClipStack clips;
  MatrixStack matrices;
};

}  // namespace Application::Scene::Command::Window
