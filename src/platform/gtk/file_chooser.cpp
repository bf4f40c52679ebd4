/*
 * Answers a page's request for files with a native GTK dialog, in asynchronous steps that hand one
 * heap-allocated Pending along. The handler starts a script that tells whether a folder is wanted,
 * its callback opens the matching dialog, and the dialog's response passes the chosen paths to the
 * engine or cancels the request. A failed script still leads to a dialog, so the chain goes on to
 * the response, where Pending is freed.
 */
#include "platform/gtk/file_chooser.hpp"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/main_thread_check.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/upload_files.hpp"

namespace vorlix::platform::gtk {
namespace {

// Holds references to the view and the request, since both are used after the signal handler has
// returned. GTK keeps no reference of its own to a native dialog, so this one must last until the
// response.
struct Pending {
  glib::GObjectPtr<WebKitWebView> view;
  glib::GObjectPtr<WebKitFileChooserRequest> request;
  glib::GObjectPtr<GtkFileChooserNative> dialog;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  VORLIX_ASSERT_MAIN_THREAD();
  auto* pending = static_cast<Pending*>(data);
  // Any other response, closing the dialog included, cancels the request, so the page is not left
  // waiting.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::vector<std::string> paths;
    const bool folder = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) ==
                        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    for (GSList* n = names; n; n = n->next) {
      const auto* name = static_cast<const gchar*>(n->data);
      if (folder) {
        auto under = glib::files_under(name);
        paths.insert(paths.end(), under.begin(), under.end());
      } else {
        paths.emplace_back(name);
      }
    }
    g_slist_free_full(names, g_free);
    // Filled only once `paths` is complete: the pointers lead into its strings, which may move
    // while the vector grows. Two files give three entries, the last one the null that ends the
    // array.
    std::vector<const gchar*> files;
    for (const auto& p : paths) files.push_back(p.c_str());
    files.push_back(nullptr);
    webkit_file_chooser_request_select_files(pending->request.get(), files.data());
  } else {
    webkit_file_chooser_request_cancel(pending->request.get());
  }
  // Disconnected before the delete, so that no further response can reach the freed Pending.
  g_signal_handlers_disconnect_by_data(dialog, data);
  delete pending;
}

void show_chooser(Pending* pending, bool folder) {
  auto* request = pending->request.get();
  // A folder request takes one folder, even if the input also allows several files.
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
  // on_response reads plain file names, which only local files have.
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
    // A result that is not a boolean counts as a request for files.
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
  webkit_web_view_evaluate_javascript(view, glib::kAsksForFolderScript, -1, glib::kFileChooserWorld,
                                      nullptr, nullptr, on_kind_read, pending);
  // TRUE tells WebKit that the request is handled here; the answer follows later through the
  // referenced request.
  return TRUE;
}

}  // namespace vorlix::platform::gtk
