#include "platform/glib/spawn_detached.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vorlix::platform::glib {
namespace {

std::string system_error(int err) { return std::strerror(err); }

// Between fork() and exec() in a threaded process only async-signal-safe
// calls are allowed: everything below is a plain system call.
[[noreturn]] void report_and_exit(int fd, int err) {
  (void)!write(fd, &err, sizeof err);
  _exit(127);
}

void close_from(int first, long max_fd) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U) == 0) return;
#endif
  for (long fd = first; fd < max_fd; ++fd) close(static_cast<int>(fd));
}

[[noreturn]] void exec_handler(int report_fd, char* const argv[], long max_fd) {
  // Keep the report channel above the standard streams whatever fd it had.
  const int report = fcntl(report_fd, F_DUPFD_CLOEXEC, 10);
  if (report < 0) _exit(127);

  const int null_fd = open("/dev/null", O_RDWR);
  if (null_fd < 0) report_and_exit(report, errno);
  for (int std_fd = 0; std_fd < 3; ++std_fd)
    if (dup2(null_fd, std_fd) < 0) report_and_exit(report, errno);

  // fd 3 reports an exec failure and closes itself on success.
  if (dup2(report, 3) < 0 || fcntl(3, F_SETFD, FD_CLOEXEC) < 0) report_and_exit(report, errno);
  close_from(4, max_fd);

  // Handlers are reset by exec, but ignored signals and the mask would be
  // inherited by the handler and everything it starts.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);

  execv(argv[0], argv);
  report_and_exit(3, errno);
}

}  // namespace

Result<void> spawn_detached(const std::string& program, const std::string& argument) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()),
                          nullptr};
  const long open_max = sysconf(_SC_OPEN_MAX);
  const long max_fd = open_max > 0 ? open_max : 65536;

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return fail(system_error(errno));

  const pid_t intermediate = fork();
  if (intermediate < 0) {
    const int err = errno;
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return fail(system_error(err));
  }
  if (intermediate == 0) {
    close(pipe_fds[0]);
    // A new session: the handler survives this process and its terminal.
    if (setsid() < 0) report_and_exit(pipe_fds[1], errno);
    const pid_t handler = fork();
    if (handler < 0) report_and_exit(pipe_fds[1], errno);
    if (handler > 0) _exit(0);
    exec_handler(pipe_fds[1], argv.data(), max_fd);
  }

  close(pipe_fds[1]);
  // Only the intermediate is reaped; it exits right after forking, and the
  // handler, orphaned, is adopted by init and never waited for.
  int status = 0;
  while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }

  // End of file means the handler was executed; otherwise it sends errno.
  int err = 0;
  ssize_t got = 0;
  do {
    got = read(pipe_fds[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  close(pipe_fds[0]);
  if (got == static_cast<ssize_t>(sizeof err)) return fail(system_error(err));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("could not start " + program);
  return {};
}

}  // namespace vorlix::platform::glib
