/* Runs inside the engine's content process. The engine's script-message
 * handler is exposed to every frame and its messages do not say which frame
 * posted them, so the UI process could not tell the panel from a frame it
 * embeds. This module gives every frame its own posting function instead: the
 * native callback knows the frame it was made for and tags each text with
 * that frame's main-frame flag and document URL. Page script can call the
 * function but cannot change what the tag says.
 *
 * Built without sanitizers: the content process is an uninstrumented binary
 * and could not load an instrumented module. */
#include <webkit2/webkit-web-extension.h>

#include "platform/gtk/frame_message.h"

typedef struct {
  GWeakRef page;
  GWeakRef frame;
} FrameRef;

static void frame_ref_free(gpointer data) {
  FrameRef* ref = data;
  g_weak_ref_clear(&ref->page);
  g_weak_ref_clear(&ref->frame);
  g_free(ref);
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
    /* Read at the moment of the call: the document now in the frame, never
     * one it is still loading. */
    const char* uri = webkit_frame_get_uri(frame);
    GVariant* parameters =
        g_variant_new(VORLIX_FRAME_MESSAGE_TYPE, webkit_frame_is_main_frame(frame) ? TRUE : FALSE,
                      uri ? uri : "", text ? text : "");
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
  JSCValue* post = jsc_value_new_function(context, "postMessage", G_CALLBACK(post_message), ref,
                                          frame_ref_free, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  JSCValue* holder = jsc_value_new_object(context, NULL, NULL);
  /* No flags: read-only, hidden from enumeration, and not configurable, so
   * page script can neither replace nor delete either property. */
  jsc_value_object_define_property_data(holder, "postMessage", 0, post);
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
