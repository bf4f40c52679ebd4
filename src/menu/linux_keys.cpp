/*
 * Translates the model's key equivalents into Linux chords, then renders a chord either as GTK
 * accelerator text or as menu text.
 */
#include "menu/linux_keys.hpp"

#include <cctype>

namespace vorlix::menu {

LinuxKey linux_key(const KeyEquivalent& key) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(key.key)));
  // Exact match: with Shift or Alt added, F falls through to the general mapping.
  if (letter == 'f' && key.modifiers == (accel::kPrimary | accel::kControl)) {
    return LinuxKey{"F11", 0};
  }
  // Command and Control collapse into the one Control key here; only the
  // full-screen chord above uses both.
  unsigned modifiers = key.modifiers & (accel::kShift | accel::kAlt);
  // Either or both bits give one Control: h with kPrimary and kAlt becomes h with kAlt and
  // kControl.
  if (key.modifiers & (accel::kPrimary | accel::kControl)) modifiers |= accel::kControl;
  return LinuxKey{std::string(1, letter), modifiers};
}

std::string gtk_accelerator(const LinuxKey& key) {
  std::string text;
  if (key.modifiers & accel::kShift) text += "<Shift>";
  if (key.modifiers & accel::kAlt) text += "<Alt>";
  if (key.modifiers & accel::kControl) text += "<Control>";
  text += key.key;
  return text;
}

std::string display_text(const LinuxKey& key) {
  std::string text;
  if (key.modifiers & accel::kShift) text += "Shift+";
  if (key.modifiers & accel::kAlt) text += "Alt+";
  if (key.modifiers & accel::kControl) text += "Ctrl+";
  std::string name = key.key;
  // Only single letters are upper-cased; a key name such as F11 passes through unchanged.
  if (name.size() == 1) {
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  text += name;
  return text;
}

}  // namespace vorlix::menu
