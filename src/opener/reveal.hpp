#pragma once
// Showing files selected in the desktop's file manager, and what is shown
// instead when no file manager answers.
#include <string>
#include <vector>

#include "base/error.hpp"
#include "platform/platform.hpp"

namespace vorlix::opener {

// Every path made absolute, with "." and ".." removed and symbolic links
// resolved, in order. The first path that cannot be resolved ends it with
// "<path>: <system error text>".
Result<std::vector<std::string>> canonicalize_all(const std::vector<std::string>& paths);

// What is shown when no file manager answers: the folder that holds each of
// `paths` (canonical), opened once with `launcher`'s default handler. The
// error names every item that could not be shown, so that none is left out
// silently; the other folders are still opened.
Result<void> open_parent_folders(platform::Launcher& launcher,
                                 const std::vector<std::string>& paths);

}  // namespace vorlix::opener
