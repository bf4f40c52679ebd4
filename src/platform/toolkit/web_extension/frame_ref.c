#include "platform/toolkit/web_extension/frame_ref.h"

#include <errno.h>
#include <malloc.h>
#include <string.h>
#include <sys/random.h>

void frame_ref_free(gpointer data) {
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
const char* frame_document_url(const FrameRef* ref, WebKitFrame* frame) {
  const char* now = webkit_frame_get_uri(frame);
  /* The usual case, equal texts, needs no parsing on every message. */
  if (now && ref->document_url &&
      (strcmp(now, ref->document_url) == 0 || same_origin(now, ref->document_url)))
    return now;
  return ref->document_url ? ref->document_url : "";
}

/* A document's token: 128 bits from the kernel's generator, in hex. Drawn
 * afresh for every document and never counted, so a content process started
 * after a crash cannot repeat one, and unpredictable, so no document can work
 * out another's from its own. */
char* new_document_token(void) {
  guint8 bytes[16];
  size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got > 0) {
      filled += (size_t)got;
    } else if (got < 0 && errno != EINTR) {
      /* Nothing unpredictable to be had: no document gets a token any script
       * can name, so nothing the UI process sends runs anywhere. */
      return g_strdup("");
    }
  }
  char* text = g_malloc(sizeof bytes * 2 + 1);
  for (size_t i = 0; i < sizeof bytes; ++i) g_snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

/* Texts of this size or more are large: see trim_heap_soon. */
#define LARGE_TEXT (256 * 1024)

static gboolean trim_pending = FALSE;

static gboolean trim_heap(gpointer unused) {
  (void)unused;
  trim_pending = FALSE;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

/* The engine keeps its own strings in an allocator of its own; the texts of
 * this module (the UTF-8 copy, the message) are the large blocks on glibc's
 * heap of this process. After the first large one is freed glibc raises its
 * mmap threshold, so later ones come from the heap, and the space freed
 * between live blocks stays resident: calls of a few MiB left this process
 * some 60 MiB larger. The heap is trimmed a second after a large text, at most
 * once a second and never while idle, as the UI process does (heap_trim). The
 * posting function runs on the main thread only, so the flag needs no lock. */
void trim_heap_soon(size_t bytes) {
  if (bytes < LARGE_TEXT || trim_pending) return;
  trim_pending = TRUE;
  g_timeout_add_seconds(1, trim_heap, NULL);
}
