#include "platform/gtk/web_data_lock.hpp"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/gtk/gobject_ptr.hpp"

namespace vorlix::platform::gtk {

WebDataLock lock_web_data() {
  WebDataLock lock;
  // The engine's default data folder (see quirks::persist_cookies), which
  // the default context uses for every store.
  GCharPtr folder(g_build_filename(g_get_user_data_dir(), g_get_prgname(), nullptr));
  lock.folder = folder.get();
  if (g_mkdir_with_parents(folder.get(), 0700) != 0) {
    lock.error = std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): one thread at start-up
    return lock;
  }
  GCharPtr path(g_build_filename(folder.get(), "instance.lock", nullptr));
  // Close-on-exec: the engine's processes and the programs the opener starts
  // must not inherit the lock and keep it after this process has gone.
  const int fd = ::open(path.get(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    lock.error = std::string(path.get()) + ": " + std::strerror(errno);  // NOLINT
    return lock;
  }
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    // Never closed: the system drops the lock when the process ends, however
    // it ends, kill -9 included, so a crash leaves nothing that blocks the
    // next launch.
    lock.state = WebDataLock::State::held;
    return lock;
  }
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) {
    lock.state = WebDataLock::State::in_use;
  } else {
    lock.error = std::string(path.get()) + ": " + std::strerror(error);  // NOLINT
  }
  return lock;
}

}  // namespace vorlix::platform::gtk
