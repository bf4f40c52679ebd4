/* What the web-process extensions of both engine APIs share
 * (platform/gtk/web_extension, platform/gtk4/web_extension): the frame a
 * posting function was made for, the document URL a message is tagged with,
 * the document token, and the heap trim after large texts. C, compiled into
 * the extension module of the chosen backend (no C++ runtime there). */
#ifndef VORLIX_FRAME_REF_H
#define VORLIX_FRAME_REF_H

#include <stddef.h>
#ifdef VORLIX_TOOLKIT_GTK4
#include <webkit/webkit-web-process-extension.h>
#else
#include <webkit2/webkit-web-extension.h>
#endif

typedef struct {
  GWeakRef page;
  GWeakRef frame;
  /* The frame's URL when this document's window object was made: the
   * document's own URL then. */
  char* document_url;
  /* The token of the document the function was made for. */
  char* document;
} FrameRef;

/* Frees a FrameRef (a GDestroyNotify). */
void frame_ref_free(gpointer data);

/* The URL of the document that made the call through `ref`, `frame` being the
 * frame it was made for. */
const char* frame_document_url(const FrameRef* ref, WebKitFrame* frame);

/* A new document token (g_free it): 128 bits from the kernel's generator, in
 * hex; the empty text when there is nothing unpredictable to be had. */
char* new_document_token(void);

/* Called after a text of `bytes` was made: trims the heap a second after a
 * large one. */
void trim_heap_soon(size_t bytes);

#endif
