#pragma once
#include <string>
#include <string_view>

namespace vorlix::menu {

// "About", "Hide" or "Quit" labels: the word, one space and the running
// application's name, trimmed at both ends (Unicode white space); the word
// alone when the name is empty or only blanks. Invalid UTF-8 in the name is
// kept as it is (only white space is trimmed).
std::string app_name_label(std::string_view word, std::string_view app_name);

}  // namespace vorlix::menu
