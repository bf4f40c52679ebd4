#pragma once
// What both backends' file choosers share for the page's uploads: the
// question put to the page before the dialog opens (does the input ask for
// a folder?) and the files a chosen folder hands over.
#include <string>
#include <vector>

namespace vorlix::platform::glib {

// The script world the question runs in: the page's scripts cannot reach
// it, so a page that redefined `webkitdirectory` or `activeElement` does not
// change the answer.
inline constexpr const char* kFileChooserWorld = "vorlix-file-chooser";

// Evaluates to true when the focused input is a file input with
// `webkitdirectory`. The input that opened the chooser has the focus (a
// click, a label, a key or showPicker all focus it). Focus inside a frame
// shows in the top document as the frame element; same-origin frames are
// followed down, a cross-origin one (contentDocument null) ends the walk and
// files are asked.
inline constexpr const char* kAsksForFolderScript = R"JS((() => {
  let element = document.activeElement;
  while (element && element.contentDocument) element = element.contentDocument.activeElement;
  return !!(element && element.localName === 'input' && element.type === 'file' &&
            element.webkitdirectory);
})())JS";

// [any thread] Every regular file under `folder`, depth first, in name
// order (byte order, as the file system names them). Symbolic links are not
// followed, to files or to folders, so the list stays inside the folder the
// user chose; unreadable subfolders are left out.
std::vector<std::string> files_under(const std::string& folder);

}  // namespace vorlix::platform::glib
