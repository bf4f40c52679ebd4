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

/* window.__VORLIX_IPC__.reply([token, id, value]): calls the bridge's
 * window.__VORLIX_BRIDGE__.runCallback(id, value) when `token` is the token of
 * the document that holds the function, and does nothing anywhere else. The
 * UI process answers messages with one call of it, a script the engine reads
 * as JSON instead of compiling. */
#define VORLIX_FRAME_REPLY_PROPERTY "reply"

/* The bridge object the page scripts define, and its function that the reply
 * hands id and value to. */
#define VORLIX_FRAME_BRIDGE_GLOBAL "__VORLIX_BRIDGE__"
#define VORLIX_FRAME_RUN_CALLBACK "runCallback"
