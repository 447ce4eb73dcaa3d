// The program nuvra: hands the command line to the engine.
#include <cstdio>

int main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  std::puts("Nuvra: the engine is not built yet.");
  return 0;
}
