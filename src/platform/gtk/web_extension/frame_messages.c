/* Runs inside the engine's content process. The engine's script-message
 * handler is exposed to every frame and its messages do not say which frame
 * posted them, so the UI process could not tell the panel from a frame it
 * embeds. This module gives every frame its own posting function instead: the
 * native callback knows the frame and the document it was made for and tags
 * each text with that frame's main-frame flag and the document's URL. Page
 * script can call the function but cannot change what the tag says.
 *
 * Built without sanitizers: the content process is an uninstrumented binary
 * and could not load an instrumented module. */
#include <string.h>
#include <webkit2/webkit-web-extension.h>

#include "platform/gtk/frame_message.h"

typedef struct {
  GWeakRef page;
  GWeakRef frame;
  /* The frame's URL when this document's window object was made: the
   * document's own URL then. */
  char* document_url;
  /* The token of the document the function was made for. */
  char* document;
} FrameRef;

static void frame_ref_free(gpointer data) {
  FrameRef* ref = data;
  g_weak_ref_clear(&ref->page);
  g_weak_ref_clear(&ref->frame);
  g_free(ref->document_url);
  g_free(ref->document);
  g_free(ref);
}

static gboolean same_origin(const char* a, const char* b) {
  GUri* ua = g_uri_parse(a, G_URI_FLAGS_NONE, NULL);
  GUri* ub = g_uri_parse(b, G_URI_FLAGS_NONE, NULL);
  /* Without a host the origin is opaque: it equals nothing but itself. */
  gboolean same = ua && ub && g_uri_get_host(ua) && g_uri_get_host(ub) &&
                  g_ascii_strcasecmp(g_uri_get_scheme(ua), g_uri_get_scheme(ub)) == 0 &&
                  g_ascii_strcasecmp(g_uri_get_host(ua), g_uri_get_host(ub)) == 0 &&
                  g_uri_get_port(ua) == g_uri_get_port(ub);
  if (ua) g_uri_unref(ua);
  if (ub) g_uri_unref(ub);
  return same;
}

/* The URL of the document that made the call. The frame's URI moves to a
 * navigation's target (and a redirect's) before the new document commits,
 * while this document still runs, so it is taken only while it keeps the
 * document's origin: that follows history.pushState, which cannot change
 * the origin, and never names a document that is not running yet. */
static const char* document_url(const FrameRef* ref, WebKitFrame* frame) {
  const char* now = webkit_frame_get_uri(frame);
  /* The usual case, equal texts, needs no parsing on every message. */
  if (now && ref->document_url &&
      (strcmp(now, ref->document_url) == 0 || same_origin(now, ref->document_url)))
    return now;
  return ref->document_url ? ref->document_url : "";
}

static void post_message(JSCValue* value, gpointer data) {
  FrameRef* ref = data;
  WebKitWebPage* page = g_weak_ref_get(&ref->page);
  WebKitFrame* frame = g_weak_ref_get(&ref->frame);
  /* A function kept after its frame went away posts nothing. */
  if (page && frame) {
    /* Texts pass as they are; any other value as its JSON text. */
    char* text =
        jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    GVariant* parameters =
        g_variant_new(VORLIX_FRAME_MESSAGE_TYPE, webkit_frame_is_main_frame(frame) ? TRUE : FALSE,
                      document_url(ref, frame), ref->document, text ? text : "");
    webkit_web_page_send_message_to_view(
        page, webkit_user_message_new(VORLIX_FRAME_MESSAGE_NAME, parameters), NULL, NULL, NULL);
    g_free(text);
  }
  if (frame) g_object_unref(frame);
  if (page) g_object_unref(page);
}

static void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                     WebKitFrame* frame, gpointer unused) {
  (void)unused;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  FrameRef* ref = g_new0(FrameRef, 1);
  g_weak_ref_init(&ref->page, page);
  g_weak_ref_init(&ref->frame, frame);
  ref->document_url = g_strdup(webkit_frame_get_uri(frame));
  /* Random rather than counted: a content process started after a crash
   * counts from the start again, and a script queued for a document of the
   * dead one must not match a document of the new one. */
  ref->document = g_strdup_printf("%08x%08x%08x%08x", g_random_int(), g_random_int(),
                                  g_random_int(), g_random_int());
  JSCValue* post = jsc_value_new_function(context, "postMessage", G_CALLBACK(post_message), ref,
                                          frame_ref_free, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  JSCValue* holder = jsc_value_new_object(context, NULL, NULL);
  /* No flags: read-only, hidden from enumeration, and not configurable, so
   * page script can neither replace nor delete any of these properties. */
  jsc_value_object_define_property_data(holder, "postMessage", 0, post);
  JSCValue* document = jsc_value_new_string(context, ref->document);
  jsc_value_object_define_property_data(holder, VORLIX_FRAME_DOCUMENT_PROPERTY, 0, document);
  g_object_unref(document);
  JSCValue* global = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(global, VORLIX_FRAME_POST_GLOBAL, 0, holder);
  g_object_unref(global);
  g_object_unref(holder);
  g_object_unref(post);
  g_object_unref(context);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  (void)extension;
  /* The default world only: that is where page script (and the bridge
   * scripts) run. */
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), NULL);
}
