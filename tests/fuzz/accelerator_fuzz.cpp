// Menu item accelerators as the page writes them. Oracle: an accepted text,
// written back in the page's own spelling, reads as the same key, and that
// spelling is a fixed point (it writes back to itself).
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "fuzz_input.hpp"
#include "menu/linux_keys.hpp"
#include "menu/menu_model.hpp"
#include "shell/services/menu/menu_service_accelerator.hpp"

namespace {

// The page's name for a key that the parser stores under the toolkit's name.
std::string page_key_name(const std::string& key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kNames = {{
      {"Return", "Enter"},
      {"space", "Space"},
      {"BackSpace", "Backspace"},
      {"Page_Up", "PageUp"},
      {"Page_Down", "PageDown"},
      {"plus", "Plus"},
      {"minus", "Minus"},
      {"comma", "Comma"},
      {"period", "Period"},
      {"slash", "Slash"},
      {"equal", "Equal"},
      {"semicolon", "Semicolon"},
      {"Tab", "Tab"},
      {"Delete", "Delete"},
      {"Escape", "Escape"},
      {"Insert", "Insert"},
      {"Home", "Home"},
  }};
  for (const auto& [toolkit, page] : kNames)
    if (toolkit == key) return std::string(page);
  return key;  // letters, digits, F1..F24, Up, Down, Left, Right, End
}

std::string page_text(const vorlix::menu::LinuxKey& key) {
  namespace accel = vorlix::accel;
  std::string text;
  if (key.modifiers & accel::kControl) text += "Ctrl+";
  if (key.modifiers & accel::kAlt) text += "Alt+";
  if (key.modifiers & accel::kShift) text += "Shift+";
  return text + page_key_name(key.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto key = vorlix::shell::parse_accelerator(text);
  if (!key) {
    VORLIX_FUZZ_CHECK(key.error().message.starts_with("invalid accelerator `"),
                      key.error().message);
    return 0;
  }
  VORLIX_FUZZ_CHECK(!key->key.empty(), text);
  const std::string written = page_text(*key);
  auto again = vorlix::shell::parse_accelerator(written);
  VORLIX_FUZZ_CHECK(again.has_value(), written);
  VORLIX_FUZZ_CHECK(*again == *key, written);
  VORLIX_FUZZ_CHECK(page_text(*again) == written, written);
  // The toolkit form holds no stray "<" or ">" from the page's text.
  const std::string gtk = vorlix::menu::gtk_accelerator(*key);
  VORLIX_FUZZ_CHECK(gtk.ends_with(key->key) && key->key.find_first_of("<>") == std::string::npos,
                    gtk);
  return 0;
}
