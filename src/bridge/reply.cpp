/*
 * Builds replies from plain text by quoting it as JSON before it becomes the body.
 */
#include "bridge/reply.hpp"

#include "base/json_writer.hpp"

namespace vorlix::bridge {

Reply Reply::ok_string(std::string_view text) { return ok_json(json::quote(text)); }

Reply Reply::error_message(std::string_view message) { return error_json(json::quote(message)); }

}  // namespace vorlix::bridge
