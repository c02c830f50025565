#include <gtest/gtest.h>
TEST(ClothPlaceholder, Builds) {}
