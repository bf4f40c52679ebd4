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
#include <JavaScriptCore/JavaScript.h>
#include <string.h>
#include <webkit2/webkit-web-extension.h>

#include "platform/glib/frame_message.h"
#include "platform/toolkit/web_extension/frame_ref.h"

/* The posted value as UTF-8: texts as they are, any other value as its JSON
 * text, nothing (or a value JSON cannot write) as the empty text. The buffer
 * is sized for the worst case, three bytes for each UTF-16 unit, and shrunk
 * to the text once it is written. */
static char* text_of(JSContextRef context, size_t argc, const JSValueRef argv[]) {
  if (argc == 0) return g_strdup("");
  JSStringRef string = JSValueIsString(context, argv[0])
                           ? JSValueToStringCopy(context, argv[0], NULL)
                           : JSValueCreateJSONString(context, argv[0], 0, NULL);
  if (!string) return g_strdup("");
  const size_t size = JSStringGetMaximumUTF8CStringSize(string);
  char* text = g_malloc(size);
  const size_t written = JSStringGetUTF8CString(string, text, size);
  JSStringRelease(string);
  return written > 0 && written < size ? g_realloc(text, written) : text;
}

/* The posting function's call. The engine's C interface calls it directly;
 * a function made with the GObject interface (jsc_value_new_function) goes
 * through a generic closure marshaller and wraps its argument in a new
 * object on every call, which cost more than the rest of the message's way
 * through this process. */
static JSValueRef post_message(JSContextRef context, JSObjectRef function, JSObjectRef self,
                               size_t argc, const JSValueRef argv[], JSValueRef* exception) {
  (void)self;
  (void)exception;
  FrameRef* ref = JSObjectGetPrivate(function);
  WebKitWebPage* page = ref ? g_weak_ref_get(&ref->page) : NULL;
  WebKitFrame* frame = ref ? g_weak_ref_get(&ref->frame) : NULL;
  /* A function kept after its frame went away posts nothing. */
  if (page && frame) {
    char* text = text_of(context, argc, argv);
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
  return JSValueMakeUndefined(context);
}

static void post_finalize(JSObjectRef function) {
  FrameRef* ref = JSObjectGetPrivate(function);
  if (ref) frame_ref_free(ref);
}

/* The class of one kind of native function, made on first use: calls go to
 * `call`, and `finalize` frees the function's private data with it. */
static JSClassRef function_class(JSClassRef* cls, const char* name,
                                 JSObjectCallAsFunctionCallback call,
                                 JSObjectFinalizeCallback finalize) {
  if (!*cls) {
    JSClassDefinition definition = kJSClassDefinitionEmpty;
    definition.className = name;
    definition.callAsFunction = call;
    definition.finalize = finalize;
    *cls = JSClassCreate(&definition);
  }
  return *cls;
}

/* One class for every posting function: the frame it was made for is freed
 * with the function. */
static JSClassRef post_class(void) {
  static JSClassRef cls = NULL;
  return function_class(&cls, "VorlixPostMessage", post_message, post_finalize);
}

/* A property of `object` by name, or NULL. */
static JSValueRef property(JSContextRef context, JSObjectRef object, const char* name) {
  JSStringRef key = JSStringCreateWithUTF8CString(name);
  JSValueRef value = JSObjectGetProperty(context, object, key, NULL);
  JSStringRelease(key);
  return value;
}

/* A value of `parts` by index, or undefined. */
static JSValueRef part(JSContextRef context, JSObjectRef parts, unsigned index) {
  JSValueRef value = JSObjectGetPropertyAtIndex(context, parts, index, NULL);
  return value ? value : JSValueMakeUndefined(context);
}

/* A string value as a new UTF-8 text (g_free it), or NULL. */
static char* utf8_of(JSContextRef context, JSValueRef value) {
  if (!JSValueIsString(context, value)) return NULL;
  JSStringRef string = JSValueToStringCopy(context, value, NULL);
  if (!string) return NULL;
  const size_t size = JSStringGetMaximumUTF8CStringSize(string);
  char* text = g_malloc(size);
  JSStringGetUTF8CString(string, text, size);
  JSStringRelease(string);
  return text;
}

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

static void free_bytes(void* bytes, void* unused) {
  (void)unused;
  g_free(bytes);
}

/* Lower-case hex text as a new ArrayBuffer; NULL when the text is not that. */
static JSValueRef array_buffer_of_hex(JSContextRef context, JSValueRef value) {
  char* text = utf8_of(context, value);
  if (!text) return NULL;
  const size_t length = strlen(text);
  JSValueRef result = NULL;
  if (length % 2 == 0) {
    unsigned char* bytes = g_malloc(length / 2 + 1);
    gboolean good = TRUE;
    for (size_t i = 0; good && i < length; i += 2) {
      const int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
      good = high >= 0 && low >= 0;
      if (good) bytes[i / 2] = (unsigned char)(high * 16 + low);
    }
    if (good)
      result = JSObjectMakeArrayBufferWithBytesNoCopy(context, bytes, length / 2, free_bytes, NULL,
                                                      NULL);
    if (!result) g_free(bytes);
  }
  g_free(text);
  return result;
}

/* The value a delivery hands over, in the form `mode` names (see
 * frame_message.h). NULL when it cannot be made. */
static JSValueRef delivered_value(JSContextRef context, JSValueRef value, JSValueRef mode) {
  const double form = JSValueIsNumber(context, mode) ? JSValueToNumber(context, mode, NULL) : 0;
  if (form == VORLIX_FRAME_VALUE_JSON_TEXT) {
    if (!JSValueIsString(context, value)) return NULL;
    JSStringRef text = JSValueToStringCopy(context, value, NULL);
    if (!text) return NULL;
    JSValueRef parsed = JSValueMakeFromJSONString(context, text);
    JSStringRelease(text);
    return parsed;
  }
  if (form == VORLIX_FRAME_VALUE_HEX_BYTES) return array_buffer_of_hex(context, value);
  return value;
}

/* window.__VORLIX_IPC__.reply([token, target, first, value, mode]): what the
 * UI process sends into a document, run only in the document it is meant for
 * (see frame_message.h). Everything happens here, in native code, before any
 * page function could run: the token is compared first, a JSON text is parsed
 * by the engine's own reader (never the page's JSON.parse), and the target is
 * a property of the bridge object, which the page cannot replace. The
 * function keeps its own copy of its document's token. */
static JSValueRef reply(JSContextRef context, JSObjectRef function, JSObjectRef self, size_t argc,
                        const JSValueRef argv[], JSValueRef* exception) {
  (void)self;
  const char* document = JSObjectGetPrivate(function);
  if (!document || !*document || argc < 1 || !JSValueIsArray(context, argv[0]))
    return JSValueMakeUndefined(context);
  JSObjectRef parts = JSValueToObject(context, argv[0], NULL);
  if (!parts) return JSValueMakeUndefined(context);
  JSValueRef token = part(context, parts, 0);
  if (!JSValueIsString(context, token)) return JSValueMakeUndefined(context);
  JSStringRef token_text = JSValueToStringCopy(context, token, NULL);
  const gboolean same = token_text && JSStringIsEqualToUTF8CString(token_text, document);
  if (token_text) JSStringRelease(token_text);
  if (!same) return JSValueMakeUndefined(context);
  char* target = utf8_of(context, part(context, parts, 1));
  if (!target) return JSValueMakeUndefined(context);
  JSObjectRef global = JSContextGetGlobalObject(context);
  JSValueRef bridge = property(context, global, VORLIX_FRAME_BRIDGE_GLOBAL);
  JSValueRef run = NULL;
  JSObjectRef bridge_object = NULL;
  if (bridge && JSValueIsObject(context, bridge)) {
    bridge_object = JSValueToObject(context, bridge, NULL);
    run = bridge_object ? property(context, bridge_object, target) : NULL;
  }
  g_free(target);
  if (!run || !JSValueIsObject(context, run)) return JSValueMakeUndefined(context);
  JSObjectRef run_object = JSValueToObject(context, run, NULL);
  if (!run_object || !JSObjectIsFunction(context, run_object)) return JSValueMakeUndefined(context);
  JSValueRef value = delivered_value(context, part(context, parts, 3), part(context, parts, 4));
  if (!value) return JSValueMakeUndefined(context);
  JSValueRef args[2] = {part(context, parts, 2), value};
  /* An exception thrown by a page callback goes back to the script, and from
   * there to the console, as it did from a runCallback script. */
  JSObjectCallAsFunction(context, run_object, bridge_object, 2, args, exception);
  return JSValueMakeUndefined(context);
}

static void reply_finalize(JSObjectRef function) { g_free(JSObjectGetPrivate(function)); }

static JSClassRef reply_class(void) {
  static JSClassRef cls = NULL;
  return function_class(&cls, "VorlixReply", reply, reply_finalize);
}

/* Read-only, hidden from enumeration, and not deletable: page script can
 * neither replace nor delete the property. */
static void define_fixed(JSContextRef context, JSObjectRef object, const char* name,
                         JSValueRef value) {
  JSStringRef key = JSStringCreateWithUTF8CString(name);
  JSObjectSetProperty(
      context, object, key, value,
      kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum | kJSPropertyAttributeDontDelete,
      NULL);
  JSStringRelease(key);
}

/* Function.prototype of the context, read before any page script has run. */
static JSValueRef function_prototype(JSContextRef context) {
  JSValueRef constructor = property(context, JSContextGetGlobalObject(context), "Function");
  if (!constructor || !JSValueIsObject(context, constructor)) return NULL;
  return property(context, JSValueToObject(context, constructor, NULL), "prototype");
}

/* A native function of class `cls` holding `data`, defined fixed on `holder`
 * as `name`; it inherits from Function.prototype, so call, apply and bind work
 * on it as on any function. */
static void define_function(JSContextRef context, JSObjectRef holder, const char* name,
                            JSClassRef cls, void* data, JSValueRef prototype) {
  JSObjectRef function = JSObjectMake(context, cls, data);
  if (prototype) JSObjectSetPrototype(context, function, prototype);
  define_fixed(context, holder, name, function);
}

static void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                     WebKitFrame* frame, gpointer unused) {
  (void)unused;
  /* The C interface's context: the GObject one has no way to make a function
   * that is called without its marshaller (see post_message). */
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context = webkit_frame_get_javascript_context_for_script_world(frame, world);
  G_GNUC_END_IGNORE_DEPRECATIONS
  FrameRef* ref = g_new0(FrameRef, 1);
  g_weak_ref_init(&ref->page, page);
  g_weak_ref_init(&ref->frame, frame);
  ref->document_url = g_strdup(webkit_frame_get_uri(frame));
  /* Random rather than counted: a content process started after a crash
   * counts from the start again, and a script queued for a document of the
   * dead one must not match a document of the new one. */
  ref->document = new_document_token();
  JSValueRef prototype = function_prototype(context);
  JSObjectRef holder = JSObjectMake(context, NULL, NULL);
  define_function(context, holder, "postMessage", post_class(), ref, prototype);
  define_function(context, holder, VORLIX_FRAME_REPLY_PROPERTY, reply_class(),
                  g_strdup(ref->document), prototype);
  JSStringRef document = JSStringCreateWithUTF8CString(ref->document);
  define_fixed(context, holder, VORLIX_FRAME_DOCUMENT_PROPERTY,
               JSValueMakeString(context, document));
  JSStringRelease(document);
  define_fixed(context, JSContextGetGlobalObject(context), VORLIX_FRAME_POST_GLOBAL, holder);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  (void)extension;
  /* The default world only: that is where page script (and the bridge
   * scripts) run. */
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), NULL);
}
