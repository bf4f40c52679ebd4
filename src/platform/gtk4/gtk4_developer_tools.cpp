#include "platform/gtk4/gtk4_developer_tools.hpp"

namespace vorlix::platform::gtk4 {
namespace {

// Written once at start-up, before any other thread exists; read-only after.
bool g_developer_tools = false;

gboolean show_inspector(GtkWidget* widget, GVariant*, gpointer) {
  webkit_web_inspector_show(webkit_web_view_get_inspector(WEBKIT_WEB_VIEW(widget)));
  return TRUE;
}

}  // namespace

void enable_developer_tools() { g_developer_tools = true; }
bool developer_tools_enabled() { return g_developer_tools; }

void add_developer_tools(WebKitWebView* view, WebKitSettings* settings) {
  if (!g_developer_tools) return;
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  // The engine writes these from the content process to its standard error.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  // On the view, in the bubble phase: the page sees the key first.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_BUBBLE);
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string("<Control><Shift>i"),
                       gtk_callback_action_new(show_inspector, nullptr, nullptr)));
  gtk_widget_add_controller(GTK_WIDGET(view), keys);
}

}  // namespace vorlix::platform::gtk4
