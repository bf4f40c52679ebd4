#include "platform/gtk/file_chooser.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/main_thread_check.hpp"
#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::gtk {
namespace {

// A world of its own: the page's scripts cannot reach it, so a page that
// redefined `webkitdirectory` or `activeElement` does not change the answer.
constexpr const char* kWorld = "vorlix-file-chooser";

// The input that opened the chooser has the focus (a click, a label, a key
// or showPicker all focus it). Focus inside a frame shows in the top
// document as the frame element; same-origin frames are followed down, a
// cross-origin one (contentDocument null) ends the walk and files are asked.
constexpr const char* kAsksForFolder = R"JS((() => {
  let element = document.activeElement;
  while (element && element.contentDocument) element = element.contentDocument.activeElement;
  return !!(element && element.localName === 'input' && element.type === 'file' &&
            element.webkitdirectory);
})())JS";

struct Pending {
  glib::GObjectPtr<WebKitWebView> view;
  glib::GObjectPtr<WebKitFileChooserRequest> request;
  glib::GObjectPtr<GtkFileChooserNative> dialog;
};

// Every regular file under `folder`, depth first, in name order. Links are
// not followed, so the list stays inside the folder the user chose.
void add_files_under(const std::string& folder, std::vector<std::string>& out) {
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return;
  std::vector<std::string> names;
  while (const gchar* name = g_dir_read_name(dir)) names.emplace_back(name);
  g_dir_close(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK)) continue;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR))
      add_files_under(path, out);
    else if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR))
      out.push_back(path);
  }
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  VORLIX_ASSERT_MAIN_THREAD();
  auto* pending = static_cast<Pending*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::vector<std::string> paths;
    const bool folder = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) ==
                        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    for (GSList* n = names; n; n = n->next) {
      const auto* name = static_cast<const gchar*>(n->data);
      if (folder)
        add_files_under(name, paths);
      else
        paths.emplace_back(name);
    }
    g_slist_free_full(names, g_free);
    std::vector<const gchar*> files;
    for (const auto& p : paths) files.push_back(p.c_str());
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(pending->request.get(), files.data());
  } else {
    webkit_file_chooser_request_cancel(pending->request.get());
  }
  g_signal_handlers_disconnect_by_data(dialog, data);
  delete pending;
}

void show_chooser(Pending* pending, bool folder) {
  auto* request = pending->request.get();
  const bool several = !folder && webkit_file_chooser_request_get_select_multiple(request);
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(pending->view.get()));
  GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  pending->dialog = glib::GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      folder    ? "Select Folder"
      : several ? "Select Files"
                : "Select File",
      parent, folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      folder ? "_Select" : "_Open", "_Cancel"));
  auto* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, several);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // Without a folder the chooser opens on its recent files, where a typed
  // folder cannot be opened or chosen; the engine's own chooser opens on
  // the home folder.
  gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
  if (!folder) {
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request))
      gtk_file_chooser_set_filter(chooser, filter);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(pending->dialog.get()), TRUE);
  g_signal_connect(pending->dialog.get(), "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(pending->dialog.get()));
}

void on_kind_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  bool folder = false;
  GError* error = nullptr;
  if (JSCValue* value =
          webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
    folder = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
    g_object_unref(value);
  } else {
    // The page went away or the script could not run: files, as the engine
    // would have asked.
    g_clear_error(&error);
  }
  show_chooser(pending, folder);
}

}  // namespace

gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
  VORLIX_ASSERT_MAIN_THREAD();
  auto* pending = new Pending{glib::GObjectPtr<WebKitWebView>::ref(view),
                              glib::GObjectPtr<WebKitFileChooserRequest>::ref(request),
                              {}};
  webkit_web_view_evaluate_javascript(view, kAsksForFolder, -1, kWorld, nullptr, nullptr,
                                      on_kind_read, pending);
  return TRUE;
}

}  // namespace vorlix::platform::gtk
