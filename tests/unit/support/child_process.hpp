#pragma once
// Runs code that ends its process (the start-up paths) in a forked child and
// reports how the child ended and what it wrote on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vorlix::test {

struct ChildOutcome {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string err;
};

// Runs `body` in a child process with its stderr captured; a body that
// returns ends the child with status 77.
inline ChildOutcome in_child(const std::function<void()>& body) {
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    body();
    _exit(77);
  }
  close(pipe_fds[1]);
  ChildOutcome out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0) out.err.append(buf, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  out.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return out;
}

}  // namespace vorlix::test
