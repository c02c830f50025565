#include <cstdio>

int main() {
  std::puts("a program's entry point needs no namespace");
  return 0;
}
