/*
 * Gives the whole test program a session bus of its own and a data directory with one desktop
 * entry. A global test environment sets both up before the first test and points the process
 * environment at them; tests read the results through desktop_env().
 */
#include "desktop_env.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "recorder.hpp"

extern char** environ;

namespace vorlix::platform::glib::testing {
namespace {

namespace fs = std::filesystem;

DesktopEnv env_values;

class PrivateDesktop : public ::testing::Environment {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlix-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;

    fs::create_directories(dir_ / "data/applications");
    std::ofstream(dir_ / "data/applications/vorlix-test-recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\nTerminal=false\n"
        << "Exec=" << self_exe() << " %u\n";
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    env_values.app_id = "vorlix-test-recorder.desktop";

    const fs::path conf = dir_ / "bus.conf";
    // The policy lets any client own any name, which a test needs to pose as the file manager.
    std::ofstream(conf) << "<busconfig><type>session</type><listen>unix:dir=" << dir_.string()
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                        << "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                        << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the pipe, which is where --print-address=1 writes the
    // address.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string conf_arg = "--config-file=" + conf.string();
    // --nofork keeps the daemon under the pid that posix_spawn returns, so TearDown can signal and
    // reap it.
    char* argv[] = {const_cast<char*>("/usr/bin/dbus-daemon"), const_cast<char*>(conf_arg.c_str()),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"), nullptr};
    const int rc = posix_spawn(&daemon_, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end open, the read loop below would never see end of file if the
    // daemon exited without printing a line.
    close(out[1]);
    if (rc != 0) {
      // Zero keeps TearDown from signalling a process that was never started; bus_address stays
      // empty.
      daemon_ = 0;
      close(out[0]);
      return;
    }
    std::string address;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address.push_back(c);
    close(out[0]);
    env_values.bus_address = address;
    // Anything in this process that asks for the session bus gets ours.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }

  void TearDown() override {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      // Waits for the daemon to end before its socket directory is removed.
      waitpid(daemon_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

 private:
  fs::path dir_;
  pid_t daemon_ = 0;
};

// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest takes ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateDesktop);

}  // namespace

const DesktopEnv& desktop_env() { return env_values; }

}  // namespace vorlix::platform::glib::testing
