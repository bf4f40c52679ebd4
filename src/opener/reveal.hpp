#pragma once
// Showing files selected in the desktop's file manager.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "opener/launcher.hpp"

namespace vorlix::opener {

// Every path made absolute, with "." and ".." removed and symbolic links
// resolved, in order. The first path that cannot be resolved ends it with
// "<path>: <system error text>".
Result<std::vector<std::string>> canonicalize_all(const std::vector<std::string>& paths);

// "file://" URI of an absolute path; bytes that are not valid UTF-8 are
// percent-encoded as they are, so the URI still names the same file.
Result<std::string> file_uri(const std::string& absolute_path);

class FileRevealer {
 public:
  virtual ~FileRevealer() = default;
  // `paths` are canonical and non-empty.
  virtual Result<void> show_items(const std::vector<std::string>& paths) = 0;
};

// Asks org.freedesktop.FileManager1 on the session bus (or on `bus_address`
// when given) to show the items; falls back to opening the first item's
// folder with `fallback`'s default handler.
class DesktopRevealer final : public FileRevealer {
 public:
  explicit DesktopRevealer(Launcher& fallback, std::string bus_address = "");
  Result<void> show_items(const std::vector<std::string>& paths) override;

 private:
  Launcher& fallback_;
  std::string bus_address_;
};

}  // namespace vorlix::opener
