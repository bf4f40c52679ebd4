#include "app/run.hpp"

int main() {
  vorlix::run();
  return 0;
}
