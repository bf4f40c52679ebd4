#include "platform/glib/file_manager_revealer.hpp"

#include <gio/gio.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::glib {
namespace {

struct Call;

}  // namespace

// The pending calls' answers, reachable from the revealer so that its
// destructor can drop them: after that no answer runs, however late the bus
// replies (the callbacks keep this state, never the revealer, alive).
struct FileManagerRevealer::Calls {
  std::mutex mutex;
  std::set<Call*> pending;  // calls whose `done` is still armed
};

namespace {

using Calls = FileManagerRevealer::Calls;

// One ShowItems call. Each GLib callback on the way owns one reference
// (a heap-allocated shared_ptr as its user data), so the call lives until
// the last of them has run, whichever order they come in.
struct Call {
  std::shared_ptr<Calls> calls;
  std::string bus_address;
  int timeout_ms = 0;
  std::vector<std::string> uris;
  std::optional<Error> bad_path;
  GObjectPtr<GCancellable> cancellable;
  Revealer::Done done;  // guarded by calls->mutex
  guint timer = 0;      // main thread only
};

using CallRef = std::shared_ptr<Call>;

gpointer hold(const CallRef& call) { return new CallRef(call); }
void release(gpointer data) { delete static_cast<CallRef*>(data); }

// Runs the answer once, on the main thread; a disarmed call answers nothing.
void finish(const CallRef& call, Result<void> result) {
  if (call->timer != 0) g_source_remove(std::exchange(call->timer, 0));
  Revealer::Done done;
  {
    std::lock_guard lock(call->calls->mutex);
    done = std::exchange(call->done, nullptr);
    call->calls->pending.erase(call.get());
  }
  if (done) done(std::move(result));
}

std::string error_text(GError* error, std::string_view otherwise) {
  return error != nullptr ? error->message : std::string(otherwise);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<CallRef> call(static_cast<CallRef*>(data));
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorPtr error(raw);
  if (reply == nullptr)
    return finish(*call, fail(error_text(raw, "no answer from the file manager")));
  g_variant_unref(reply);
  finish(*call, {});
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<CallRef> call(static_cast<CallRef*>(data));
  GError* raw = nullptr;
  auto bus = GObjectPtr<GDBusConnection>::adopt(
      (*call)->bus_address.empty() ? g_bus_get_finish(result, &raw)
                                   : g_dbus_connection_new_for_address_finish(result, &raw));
  const GErrorPtr error(raw);
  if (!bus) return finish(*call, fail(error_text(raw, "no session bus")));

  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  for (const std::string& uri : (*call)->uris) g_variant_builder_add(&items, "s", uri.c_str());
  // The call keeps its own reference to the connection until it answers.
  GCancellable* cancellable = (*call)->cancellable.get();
  const int timeout_ms = (*call)->timeout_ms;
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         timeout_ms, cancellable, on_reply, call.release());
}

gboolean on_timeout(gpointer data) {
  const CallRef& call = *static_cast<CallRef*>(data);
  // The source ends with this return; finish must not remove it again.
  call->timer = 0;
  finish(call, fail("the file manager did not answer in time"));
  // Whatever is still under way (connecting, the call) ends as cancelled.
  g_cancellable_cancel(call->cancellable.get());
  return G_SOURCE_REMOVE;
}

gboolean start(gpointer data) {
  const CallRef& call = *static_cast<CallRef*>(data);
  {
    std::lock_guard lock(call->calls->mutex);
    if (!call->done) return G_SOURCE_REMOVE;  // the revealer is gone
  }
  if (call->bad_path) {
    finish(call, std::unexpected(*call->bad_path));
    return G_SOURCE_REMOVE;
  }
  call->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(call->timeout_ms),
                                   on_timeout, hold(call), release);
  GCancellable* cancellable = call->cancellable.get();
  if (call->bus_address.empty()) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable, on_bus, hold(call));
  } else {
    g_dbus_connection_new_for_address(
        call->bus_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, on_bus, hold(call));
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

FileManagerRevealer::FileManagerRevealer(std::string bus_address, int timeout_ms)
    : bus_address_(std::move(bus_address)),
      timeout_ms_(timeout_ms),
      calls_(std::make_shared<Calls>()) {}

FileManagerRevealer::~FileManagerRevealer() {
  // The answers capture the service's reply channels and its runtime, which
  // may be gone by the time the main loop would run them: drop them here.
  std::vector<Done> dropped;
  std::vector<GObjectPtr<GCancellable>> to_cancel;
  {
    std::lock_guard lock(calls_->mutex);
    for (Call* call : calls_->pending) {
      dropped.push_back(std::exchange(call->done, nullptr));
      to_cancel.push_back(call->cancellable);
    }
    calls_->pending.clear();
  }
  for (const auto& cancellable : to_cancel) g_cancellable_cancel(cancellable.get());
}

void FileManagerRevealer::show_items(std::vector<std::string> paths, Done done) {
  auto call = std::make_shared<Call>();
  call->calls = calls_;
  call->bus_address = bus_address_;
  call->timeout_ms = timeout_ms_;
  call->cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  for (const std::string& path : paths) {
    // Bytes that are not UTF-8 are percent-encoded as they are, so the URI
    // still names the same file.
    const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) {
      call->bad_path = Error{"Failed to convert path to file:// url"};
      break;
    }
    call->uris.emplace_back(uri.get());
  }
  {
    std::lock_guard lock(calls_->mutex);
    call->done = std::move(done);
    calls_->pending.insert(call.get());
  }
  // Always through the loop, also from the main thread: the answer never
  // runs inside this call.
  g_idle_add_full(G_PRIORITY_DEFAULT, start, hold(call), release);
}

std::shared_ptr<Revealer> make_revealer() { return std::make_shared<FileManagerRevealer>(); }

}  // namespace vorlix::platform::glib
