/* The engine alone: a GTK window with a WebKitGTK view that answers the bench
 * page over the engine's two ways in, with no key, no access check and no
 * dispatch, so the application's round trips can be compared with the
 * engine's own cost for the same bytes:
 *  - the "ipc" scheme: every request is answered with its own body, as JSON;
 *  - the script-message handler "bare": every message (a JSON text) is
 *    evaluated back into the page as the argument of window.__bareReply.
 * For the bench's third program, the bridge's own page scripts on this
 * engine, requests of the command STATUS_COMMAND are also answered with the
 * header those scripts read a call's outcome from.
 * It loads the page given as the first argument and exits when the page
 * title becomes "done". */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

/* The command the page calls through the bridge's page scripts. */
#define STATUS_COMMAND "greet-with-status"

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
  soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
  /* The bridge's page scripts, when the bench loads them into this program,
   * read the outcome of a call from this header; only their command asks. */
  if (g_str_equal(webkit_uri_scheme_request_get_path(request), "/" STATUS_COMMAND)) {
    soup_message_headers_append(headers, "Vorlix-Status", "ok");
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Vorlix-Status");
  }
  webkit_uri_scheme_response_set_status(response, 200, NULL);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

static void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                       gpointer view) {
  (void)manager;
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  GString* script = g_string_sized_new(strlen(text) + 32);
  g_string_append(script, "window.__bareReply(");
  g_string_append(script, text);
  g_string_append(script, ")");
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script->str, (gssize)script->len,
                                      NULL, NULL, NULL, NULL, NULL);
  g_string_free(script, TRUE);
  g_free(text);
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
  /* The engine set up as Vorlix sets it up, so that start-up and memory
   * compare like with like: web content in the engine's sandbox and a content
   * process per site (a construct-only property, hence a context of its own,
   * with the same default data folders as the default context). */
  WebKitWebContext* context = WEBKIT_WEB_CONTEXT(g_object_new(
      WEBKIT_TYPE_WEB_CONTEXT, "process-swap-on-cross-site-navigation-enabled", TRUE, NULL));
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_register_uri_scheme(context, "ipc", on_ipc, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "ipc");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, NULL));
  g_signal_connect(content, "script-message-received::bare", G_CALLBACK(on_message), view);
  webkit_user_content_manager_register_script_message_handler(content, "bare");
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
