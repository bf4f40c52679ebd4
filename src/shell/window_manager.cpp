/*
 * Owns the open windows in a map keyed by label, so a pointer handed out lasts until its window is
 * removed or replaced. Web views are not indexed: lookups by their label scan the windows.
 */
#include "shell/window_manager.hpp"

namespace vorlix::shell {

// The label is copied out before the move empties the pointer. Adding a label already present
// destroys the window stored under it.
void WindowManager::add(std::unique_ptr<platform::Window> window) {
  std::string label = window->label();
  windows_[std::move(label)] = std::move(window);
}

platform::Window* WindowManager::find(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

platform::WebView* WindowManager::find_web_view(std::string_view label) const {
  for (const auto& [_, window] : windows_)
    if (auto* view = window->web_view(); view && view->label() == label) return view;
  return nullptr;
}

std::optional<std::string> WindowManager::window_of_web_view(std::string_view webview_label) const {
  for (const auto& [label, window] : windows_)
    if (auto* view = window->web_view(); view && view->label() == webview_label) return label;
  return std::nullopt;
}

void WindowManager::remove(std::string_view label) {
  if (auto it = windows_.find(label); it != windows_.end()) windows_.erase(it);
}

std::vector<std::string> WindowManager::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, _] : windows_) out.push_back(label);
  return out;
}

}  // namespace vorlix::shell
