#pragma once
// Revealing files through the desktop's file manager: the Linux counterpart
// of selecting them in the Finder is org.freedesktop.FileManager1.ShowItems
// on the session bus.
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace vorlix::platform::glib {

// How long a file manager may take to answer before the items count as not
// shown. Slow starts of a real file manager fit well inside it.
inline constexpr int kShowItemsTimeoutMs = 10'000;

// Every call is asynchronous on the default main context, which the GTK
// platform's loop runs: show_items only queues the call, from any thread.
class FileManagerRevealer final : public Revealer {
 public:
  // `bus_address` empty: the session bus. `timeout_ms` bounds the whole
  // call, connecting to the bus included.
  explicit FileManagerRevealer(std::string bus_address = "", int timeout_ms = kShowItemsTimeoutMs);
  ~FileManagerRevealer() override;
  FileManagerRevealer(const FileManagerRevealer&) = delete;
  FileManagerRevealer& operator=(const FileManagerRevealer&) = delete;

  void show_items(std::vector<std::string> paths, Done done) override;

  struct Calls;  // the calls still pending, shared with their callbacks

 private:
  std::string bus_address_;
  int timeout_ms_;
  std::shared_ptr<Calls> calls_;
};

std::shared_ptr<Revealer> make_revealer();

}  // namespace vorlix::platform::glib
