#include "opener/reveal.hpp"

#include <gio/gio.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vorlix::opener {
namespace {

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GVariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

constexpr int kCallTimeoutMs = 10'000;

std::unique_ptr<GDBusConnection, GObjectUnref> connect(const std::string& address) {
  GError* error = nullptr;
  GDBusConnection* bus = nullptr;
  if (address.empty()) {
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  } else {
    bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
  }
  if (error) g_error_free(error);
  return std::unique_ptr<GDBusConnection, GObjectUnref>(bus);
}

bool ask_file_manager(const std::string& bus_address, const std::vector<std::string>& uris) {
  auto bus = connect(bus_address);
  if (!bus) return false;
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  for (const std::string& uri : uris) g_variant_builder_add(&items, "s", uri.c_str());
  GError* raw_error = nullptr;
  std::unique_ptr<GVariant, GVariantUnref> reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &raw_error));
  std::unique_ptr<GError, GErrorFree> error(raw_error);
  return reply != nullptr;
}

}  // namespace

Result<std::vector<std::string>> canonicalize_all(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const std::string& path : paths) {
    if (path.find('\0') != std::string::npos) return fail(path + ": " + std::strerror(EINVAL));
    std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
    if (!resolved) return fail(path + ": " + std::strerror(errno));
    out.emplace_back(resolved.get());
  }
  return out;
}

Result<std::string> file_uri(const std::string& absolute_path) {
  std::unique_ptr<gchar, decltype(&g_free)> uri(
      g_filename_to_uri(absolute_path.c_str(), nullptr, nullptr), &g_free);
  if (!uri) return fail("Failed to convert path to file:// url");
  return std::string(uri.get());
}

DesktopRevealer::DesktopRevealer(Launcher& fallback, std::string bus_address)
    : fallback_(fallback), bus_address_(std::move(bus_address)) {}

Result<void> DesktopRevealer::show_items(const std::vector<std::string>& paths) {
  std::vector<std::string> uris;
  for (const std::string& path : paths) {
    auto uri = file_uri(path);
    if (!uri) return std::unexpected(uri.error());
    uris.push_back(std::move(*uri));
  }
  if (ask_file_manager(bus_address_, uris)) return {};

  // No file manager answered on the bus (none running or activatable, or no
  // session bus at all): opening the folders still shows the user where the
  // items are, only without the selection. Each distinct folder opens once,
  // in the order of the paths; the reply is an error naming what could not be
  // shown, so that no item is left out silently.
  std::vector<std::string> folders;
  std::string failures;
  auto note = [&failures](const std::string& text) {
    failures += failures.empty() ? text : "; " + text;
  };
  for (const std::string& path : paths) {
    const auto slash = path.rfind('/');
    if (path == "/" || slash == std::string::npos) {
      note("Path doesn't have a parent: " + path);
      continue;
    }
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (std::find(folders.begin(), folders.end(), parent) != folders.end()) continue;
    folders.push_back(parent);
    if (auto opened = fallback_.open_default(parent); !opened)
      note("could not open " + parent + ": " + opened.error().message);
  }
  if (!failures.empty()) return fail(failures);
  return {};
}

}  // namespace vorlix::opener
