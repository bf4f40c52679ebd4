#pragma once
/* Names shared by the UI process and the web-process extension
 * (web_extension/), which is C so that it carries no C++ runtime into the
 * engine's content process. */

/* The page's posting object: window.__VORLIX_IPC__.postMessage(text). */
#define VORLIX_FRAME_POST_GLOBAL "__VORLIX_IPC__"

/* The user message the extension sends for each posted text, with the
 * parameters (bsss): main-frame flag, the frame's document URL, the posting
 * document's token, the text. */
#define VORLIX_FRAME_MESSAGE_NAME "vorlix-frame-message"
#define VORLIX_FRAME_MESSAGE_TYPE "(bsss)"

/* window.__VORLIX_IPC__.document: the token of the document that holds it, a
 * random text the extension draws for each document. Scripts the UI process
 * runs in answer to a message test it, so they only ever run in the document
 * that posted (the frame may have committed another one by the time they
 * arrive). */
#define VORLIX_FRAME_DOCUMENT_PROPERTY "document"

/* window.__VORLIX_IPC__.reply([token, target, first, value, mode]): when
 * `token` is the token of the document that holds the function, calls
 * window.__VORLIX_BRIDGE__[target](first, value'), where value' is `value` as
 * `mode` says; anywhere else it does nothing. Everything the UI process sends
 * into a page is one call of it, a script the engine reads as JSON instead of
 * compiling. */
#define VORLIX_FRAME_REPLY_PROPERTY "reply"

/* The modes: the value as it is; a JSON text, parsed by the engine's reader
 * once the token has matched; lower-case hex text, made into an ArrayBuffer. */
#define VORLIX_FRAME_VALUE_AS_IS 0
#define VORLIX_FRAME_VALUE_JSON_TEXT 1
#define VORLIX_FRAME_VALUE_HEX_BYTES 2

/* The bridge object the page scripts define, whose functions the reply
 * calls. */
#define VORLIX_FRAME_BRIDGE_GLOBAL "__VORLIX_BRIDGE__"
