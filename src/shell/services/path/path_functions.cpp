/*
 * Works on slash-separated paths purely as text: the disk isn't read, so links aren't followed and
 * a path need not exist. normalize_path, join_paths and resolve_paths all end in fold_parts, which
 * returns its result without a leading separator for the caller to put back. The dirname, basename
 * and extension functions trim trailing separators instead and leave dot parts unfolded.
 */
#include "shell/services/path/path_functions.hpp"

#include <vector>

namespace vorlix::shell {
namespace {

// Empty parts are skipped, so "/a//b/" gives "a" and "b". The views point into `path`, which must
// outlive them.
std::vector<std::string_view> split_parts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(kPathSeparator, start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Folds "." and ".." parts. In an absolute path ".." at the root is dropped;
// in a relative one it is kept when nothing is left to fold it into.
std::string fold_parts(std::string_view path, bool absolute) {
  std::vector<std::string_view> out;
  for (std::string_view part : split_parts(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." that was kept can't be folded away by the next one. "a/../../b" drops "a", keeps
      // the second ".." and ends as "../b".
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
      } else if (!absolute) {
        out.push_back(part);
      }
      continue;
    }
    out.push_back(part);
  }
  std::string joined;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) joined += kPathSeparator;
    joined += out[i];
  }
  return joined;
}

// Stops at one character so that "/" and "//" both come out as "/" and not as "".
std::string_view strip_trailing_separators(std::string_view path) {
  while (path.size() > 1 && path.back() == kPathSeparator) path.remove_suffix(1);
  return path;
}

// The last part of `path` (no separators), or "" for the root or "".
std::string_view last_part(std::string_view path) {
  path = strip_trailing_separators(path);
  if (path == "/") return {};
  std::size_t slash = path.rfind(kPathSeparator);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_absolute_path(std::string_view path) {
  return !path.empty() && path.front() == kPathSeparator;
}

std::string normalize_path(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute_path(path);
  const bool trailing = path.back() == kPathSeparator;
  std::string folded = fold_parts(path, absolute);
  if (folded.empty() && !absolute) folded = ".";
  // A trailing separator survives, so "a//b/" gives "a/b/". The empty check keeps "/a/../" from
  // becoming "//".
  if (!folded.empty() && trailing) folded += kPathSeparator;
  return absolute ? std::string(1, kPathSeparator) + folded : folded;
}

// An absolute part doesn't restart the path as it does in resolve_paths: "a" and "/b" give "a/b".
std::string join_paths(std::span<const std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += kPathSeparator;
    joined += part;
  }
  return joined.empty() ? std::string(".") : normalize_path(joined);
}

std::string resolve_paths(std::span<const std::string> parts, std::string_view cwd) {
  std::string resolved;
  bool absolute = false;
  // Walks from the last part back and stops at the first absolute one: for "/x", "/a", "b" it
  // builds "b", then "/a/b", and never looks at "/x".
  for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + kPathSeparator + resolved;
    absolute = is_absolute_path(*it);
  }
  if (!absolute) {
    resolved = resolved.empty() ? std::string(cwd) : std::string(cwd) + kPathSeparator + resolved;
  }
  // Folding drops a trailing separator, and the result starts with "/" whatever cwd holds.
  return std::string(1, kPathSeparator) + fold_parts(resolved, true);
}

std::string dirname_of(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = is_absolute_path(path);
  std::string_view trimmed = strip_trailing_separators(path);
  // The search runs on the trimmed path, so "/a/b/" gives "/a". For "/a" the head is empty, and
  // the root is returned.
  std::size_t slash = trimmed.rfind(kPathSeparator);
  if (slash == std::string_view::npos) return ".";
  std::string_view head = trimmed.substr(0, slash);
  while (!head.empty() && head.back() == kPathSeparator) head.remove_suffix(1);
  if (head.empty()) return absolute ? "/" : ".";
  return std::string(head);
}

std::string basename_of(std::string_view path, std::optional<std::string_view> suffix) {
  std::string_view base = last_part(path);
  // A suffix as long as the whole name is left on, so ".txt" without ".txt" stays ".txt" and not
  // "".
  if (suffix && !suffix->empty() && suffix->size() < base.size() && base.ends_with(*suffix)) {
    base.remove_suffix(suffix->size());
  }
  return std::string(base);
}

std::string extname_of(std::string_view path) {
  std::string_view base = last_part(path);
  std::size_t dot = base.rfind('.');
  // A dot in first place marks a hidden file: ".bashrc" has no extension, while "a.tar.gz" gives
  // ".gz" and "a." gives ".".
  if (dot == std::string_view::npos || dot == 0) return {};
  // ".." is a parent reference, not a name with an extension.
  if (base == "..") return {};
  return std::string(base.substr(dot));
}

}  // namespace vorlix::shell
