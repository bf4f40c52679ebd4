/*
 * Wraps the download-name script in a WebKit user script and registers it with a content manager.
 */
#include "platform/toolkit/download_link_names.hpp"

#include "platform/glib/download_names_script.hpp"

namespace vorlix::platform::toolkit {

void keep_download_names_usable(WebKitUserContentManager* content) {
  // The null allow and block lists leave no URL out.
  WebKitUserScript* script = webkit_user_script_new_for_world(
      glib::kDownloadNamesScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, glib::kDownloadNamesWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The manager keeps its own reference, so this drops only ours.
  webkit_user_script_unref(script);
}

}  // namespace vorlix::platform::toolkit
