#include "platform/gtk/permission_prompt.hpp"

#include <gtk/gtk.h>

#include <string>

#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/notification_answers.hpp"
#include "platform/gtk/gtk_web_view.hpp"
#include "platform/gtk/web_notifications.hpp"

namespace vorlix::platform::gtk {
namespace {

std::string what_is_asked(WebKitUserMediaPermissionRequest* request) {
  const bool audio = webkit_user_media_permission_is_for_audio_device(request);
  const bool video = webkit_user_media_permission_is_for_video_device(request);
  if (audio && video) return "your camera and microphone";
  if (video) return "your camera";
  return "your microphone";
}

// The origin of the document that asked. The engine's request names no
// origin; frames of another origin may ask only when the top document
// delegates the permission, so the asker is the top document, the one last
// committed. The view's current URI is not: during a load it already names
// the page being loaded (a redirect target, say) while the old one still runs
// and can ask.
std::string origin_of(WebKitWebView* view) {
  const GtkWebView* owner = GtkWebView::from_widget(view);
  if (!owner || owner->committed_url().empty()) return "This page";
  const char* uri = owner->committed_url().c_str();
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return uri;
  std::string text = g_uri_get_scheme(parsed);
  if (const char* host = g_uri_get_host(parsed)) text += std::string("://") + host;
  if (g_uri_get_port(parsed) > 0) text += ":" + std::to_string(g_uri_get_port(parsed));
  g_uri_unref(parsed);
  return text;
}

// The asking document's origin as the engine names origins, for answers
// kept per origin; null when it has no host of its own (file:, data:), whose
// documents must not share one answer.
WebKitSecurityOrigin* security_origin_of(WebKitWebView* view) {
  const GtkWebView* owner = GtkWebView::from_widget(view);
  if (!owner || owner->committed_url().empty()) return nullptr;
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(owner->committed_url().c_str());
  if (origin && !webkit_security_origin_get_host(origin)) {
    webkit_security_origin_unref(origin);
    return nullptr;
  }
  return origin;
}

constexpr const char* kRequestKey = "vorlix-permission-request";
constexpr const char* kOriginKey = "vorlix-permission-origin";

void on_response(GtkDialog* dialog, gint response, gpointer) {
  auto* request =
      static_cast<WebKitPermissionRequest*>(g_object_get_data(G_OBJECT(dialog), kRequestKey));
  const bool allowed = response == GTK_RESPONSE_YES;
  // Closing the window with its close button or Escape is no answer to keep.
  const bool answered = response == GTK_RESPONSE_YES || response == GTK_RESPONSE_NO;
  auto* origin =
      static_cast<WebKitSecurityOrigin*>(g_object_get_data(G_OBJECT(dialog), kOriginKey));
  if (origin && answered) remember_notification_answer(origin, allowed);
  if (allowed)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

std::string question_for(WebKitWebView* view, WebKitPermissionRequest* request) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
    return "Allow " + origin_of(view) + " to use " +
           what_is_asked(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) + "?";
  return "Allow " + origin_of(view) + " to show notifications?";
}

}  // namespace

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  const bool notifications = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request);
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && !notifications) return FALSE;
  WebKitSecurityOrigin* origin = notifications ? security_origin_of(view) : nullptr;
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
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog = gtk_message_dialog_new(
      gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question_for(view, request).c_str());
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
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  gtk_widget_show(dialog);
  return TRUE;
}

}  // namespace vorlix::platform::gtk
