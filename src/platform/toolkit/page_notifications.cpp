#include "platform/toolkit/page_notifications.hpp"

#include <cstdint>
#include <memory>

#include "platform/glib/desktop_notification.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/notification_answers.hpp"

namespace vorlix::platform::toolkit {
namespace {

constexpr const char* kNoticeKey = "vorlix-desktop-notice";

void give_engine_the_answers(WebKitWebContext* context) {
  GList* allowed = nullptr;
  GList* denied = nullptr;
  for (const auto& [origin, yes] : glib::notification_answers()) {
    WebKitSecurityOrigin* o = webkit_security_origin_new_for_uri(origin.c_str());
    if (!o) continue;
    if (yes)
      allowed = g_list_prepend(allowed, o);
    else
      denied = g_list_prepend(denied, o);
  }
  webkit_web_context_initialize_notification_permissions(context, allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void on_initialize_permissions(WebKitWebContext* context, gpointer) {
  give_engine_the_answers(context);
}

// The window the view is in, brought to the front as a click on a notice of
// its page should.
void present_window_of(GWeakRef* view_ref) {
  auto* view = static_cast<GtkWidget*>(g_weak_ref_get(view_ref));
  if (!view) return;
  if (GtkWindow* window = window_of(view)) gtk_window_present(window);
  g_object_unref(view);
}

void on_notification_closed(WebKitNotification* notification, gpointer) {
  // The page closed it, or a navigation dropped it (or the service closed it
  // and this is the engine hearing of it): take it off the desktop.
  auto id = static_cast<glib::NoticeId>(
      reinterpret_cast<std::uintptr_t>(g_object_get_data(G_OBJECT(notification), kNoticeKey)));
  if (id != 0) glib::withdraw_desktop_notice(id);
}

}  // namespace

gboolean show_page_notification(WebKitWebView* view, WebKitNotification* notification,
                                const char* icon_name) {
  glib::DesktopNotice notice;
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  notice.title = title ? title : "";
  notice.body = body ? body : "";
  if (icon_name) {
    notice.icon_name = icon_name;
    notice.desktop_entry = icon_name;  // the package names its desktop file for the icon
  }

  // A shared weak reference to the view, freed with the last event holder.
  std::shared_ptr<GWeakRef> view_ref(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(view_ref.get(), view);
  auto held = glib::GObjectPtr<WebKitNotification>::ref(notification);
  glib::DesktopNoticeEvents events;
  events.on_clicked = [view_ref, held] {
    present_window_of(view_ref.get());
    webkit_notification_clicked(held.get());
  };
  events.on_closed = [held] {
    g_object_set_data(G_OBJECT(held.get()), kNoticeKey, nullptr);
    webkit_notification_close(held.get());
  };
  const glib::NoticeId id = glib::show_desktop_notice(std::move(notice), std::move(events));
  g_object_set_data(G_OBJECT(notification), kNoticeKey,
                    reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(id)));
  g_signal_connect(notification, "closed", G_CALLBACK(on_notification_closed), nullptr);
  return TRUE;
}

void remember_notification_answer(WebKitWebContext* context, WebKitSecurityOrigin* origin,
                                  bool allowed) {
  const glib::GCharPtr text(webkit_security_origin_to_string(origin));
  if (!text) return;
  glib::keep_notification_answer(text.get(), allowed);
  if (!context) return;
  // Content processes started from now on learn the answers at their start.
  // Main thread only, as every context call; one context a program.
  static bool connected = false;
  if (!connected) {
    connected = true;
    g_signal_connect(context, "initialize-notification-permissions",
                     G_CALLBACK(on_initialize_permissions), nullptr);
  }
  give_engine_the_answers(context);
}

}  // namespace vorlix::platform::toolkit
