#include "platform/toolkit/permission_prompt.hpp"

#include <string>

#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/notification_answers.hpp"
#include "platform/toolkit/page_notifications.hpp"

namespace vorlix::platform::toolkit {
namespace {

std::string what_is_asked(WebKitUserMediaPermissionRequest* request) {
  const bool audio = webkit_user_media_permission_is_for_audio_device(request);
  const bool video = webkit_user_media_permission_is_for_video_device(request);
  if (audio && video) return "your camera and microphone";
  if (video) return "your camera";
  return "your microphone";
}

// The asking document's origin as the engine names origins, for answers
// kept per origin; null when it has no host of its own (file:, data:), whose
// documents must not share one answer.
WebKitSecurityOrigin* security_origin_of(const std::string& url) {
  if (url.empty()) return nullptr;
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(url.c_str());
  if (origin && !webkit_security_origin_get_host(origin)) {
    webkit_security_origin_unref(origin);
    return nullptr;
  }
  return origin;
}

constexpr const char* kRequestKey = "vorlix-permission-request";
constexpr const char* kOriginKey = "vorlix-permission-origin";
constexpr const char* kContextKey = "vorlix-permission-context";

void on_response(GtkDialog* dialog, gint response, gpointer) {
  auto* context = static_cast<WebKitWebContext*>(g_object_get_data(G_OBJECT(dialog), kContextKey));
  auto* request =
      static_cast<WebKitPermissionRequest*>(g_object_get_data(G_OBJECT(dialog), kRequestKey));
  const bool allowed = response == GTK_RESPONSE_YES;
  // Closing the window with its close button or Escape is no answer to keep.
  const bool answered = response == GTK_RESPONSE_YES || response == GTK_RESPONSE_NO;
  auto* origin =
      static_cast<WebKitSecurityOrigin*>(g_object_get_data(G_OBJECT(dialog), kOriginKey));
  if (origin && answered) remember_notification_answer(context, origin, allowed);
  if (allowed)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  destroy_dialog(GTK_WINDOW(dialog));
}

std::string question_for(const std::string& committed_url, WebKitPermissionRequest* request) {
  const std::string asker = glib::origin_label(committed_url);
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
    return "Allow " + asker + " to use " +
           what_is_asked(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) + "?";
  return "Allow " + asker + " to show notifications?";
}

}  // namespace

gboolean ask_permission(WebKitWebView* view, WebKitPermissionRequest* request,
                        const std::string& committed_url, WebKitWebContext* context) {
  const bool notifications = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request);
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && !notifications) return FALSE;
  WebKitSecurityOrigin* origin = notifications ? security_origin_of(committed_url) : nullptr;
  if (origin) {
    // An origin asks once per run: the answer it got stands.
    const glib::GCharPtr text(webkit_security_origin_to_string(origin));
    if (auto answer = glib::remembered_notification_answer(text ? text.get() : "")) {
      webkit_security_origin_unref(origin);
      if (*answer)
        webkit_permission_request_allow(request);
      else
        webkit_permission_request_deny(request);
      return TRUE;
    }
  }
  GtkWidget* dialog = gtk_message_dialog_new(
      window_of(GTK_WIDGET(view)),
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question_for(committed_url, request).c_str());
  // A title the desktop's window list shows while the question waits.
  if (notifications) gtk_window_set_title(GTK_WINDOW(dialog), "Notifications");
  if (origin)
    g_object_set_data_full(G_OBJECT(dialog), kOriginKey, origin,
                           reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Deny", GTK_RESPONSE_NO, "_Allow", GTK_RESPONSE_YES,
                         nullptr);
  // Closing the dialog any other way than "Allow" denies.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO);
  // The dialog holds the request; a request dropped unanswered (the dialog
  // destroyed with its window) is denied by the engine.
  g_object_set_data_full(G_OBJECT(dialog), kRequestKey, g_object_ref(request), g_object_unref);
  // The views' context lives as long as the program.
  g_object_set_data(G_OBJECT(dialog), kContextKey, context);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  show_dialog(GTK_WINDOW(dialog));
  return TRUE;
}

}  // namespace vorlix::platform::toolkit
