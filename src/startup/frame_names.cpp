// The web-process extension is C and cannot include the bridge's headers, so
// it spells the page names it shares with the bridge itself. They are checked
// equal here, the one place that sees both, so that renaming one side breaks
// the build instead of every message-transport reply.
#include "bridge/page_call.hpp"
#include "bridge/reply_script.hpp"
#include "platform/glib/frame_message.h"

namespace vorlix::startup {

static_assert(bridge::kDocumentTokenHolder == VORLIX_FRAME_POST_GLOBAL);
static_assert(bridge::kDocumentTokenProperty == VORLIX_FRAME_DOCUMENT_PROPERTY);
static_assert(bridge::kDocumentReplyFunction == VORLIX_FRAME_REPLY_PROPERTY);
static_assert(bridge::kBridgeObject == VORLIX_FRAME_BRIDGE_GLOBAL);
static_assert(static_cast<int>(bridge::ValueMode::as_is) == VORLIX_FRAME_VALUE_AS_IS);
static_assert(static_cast<int>(bridge::ValueMode::json_text) == VORLIX_FRAME_VALUE_JSON_TEXT);
static_assert(static_cast<int>(bridge::ValueMode::hex_bytes) == VORLIX_FRAME_VALUE_HEX_BYTES);

}  // namespace vorlix::startup
