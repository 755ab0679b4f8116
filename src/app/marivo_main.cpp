#include <cstdio>

int main() {
  std::printf("Marivo v%s\n", MARIVO_VERSION);
  return 0;
}
