#include "platform/glib/notification_answers.hpp"

#include <glib.h>

namespace vorlix::platform::glib {
namespace {

// Main thread only; lives as long as the process, as the answers do.
std::map<std::string, bool>& answers() {
  static auto* const state = new std::map<std::string, bool>;
  return *state;
}

}  // namespace

std::optional<bool> remembered_notification_answer(const std::string& origin) {
  auto it = answers().find(origin);
  if (it == answers().end()) return std::nullopt;
  return it->second;
}

void keep_notification_answer(const std::string& origin, bool allowed) {
  answers()[origin] = allowed;
}

const std::map<std::string, bool>& notification_answers() { return answers(); }

std::string origin_label(const std::string& url) {
  if (url.empty()) return "This page";
  GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return url;
  const char* host = g_uri_get_host(parsed);
  // A document with no host (file:, data:) has no origin worth naming.
  std::string text = "This page";
  if (host && *host) {
    text = std::string(g_uri_get_scheme(parsed)) + "://" + host;
    if (g_uri_get_port(parsed) > 0) text += ":" + std::to_string(g_uri_get_port(parsed));
  }
  g_uri_unref(parsed);
  return text;
}

}  // namespace vorlix::platform::glib
