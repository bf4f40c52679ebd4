/* Runs inside the engine's content process (WebKitGTK 6.0). The engine's
 * script-message handler is exposed to every frame and its messages do not
 * say which frame posted them, so the UI process could not tell the panel from
 * a frame it embeds. This module gives every frame its own posting function
 * instead: the native callback knows the frame and the document it was made
 * for and tags each text with that frame's main-frame flag and the document's
 * URL. Page script can call the function but cannot change what the tag says.
 *
 * The same module as the one for API 4.1 (platform/gtk/web_extension), written
 * against this API's own interface: 6.0 installs no headers of the engine's C
 * interface, so the functions are made with the GObject one
 * (jsc_value_new_function_variadic, whose callback gets its arguments as an
 * array of JSCValue).
 *
 * Built without sanitizers: the content process is an uninstrumented binary
 * and could not load an instrumented module. */
#include <string.h>
#include <webkit/webkit-web-process-extension.h>

#include "platform/glib/frame_message.h"
#include "platform/toolkit/web_extension/frame_ref.h"

/* The posted value as UTF-8: texts as they are, any other value as its JSON
 * text, nothing (or a value JSON cannot write) as the empty text. */
static char* text_of(GPtrArray* args) {
  if (args->len == 0) return g_strdup("");
  JSCValue* value = g_ptr_array_index(args, 0);
  char* text =
      jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  /* A value JSON cannot write leaves an exception behind: it is the empty
   * text here, not an error of the page's call. */
  jsc_context_clear_exception(jsc_value_get_context(value));
  return text ? text : g_strdup("");
}

static void post_message(GPtrArray* args, gpointer data) {
  FrameRef* ref = data;
  WebKitWebPage* page = g_weak_ref_get(&ref->page);
  WebKitFrame* frame = g_weak_ref_get(&ref->frame);
  /* A function kept after its frame went away posts nothing. */
  if (page && frame) {
    char* text = text_of(args);
    size_t bytes = strlen(text);
    /* A GVariant string must be UTF-8; a text the engine converted otherwise
     * (it should not) goes with its bad sequences replaced rather than not at
     * all. Checked here once, the text is then handed to the message as it is:
     * neither copied nor checked again. */
    if (!g_utf8_validate(text, (gssize)bytes, NULL)) {
      char* valid = g_utf8_make_valid(text, (gssize)bytes);
      g_free(text);
      text = valid;
      bytes = strlen(text);
    }
    GVariant* fields[] = {
        g_variant_new_boolean(webkit_frame_is_main_frame(frame)),
        g_variant_new_string(frame_document_url(ref, frame)),
        g_variant_new_string(ref->document),
        g_variant_new_from_data(G_VARIANT_TYPE_STRING, text, bytes + 1, TRUE, g_free, text),
    };
    GVariant* parameters = g_variant_new_tuple(fields, G_N_ELEMENTS(fields));
    webkit_web_page_send_message_to_view(
        page, webkit_user_message_new(VORLIX_FRAME_MESSAGE_NAME, parameters), NULL, NULL, NULL);
    trim_heap_soon(bytes);
  }
  if (frame) g_object_unref(frame);
  if (page) g_object_unref(page);
}

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/* Lower-case hex text as a new ArrayBuffer; NULL when the value is not that. */
static JSCValue* array_buffer_of_hex(JSCContext* context, JSCValue* value) {
  if (!jsc_value_is_string(value)) return NULL;
  char* text = jsc_value_to_string(value);
  const size_t length = strlen(text);
  JSCValue* result = NULL;
  if (length % 2 == 0) {
    unsigned char* bytes = g_malloc(length / 2 + 1);
    gboolean good = TRUE;
    for (size_t i = 0; good && i < length; i += 2) {
      const int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
      good = high >= 0 && low >= 0;
      if (good) bytes[i / 2] = (unsigned char)(high * 16 + low);
    }
    if (good) result = jsc_value_new_array_buffer(context, bytes, length / 2, g_free, bytes);
    if (!result) g_free(bytes);
  }
  g_free(text);
  return result;
}

/* The value a delivery hands over, in the form `mode` names (see
 * frame_message.h), as a new reference. NULL when it cannot be made. */
static JSCValue* delivered_value(JSCContext* context, JSCValue* value, JSCValue* mode) {
  const double form = jsc_value_is_number(mode) ? jsc_value_to_double(mode) : 0;
  if (form == VORLIX_FRAME_VALUE_JSON_TEXT) {
    if (!jsc_value_is_string(value)) return NULL;
    char* text = jsc_value_to_string(value);
    /* The engine's own JSON reader, never the page's JSON.parse. */
    JSCValue* parsed = jsc_value_new_from_json(context, text);
    g_free(text);
    if (jsc_context_get_exception(context)) {
      jsc_context_clear_exception(context);
      g_clear_object(&parsed);
    }
    return parsed;
  }
  if (form == VORLIX_FRAME_VALUE_HEX_BYTES) return array_buffer_of_hex(context, value);
  return g_object_ref(value);
}

/* Whether `value` is a string equal to `expected`. */
static gboolean string_equals(JSCValue* value, const char* expected) {
  if (!jsc_value_is_string(value)) return FALSE;
  char* text = jsc_value_to_string(value);
  const gboolean same = g_strcmp0(text, expected) == 0;
  g_free(text);
  return same;
}

/* window.__VORLIX_IPC__.reply([token, target, first, value, mode]): what the
 * UI process sends into a document, run only in the document it is meant for
 * (see frame_message.h). Everything happens here, in native code, before any
 * page function could run: the token is compared first, a JSON text is parsed
 * by the engine's own reader, and the target is a property of the bridge
 * object, which the page cannot replace. The function keeps its own copy of
 * its document's token. */
static void reply(GPtrArray* args, gpointer data) {
  const char* document = data;
  if (!document || !*document || args->len < 1) return;
  JSCValue* parts = g_ptr_array_index(args, 0);
  if (!jsc_value_is_array(parts)) return;
  JSCContext* context = jsc_value_get_context(parts);
  JSCValue* token = jsc_value_object_get_property_at_index(parts, 0);
  const gboolean same = string_equals(token, document);
  g_object_unref(token);
  if (!same) return;
  JSCValue* target_value = jsc_value_object_get_property_at_index(parts, 1);
  char* target = jsc_value_is_string(target_value) ? jsc_value_to_string(target_value) : NULL;
  g_object_unref(target_value);
  if (!target) return;
  JSCValue* global = jsc_context_get_global_object(context);
  JSCValue* bridge = jsc_value_object_get_property(global, VORLIX_FRAME_BRIDGE_GLOBAL);
  g_object_unref(global);
  JSCValue* run =
      jsc_value_is_object(bridge) ? jsc_value_object_get_property(bridge, target) : NULL;
  if (run && jsc_value_is_function(run)) {
    JSCValue* raw = jsc_value_object_get_property_at_index(parts, 3);
    JSCValue* mode = jsc_value_object_get_property_at_index(parts, 4);
    JSCValue* value = delivered_value(context, raw, mode);
    if (value) {
      JSCValue* first = jsc_value_object_get_property_at_index(parts, 2);
      JSCValue* params[] = {first, value};
      /* Called on the bridge object, as `bridge[target](first, value)`. An
       * exception thrown by a page callback stays the context's, and the
       * engine reports it to the console when this call returns. */
      JSCValue* result = jsc_value_object_invoke_methodv(bridge, target, 2, params);
      if (result) g_object_unref(result);
      g_object_unref(first);
      g_object_unref(value);
    }
    g_object_unref(mode);
    g_object_unref(raw);
  }
  if (run) g_object_unref(run);
  g_object_unref(bridge);
  g_free(target);
}

/* Read-only, hidden from enumeration, and not deletable: page script can
 * neither replace nor delete the property. */
static void define_fixed(JSCValue* object, const char* name, JSCValue* value) {
  jsc_value_object_define_property_data(object, name, (JSCValuePropertyFlags)0, value);
}

/* A native function calling `callback` with `data` (freed by `free_data` with
 * the function), defined fixed on `holder` as `name`. */
static void define_function(JSCContext* context, JSCValue* holder, const char* name,
                            GCallback callback, gpointer data, GDestroyNotify free_data) {
  JSCValue* function =
      jsc_value_new_function_variadic(context, name, callback, data, free_data, G_TYPE_NONE);
  define_fixed(holder, name, function);
  g_object_unref(function);
}

static void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                     WebKitFrame* frame, gpointer unused) {
  (void)unused;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  FrameRef* ref = g_new0(FrameRef, 1);
  g_weak_ref_init(&ref->page, page);
  g_weak_ref_init(&ref->frame, frame);
  ref->document_url = g_strdup(webkit_frame_get_uri(frame));
  ref->document = new_document_token();
  char* token = g_strdup(ref->document);
  JSCValue* holder = jsc_value_new_object(context, NULL, NULL);
  define_function(context, holder, "postMessage", G_CALLBACK(post_message), ref, frame_ref_free);
  define_function(context, holder, VORLIX_FRAME_REPLY_PROPERTY, G_CALLBACK(reply), g_strdup(token),
                  g_free);
  JSCValue* document = jsc_value_new_string(context, token);
  define_fixed(holder, VORLIX_FRAME_DOCUMENT_PROPERTY, document);
  g_object_unref(document);
  g_free(token);
  JSCValue* global = jsc_context_get_global_object(context);
  define_fixed(global, VORLIX_FRAME_POST_GLOBAL, holder);
  g_object_unref(global);
  g_object_unref(holder);
  g_object_unref(context);
}

G_MODULE_EXPORT void webkit_web_process_extension_initialize(WebKitWebProcessExtension* extension) {
  (void)extension;
  /* The default world only: that is where page script (and the bridge
   * scripts) run. */
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), NULL);
}
