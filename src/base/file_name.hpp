#pragma once
// The name a file offered by a web page is saved under. The name comes from
// the server (Content-Disposition) or the page (the download attribute), so
// it is untrusted: it must name one file in the folder the user picks, never
// a path, a hidden file or something that renders differently from its bytes.
#include <string>
#include <string_view>

namespace vorlix {

// What an empty or all-stripped name becomes.
inline constexpr std::string_view kFallbackFileName = "download";
// Linux's NAME_MAX: longer names cannot be created.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// `suggested` (UTF-8, possibly malformed) as a safe file name:
// - "/" and "\" become "_", so no folder part survives;
// - C0 and C1 control characters, DEL and the bidirectional embedding,
//   override and isolate marks are removed (a newline never reaches the
//   dialog; "txt.exe" cannot be shown reversed);
// - bytes that are not UTF-8 become "_";
// - leading and trailing dots and white space go ("..", hidden dot-files,
//   names the desktop shows as blank);
// - the result is at most kMaxFileNameBytes, cut on a character boundary and
//   keeping a short extension;
// - nothing left gives kFallbackFileName.
std::string safe_file_name(std::string_view suggested);

}  // namespace vorlix
