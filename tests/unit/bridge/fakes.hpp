#pragma once
// Test doubles for what the shell lends the bridge.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/json.hpp"
#include "base/json_writer.hpp"
#include "bridge/command_request.hpp"
#include "bridge/main_thread.hpp"

namespace vorlix::bridge::testing_support {

// The constructing thread is "main"; posted tasks wait until run_posted().
class FakeMainThread : public MainThread {
 public:
  bool is_current() const override { return std::this_thread::get_id() == main_; }
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  std::size_t run_posted() {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      tasks.swap(tasks_);
    }
    for (auto& t : tasks) t();
    return tasks.size();
  }

 private:
  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

inline json::Document doc(std::string_view text) { return std::move(*json::Document::parse(text)); }

inline CommandRequest json_request(std::string key, std::string_view payload) {
  CommandRequest r;
  r.key = std::move(key);
  r.command = r.key;
  r.payload = doc(payload);
  return r;
}

}  // namespace vorlix::bridge::testing_support
