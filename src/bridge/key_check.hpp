#pragma once
// The invocation-key check that comes before any other work on a request.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace vorlix::bridge {

// Compares in time that depends only on the expected key's length, so a page
// cannot learn the key a character at a time.
bool keys_match(std::string_view presented, std::string_view expected);

// At most this many bytes of a presented key are shown; the rest is counted.
inline constexpr std::size_t kShownKeyBytes = 64;
// No bad-key line is longer than this, whatever the page sent.
inline constexpr std::size_t kMaxBadKeyLine = 400;

// The one standard-error line for a refused key. Shows the received key (outside
// input, so control and non-ASCII bytes are escaped, and cut at kShownKeyBytes)
// and never the real one: a presented value that holds the expected key
// anywhere (a header the engine merged with a page's own, "attacker, KEY") is
// not shown at all, since its text would hand the key to whoever reads the log.
std::string bad_key_line(std::string_view presented, std::string_view expected);

// Keeps a page that sends wrong keys in a loop from filling standard error: a
// burst of kBurst lines, then one more per second; the lines held back are
// counted and reported with the next line let through. The counter is shared
// state of one bridge, reached from the main thread only today; it is guarded
// so that it stays correct if a transport ever checks keys elsewhere.
class BadKeyLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kBurst = 32;

  // The text to write for one refused key at `now`: empty while lines are
  // held back, else the line, preceded by a line counting the held-back ones.
  std::string admit(std::string_view presented, std::string_view expected, Clock::time_point now);

 private:
  std::mutex mutex_;
  double tokens_ = kBurst;
  Clock::time_point last_{};
  bool started_ = false;
  unsigned long long withheld_ = 0;
};

// keys_match, writing the bad-key line (through `log`) to standard error when
// they differ.
bool check_key(std::string_view presented, std::string_view expected, BadKeyLog& log);

}  // namespace vorlix::bridge
