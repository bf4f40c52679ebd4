// Configure-time checker for a panel-URL build setting: reads the URL from
// the file named by argv[1] and parses it with the project's own URL parser,
// the same code that parses it again when the configuration record is built.
// Exit 0 with the serialised URL on stdout, or 1 with the reason.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/url/url.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "usage: check_panel_url <file holding the URL>";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cout << "cannot read " << argv[1];
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto url = vorlix::Url::parse(text.str());
  if (!url) {
    std::cout << url.error().message;
    return 1;
  }
  std::cout << url->href();
  return 0;
}
