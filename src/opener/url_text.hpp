#pragma once
// Which URL texts may be handed to a handler at all.
#include <string_view>

namespace vorlix::opener {

inline constexpr std::string_view kUnsafeUrlRefusal =
    "Not allowed to open url: it holds a control character, a space or a backslash";

// False for a text holding a C0 control, DEL, a space or a backslash. Handlers
// and xdg-open do not read such a text as the one URL the scope saw: a line
// break starts what they take for a second target, and a backslash or space
// is read differently by URL parsers and by file-name fallbacks.
bool is_plain_url_text(std::string_view url);

}  // namespace vorlix::opener
