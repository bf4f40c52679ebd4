#pragma once
// The user's answers to pages asking to show notifications, kept per origin
// until the program ends (never on disk), and the origin as the question
// names it. The engine calls that hand the answers over live in each
// backend; the answers themselves are the same in both. Main thread only.
#include <map>
#include <optional>
#include <string>

namespace vorlix::platform::glib {

// The answer given earlier to `origin` (the engine's origin text), if any.
std::optional<bool> remembered_notification_answer(const std::string& origin);
// Keeps the answer for `origin`; a later answer replaces it.
void keep_notification_answer(const std::string& origin, bool allowed);
// Every answer kept: origin text -> allowed.
const std::map<std::string, bool>& notification_answers();

// "scheme://host[:port]" of `url`, as a permission question names the
// asking page; `url` itself when it does not parse, "This page" when it is
// empty or names no host.
std::string origin_label(const std::string& url);

}  // namespace vorlix::platform::glib
