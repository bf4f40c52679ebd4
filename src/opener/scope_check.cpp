/*
 * Decides whether a URL or a path may be opened by matching it against glob entries. Deny entries
 * are tested before allow entries, and an empty allow list refuses everything. A URL needs one
 * allow entry that fits both text and application, while for a path the two conditions are
 * gathered separately. The refusal text is the same whichever rule caused it.
 */
#include "opener/scope_check.hpp"

#include <fnmatch.h>

#include <string_view>

#include "base/glob.hpp"

namespace vorlix::opener {
namespace {

std::string refusal(std::string_view what, const std::string& subject,
                    const std::optional<std::string>& with) {
  std::string text = "Not allowed to open ";
  text.append(what).append(" ").append(subject);
  if (with) text.append(" with ").append(*with);
  return text;
}

bool url_entry_matches(const ScopeEntry& e, const std::string& url,
                       const std::optional<std::string>& with) {
  return e.form == ScopeEntry::Form::url && glob_match(e.pattern, url) && e.app.holds(with);
}

bool path_pattern_matches(const std::string& pattern, const std::string& path,
                          bool require_literal_leading_dot) {
  if (!require_literal_leading_dot) return glob_match(pattern, path);
  // fnmatch can only honour a leading dot per file name when it also reads
  // "/" as a separator, so with this setting wildcards stop at "/" too.
  if (pattern.find('\0') != std::string::npos || path.find('\0') != std::string::npos) return false;
  return fnmatch(pattern.c_str(), path.c_str(), FNM_NOESCAPE | FNM_PATHNAME | FNM_PERIOD) == 0;
}

// A ".." component would let a path that matches an allowed prefix name a
// file outside it; glob patterns cannot see through one, so refuse them.
bool has_parent_component(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further slash, npos is clamped to the length, so the last component is checked too
    // and the loop then ends. "/a/.." yields "", "a" and "..", which refuses; "a..b" passes
    // because whole components are compared.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string url_refusal(const std::string& url, const std::optional<std::string>& with) {
  return refusal("url", url, with);
}

std::string path_refusal(const std::string& path, const std::optional<std::string>& with) {
  return refusal("path", path, with);
}

Result<void> check_url(std::span<const ScopeEntry> allow, std::span<const ScopeEntry> deny,
                       const std::string& url, const std::optional<std::string>& with) {
  // A deny entry refuses only when its application condition holds as well; one of kind enabled
  // refuses for any `with`.
  for (const ScopeEntry& e : deny)
    if (url_entry_matches(e, url, with)) return fail(url_refusal(url, with));
  for (const ScopeEntry& e : allow)
    if (url_entry_matches(e, url, with)) return {};
  return fail(url_refusal(url, with));
}

Result<void> check_path(std::span<const ScopeEntry> allow, std::span<const ScopeEntry> deny,
                        const std::string& path, const std::optional<std::string>& with,
                        bool require_literal_leading_dot) {
  const auto refuse = [&] { return fail(path_refusal(path, with)); };
  if (has_parent_component(path)) return refuse();
  // The application condition of a deny path entry is not consulted: a matching pattern refuses
  // whatever `with` is.
  for (const ScopeEntry& e : deny)
    if (e.form == ScopeEntry::Form::path &&
        path_pattern_matches(e.pattern, path, require_literal_leading_dot))
      return refuse();
  bool allowed = false;
  bool app_admitted = false;
  for (const ScopeEntry& e : allow) {
    if (e.form != ScopeEntry::Form::path) continue;
    allowed = allowed || path_pattern_matches(e.pattern, path, require_literal_leading_dot);
    app_admitted = app_admitted || e.app.holds(with);
  }
  if (!allowed || !app_admitted) return refuse();
  return {};
}

}  // namespace vorlix::opener
