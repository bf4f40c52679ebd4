#include "platform/gtk4/gtk4_file_chooser.hpp"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/main_thread_check.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/upload_files.hpp"

namespace vorlix::platform::gtk4 {
namespace {

struct Pending {
  glib::GObjectPtr<WebKitWebView> view;
  glib::GObjectPtr<WebKitFileChooserRequest> request;
  glib::GObjectPtr<GtkFileChooserNative> dialog;
  bool folder = false;
};

// The local paths of what the user chose, a folder's files in its place.
std::vector<std::string> chosen_paths(GtkFileChooser* chooser, bool folder) {
  std::vector<std::string> paths;
  auto files = glib::GObjectPtr<GListModel>::adopt(gtk_file_chooser_get_files(chooser));
  const guint n = files ? g_list_model_get_n_items(files.get()) : 0;
  for (guint i = 0; i < n; ++i) {
    auto file = glib::GObjectPtr<GFile>::adopt(G_FILE(g_list_model_get_item(files.get(), i)));
    // GTK 4 has no local-only switch: a file with no local path (a remote
    // location) cannot be handed to the engine and is left out.
    const glib::GCharPtr path(file ? g_file_get_path(file.get()) : nullptr);
    if (!path) continue;
    if (folder) {
      auto under = glib::files_under(path.get());
      paths.insert(paths.end(), under.begin(), under.end());
    } else {
      paths.emplace_back(path.get());
    }
  }
  return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  VORLIX_ASSERT_MAIN_THREAD();
  auto* pending = static_cast<Pending*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    const auto paths = chosen_paths(GTK_FILE_CHOOSER(dialog), pending->folder);
    std::vector<const gchar*> files;
    for (const auto& p : paths) files.push_back(p.c_str());
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(pending->request.get(), files.data());
  } else {
    webkit_file_chooser_request_cancel(pending->request.get());
  }
  g_signal_handlers_disconnect_by_data(dialog, data);
  gtk_native_dialog_destroy(dialog);
  delete pending;
}

void show_chooser(Pending* pending, bool folder) {
  auto* request = pending->request.get();
  pending->folder = folder;
  const bool several = !folder && webkit_file_chooser_request_get_select_multiple(request);
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(pending->view.get()));
  GtkWindow* parent = root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
  pending->dialog = glib::GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      folder    ? "Select Folder"
      : several ? "Select Files"
                : "Select File",
      parent, folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      folder ? "_Select" : "_Open", "_Cancel"));
  auto* chooser = GTK_FILE_CHOOSER(pending->dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, several);
  // Without a folder the chooser opens on its recent files; the engine's
  // own chooser, and the GTK 3 backend's, open on the home folder.
  auto home = glib::GObjectPtr<GFile>::adopt(g_file_new_for_path(g_get_home_dir()));
  gtk_file_chooser_set_current_folder(chooser, home.get(), nullptr);
  if (!folder) {
    if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request)) {
      // GTK 4 wants the current filter among the chooser's own.
      gtk_file_chooser_add_filter(chooser, filter);
      gtk_file_chooser_set_filter(chooser, filter);
    }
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
                              {},
                              false};
  webkit_web_view_evaluate_javascript(view, glib::kAsksForFolderScript, -1, glib::kFileChooserWorld,
                                      nullptr, nullptr, on_kind_read, pending);
  return TRUE;
}

}  // namespace vorlix::platform::gtk4
