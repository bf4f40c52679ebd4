/*
 * Hands control to vorlix::run and returns 0 once it returns.
 */
#include "startup/run.hpp"

int main() {
  vorlix::run();
  return 0;
}
