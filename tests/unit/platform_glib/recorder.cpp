#include "recorder.hpp"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vorlix::platform::glib::testing {
namespace {

std::string link_target(const std::string& path) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

nlohmann::json record_self() {
  nlohmann::json r;
  std::string all;
  {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    all.assign(std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>());
  }
  nlohmann::json argv = nlohmann::json::array();
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    argv.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  r["argv"] = argv;

  nlohmann::json fds = nlohmann::json::object();
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const int fd = std::atoi(e->d_name);
      if (fd == own) continue;
      fds[e->d_name] = link_target("/proc/self/fd/" + std::string(e->d_name));
    }
    closedir(dir);
  }
  r["fds"] = fds;
  r["pid"] = getpid();
  r["sid"] = getsid(0);
  r["ppid"] = getppid();
  return r;
}

// Runs before main() when this binary is started as the recorder.
const int recorded = [] {
  const char* out = std::getenv(kRecorderOut);
  if (!out) return 0;
  const std::string tmp = std::string(out) + ".tmp";
  // Listed before the output file is opened, so only inherited descriptors show.
  const std::string text = record_self().dump();
  {
    std::ofstream f(tmp);
    f << text;
  }
  std::rename(tmp.c_str(), out);
  if (const char* hold = std::getenv(kRecorderHold)) {
    for (int i = 0; i < 2000 && !std::filesystem::exists(hold); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const char* status = std::getenv(kRecorderExit);
  _exit(status ? std::atoi(status) : 0);
}();

}  // namespace

std::string self_exe() { return link_target("/proc/self/exe"); }

std::optional<nlohmann::json> wait_for_record(const std::string& path) {
  for (int i = 0; i < 2000; ++i) {
    if (std::filesystem::exists(path)) {
      std::ifstream f(path);
      std::stringstream s;
      s << f.rdbuf();
      return nlohmann::json::parse(s.str(), nullptr, false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

}  // namespace vorlix::platform::glib::testing
