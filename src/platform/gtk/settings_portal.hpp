#pragma once
// The desktop's colour-scheme preference, as the settings portal
// (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance,
// key color-scheme) gives it, read at start and followed while the program
// runs. Main thread only.
#include <glib.h>

#include <functional>
#include <memory>
#include <optional>

namespace vorlix::platform::gtk {

// How long start-up waits for the portal's first answer. A running portal
// answers in a millisecond; one that is still starting answers later and
// the preference is applied then.
inline constexpr int kPortalStartWaitMs = 300;

// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
enum class ColorScheme { no_preference = 0, prefer_dark = 1, prefer_light = 2 };

class ColorSchemeWatch {
 public:
  using Changed = std::function<void(ColorScheme)>;
  // Reads the setting (waiting at most kPortalStartWaitMs) and follows it;
  // `changed` runs for the first answer and every change. Null when there is
  // no session bus; with no portal on the bus `changed` never runs.
  static std::unique_ptr<ColorSchemeWatch> start(Changed changed);
  ~ColorSchemeWatch();
  ColorSchemeWatch(const ColorSchemeWatch&) = delete;
  ColorSchemeWatch& operator=(const ColorSchemeWatch&) = delete;

  struct State;

 private:
  explicit ColorSchemeWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// The scheme a settings value holds (a uint32, possibly inside variants), or
// nullopt when it holds none.
std::optional<ColorScheme> color_scheme_of(GVariant* value);

}  // namespace vorlix::platform::gtk
