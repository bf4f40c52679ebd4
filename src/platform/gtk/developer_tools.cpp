#include "platform/gtk/developer_tools.hpp"

namespace vorlix::platform::gtk {
namespace {

// Written once at start-up, before any other thread exists; read-only after.
bool g_developer_tools = false;

gboolean on_inspector_key(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer view_ref) {
  auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(static_cast<GWeakRef*>(view_ref)));
  if (!view) return FALSE;
  webkit_web_inspector_show(webkit_web_view_get_inspector(view));
  g_object_unref(view);
  return TRUE;
}

}  // namespace

void enable_developer_tools() { g_developer_tools = true; }
bool developer_tools_enabled() { return g_developer_tools; }

void add_developer_tools(WebKitWebView* view, WebKitSettings* settings, GtkWidget* toplevel) {
  if (!g_developer_tools) return;
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  // The engine writes these from the content process to its standard error
  // (the setting's name says stdout; the messages do not go there).
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  if (!toplevel || !GTK_IS_WINDOW(toplevel)) return;
  // The window's key handler gives the page each key first and then the
  // window's accelerators, this one among them.
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, view);
  GClosure* closure =
      g_cclosure_new(G_CALLBACK(on_inspector_key), ref, [](gpointer data, GClosure*) {
        auto* r = static_cast<GWeakRef*>(data);
        g_weak_ref_clear(r);
        delete r;
      });
  GtkAccelGroup* keys = gtk_accel_group_new();
  gtk_accel_group_connect(keys, GDK_KEY_i,
                          static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK),
                          GTK_ACCEL_VISIBLE, closure);
  gtk_window_add_accel_group(GTK_WINDOW(toplevel), keys);
  g_object_unref(keys);  // the window holds it
}

}  // namespace vorlix::platform::gtk
