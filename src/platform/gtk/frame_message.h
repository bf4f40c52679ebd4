#pragma once
/* Names shared by the UI process and the web-process extension
 * (web_extension/), which is C so that it carries no C++ runtime into the
 * engine's content process. */

/* The page's posting object: window.__VORLIX_IPC__.postMessage(text). */
#define VORLIX_FRAME_POST_GLOBAL "__VORLIX_IPC__"

/* The user message the extension sends for each posted text, with the
 * parameters (bss): main-frame flag, the frame's document URL, the text. */
#define VORLIX_FRAME_MESSAGE_NAME "vorlix-frame-message"
#define VORLIX_FRAME_MESSAGE_TYPE "(bss)"
