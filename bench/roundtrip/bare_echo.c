/* The engine alone: a GTK window with a WebKitGTK view whose "ipc" scheme
 * handler answers every request with its own body, as JSON. It loads the
 * bench page given as the first argument, so the bridge's round trips can be
 * compared with the engine's own cost for the same bytes. Exits when the page
 * title becomes "done". */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

/* The whole body, read as the application's backend reads it. */
static GBytes* read_body(WebKitURISchemeRequest* request) {
  GByteArray* bytes = g_byte_array_new();
  GInputStream* in = webkit_uri_scheme_request_get_http_body(request);
  if (in) {
    static guint8 buffer[64 * 1024];
    gssize n;
    while ((n = g_input_stream_read(in, buffer, sizeof buffer, NULL, NULL)) > 0)
      g_byte_array_append(bytes, buffer, (guint)n);
    g_object_unref(in);
  }
  return g_byte_array_free_to_bytes(bytes);
}

static void on_ipc(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  GBytes* body = read_body(request);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, (gint64)g_bytes_get_size(body));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", "application/json");
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_status(response, 200, NULL);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

static void on_title(WebKitWebView* view, GParamSpec* pspec, gpointer unused) {
  (void)pspec;
  (void)unused;
  const char* title = webkit_web_view_get_title(view);
  if (title && g_str_equal(title, "done")) gtk_main_quit();
}

int main(int argc, char** argv) {
  if (argc < 2) {
    g_printerr("usage: %s URL\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "ipc", on_ipc, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "ipc");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
