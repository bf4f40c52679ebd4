/*
 * Starts applications on a GLib desktop in two ways. open_default hands the target to the
 * configured program through spawn_detached. open_with looks up a desktop file, launches it
 * through GIO with a callback that records the child's pid, then blocks until that child ends and
 * turns its status into the result. A caller of open_with therefore needs a thread that may wait
 * as long as the application runs.
 */
#include "platform/glib/desktop_launcher.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/glib/spawn_detached.hpp"

namespace vorlix::platform::glib {
namespace {

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};

// A desktop-file id is "name.desktop"; accept the bare name as well.
std::unique_ptr<GDesktopAppInfo, GObjectUnref> find_app(const std::string& app) {
  std::unique_ptr<GDesktopAppInfo, GObjectUnref> info(g_desktop_app_info_new(app.c_str()));
  if (!info && !std::string_view(app).ends_with(".desktop"))
    info.reset(g_desktop_app_info_new((app + ".desktop").c_str()));
  return info;
}

// Filled by on_spawned during the launch call. `started` tells a real pid from the initial 0,
// which waitpid would take as any child in this process group.
struct Spawned {
  GPid pid = 0;
  bool started = false;
};

void on_spawned(GDesktopAppInfo*, GPid pid, gpointer data) {
  auto* spawned = static_cast<Spawned*>(data);
  // One target gives one process; should an application split it, the first
  // is the one whose status counts.
  if (!spawned->started) {
    spawned->pid = pid;
    spawned->started = true;
  } else {
    g_spawn_close_pid(pid);
  }
}

}  // namespace

DesktopLauncher::DesktopLauncher(std::string program) : program_(std::move(program)) {}

Result<void> DesktopLauncher::open_default(const std::string& target) {
  // xdg-open has no "--": an argument starting with "-" would be read as an
  // option, so none is ever passed on. A NUL would cut the argument short.
  if (target.empty() || target.front() == '-')
    return fail("refusing to open " + target + ": it could be taken for an option");
  if (target.find('\0') != std::string::npos)
    return fail("refusing to open a target that contains a NUL character");
  return spawn_detached(program_, target);
}

Result<void> DesktopLauncher::open_with(const std::string& app, const std::string& target,
                                        TargetKind kind) {
  // Both texts go on as C strings, so GIO would see a shorter name or target than the one passed
  // in.
  if (target.find('\0') != std::string::npos || app.find('\0') != std::string::npos)
    return fail("refusing to open a target that contains a NUL character");
  auto info = find_app(app);
  if (!info) return fail("unknown program " + app);

  // GIO takes URIs, so a path is converted, which gives null for one that is not absolute. A URL
  // is duplicated so that g_free is right in both cases.
  std::unique_ptr<gchar, GFree> uri(kind == TargetKind::path
                                        ? g_filename_to_uri(target.c_str(), nullptr, nullptr)
                                        : g_strdup(target.c_str()));
  if (!uri) return fail("Failed to convert path to file:// url");
  // A one-element list on the stack that borrows the text of `uri`: it must not be freed as a
  // list, and `uri` must outlive the launch call.
  GList uris{uri.get(), nullptr, nullptr};

  Spawned spawned;
  GError* raw_error = nullptr;
  // G_SPAWN_DO_NOT_REAP_CHILD leaves the child for waitpid below; without it GLib would see to the
  // reaping and the exit status would be lost here.
  const auto flags = static_cast<GSpawnFlags>(
      G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL |
      G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  const gboolean ok = g_desktop_app_info_launch_uris_as_manager(
      info.get(), &uris, nullptr, flags, nullptr, nullptr, on_spawned, &spawned, &raw_error);
  // A GError set by the call belongs to the caller; owning it here frees it on each return path.
  std::unique_ptr<GError, GErrorFree> error(raw_error);
  if (!ok) return fail(error ? error->message : "could not start " + app);
  // A D-Bus activated application has no process of ours to wait for.
  if (!spawned.started) return {};

  int status = 0;
  pid_t waited = 0;
  do {
    // A signal can interrupt the wait while the child still runs, so EINTR means waiting again.
    waited = waitpid(spawned.pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  // Saved at once, because the calls that follow may change errno.
  const int wait_errno = errno;
  g_spawn_close_pid(spawned.pid);
  if (waited < 0) return fail(std::strerror(wait_errno));

  const char* commandline = g_app_info_get_commandline(G_APP_INFO(info.get()));
  // The desktop file may give no command line, and a std::string must not be built from null, so
  // the requested name stands in.
  const std::string command = commandline ? commandline : app;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return fail("command `" + command + "` exited with status " +
                std::to_string(WEXITSTATUS(status)));
  if (WIFSIGNALED(status))
    return fail("command `" + command + "` was ended by signal " +
                std::to_string(WTERMSIG(status)));
  return {};
}

std::shared_ptr<Launcher> make_launcher() { return std::make_shared<DesktopLauncher>(); }

}  // namespace vorlix::platform::glib
