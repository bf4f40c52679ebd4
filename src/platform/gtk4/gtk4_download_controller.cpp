#include "platform/gtk4/gtk4_download_controller.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/file_name.hpp"
#include "platform/download_text.hpp"
#include "platform/glib/desktop_launcher.hpp"
#include "platform/glib/desktop_notification.hpp"
#include "platform/glib/file_manager_revealer.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk4/gtk4_download_strip.hpp"

namespace vorlix::platform::gtk4 {
namespace {

// Progress is redrawn at most this often; a fast download reports every
// few kilobytes.
constexpr gint64 kProgressIntervalUs = 100'000;

enum class State { choosing, running, finished, failed, cancelled };

struct Entry {
  std::uint64_t id = 0;
  glib::GObjectPtr<WebKitDownload> download;
  std::string name;      // what the strip and the dialog call it
  std::string path;      // the file the user chose
  bool created = false;  // the engine has made the file at `path`
  State state = State::choosing;
  GtkFileChooserNative* chooser = nullptr;  // ours while it shows
  GtkWidget* window = nullptr;              // weak: the window it started in
  gint64 last_progress = 0;
  bool progress_pending = false;  // a redraw is due
};

// The process's downloads. Main thread only, like the engine's context
// whose signals fill it; it lives as long as the process.
struct Downloads {
  std::map<std::uint64_t, std::unique_ptr<Entry>> entries;
  std::uint64_t next_id = 1;
  GtkWidget* question = nullptr;  // the quit question while it shows
  std::function<void()> quit_after_question;
  std::shared_ptr<Revealer> revealer;
};

Downloads& downloads() {
  static Downloads* all = new Downloads();  // never destroyed: signals may come late
  return *all;
}

Entry* find(std::uint64_t id) {
  auto& all = downloads().entries;
  auto it = all.find(id);
  return it == all.end() ? nullptr : it->second.get();
}

DownloadStrip* strip_of(const Entry& entry) { return DownloadStrip::of(entry.window); }

// Forgotten from the loop, never inside one of its own signals.
void forget_later(std::uint64_t id) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
        auto& all = downloads().entries;
        auto it = all.find(id);
        if (it == all.end()) return G_SOURCE_REMOVE;
        Entry& entry = *it->second;
        if (entry.window)
          g_object_remove_weak_pointer(G_OBJECT(entry.window),
                                       reinterpret_cast<gpointer*>(&entry.window));
        g_signal_handlers_disconnect_by_data(entry.download.get(),
                                             reinterpret_cast<gpointer>(entry.id));
        all.erase(it);
        return G_SOURCE_REMOVE;
      },
      reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(id)), nullptr);
}

// What the engine wrote so far goes: a half file is worse than none.
void remove_partial_file(Entry& entry) {
  if (entry.created && !entry.path.empty()) g_unlink(entry.path.c_str());
  entry.created = false;
}

void close_chooser(Entry& entry) {
  if (!entry.chooser) return;
  GtkFileChooserNative* chooser = std::exchange(entry.chooser, nullptr);
  g_signal_handlers_disconnect_by_data(chooser, reinterpret_cast<gpointer>(entry.id));
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser));
  g_object_unref(chooser);
}

void cancel(Entry& entry) {
  if (entry.state != State::choosing && entry.state != State::running) return;
  entry.state = State::cancelled;
  close_chooser(entry);
  webkit_download_cancel(entry.download.get());
  remove_partial_file(entry);
  if (DownloadStrip* strip = strip_of(entry)) strip->remove(entry.id);
}

std::string folder_of(const std::string& path) {
  const glib::GCharPtr dir(g_path_get_dirname(path.c_str()));
  return dir.get();
}

void show_in_folder(const Entry& entry) {
  char resolved[PATH_MAX];
  const std::string path = realpath(entry.path.c_str(), resolved) ? resolved : entry.path;
  auto& all = downloads();
  if (!all.revealer) all.revealer = glib::make_revealer();
  // No file manager answered: the folder itself, as the opener does.
  all.revealer->show_items({path}, [folder = folder_of(path)](Result<void> shown) {
    if (!shown) (void)glib::DesktopLauncher().open_default(folder);
  });
}

void notify_unless_focused(const Entry& entry, const std::string& title, const std::string& body) {
  if (entry.window && gtk_window_is_active(GTK_WINDOW(entry.window))) return;
  glib::DesktopNotice notice;
  notice.title = title;
  notice.body = body;
  if (const char* icon =
          entry.window ? gtk_window_get_icon_name(GTK_WINDOW(entry.window)) : nullptr) {
    notice.icon_name = icon;
    notice.desktop_entry = icon;  // the package names its desktop file for the icon
  }
  glib::DesktopNoticeEvents events;
  // A click brings forward the window whose strip tells the rest; it may be
  // closed by then.
  std::shared_ptr<GWeakRef> window_ref(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(window_ref.get(), entry.window);
  events.on_clicked = [window_ref] {
    if (auto* window = static_cast<GtkWindow*>(g_weak_ref_get(window_ref.get()))) {
      gtk_window_present(window);
      g_object_unref(window);
    }
  };
  (void)glib::show_desktop_notice(std::move(notice), std::move(events));
}

DownloadRowActions row_actions(std::uint64_t id) {
  DownloadRowActions actions;
  actions.cancel = [id] {
    if (Entry* entry = find(id)) cancel(*entry);
  };
  actions.show_in_folder = [id] {
    if (Entry* entry = find(id)) show_in_folder(*entry);
  };
  actions.open = [id] {
    if (Entry* entry = find(id)) (void)glib::DesktopLauncher().open_default(entry->path);
  };
  actions.dismiss = [id] {
    Entry* entry = find(id);
    if (!entry) return;
    if (DownloadStrip* strip = strip_of(*entry)) strip->remove(id);
    forget_later(id);
  };
  return actions;
}

// A download that ends before it starts (the server's error page) still
// gets a row, so the user learns why nothing was saved.
void fail(Entry& entry, const std::string& why) {
  entry.state = State::failed;
  close_chooser(entry);
  remove_partial_file(entry);
  if (DownloadStrip* strip = strip_of(entry)) {
    strip->add(entry.id, entry.name, row_actions(entry.id));
    strip->show_failed(entry.id, why);
  }
  notify_unless_focused(entry, "Download failed", entry.name + ": " + why);
}

std::string start_folder() {
  const char* downloads_dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads_dir && g_file_test(downloads_dir, G_FILE_TEST_IS_DIR)) return downloads_dir;
  return g_get_home_dir();
}

std::uint64_t id_of(gpointer data) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
}
gpointer data_of(std::uint64_t id) {
  return reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(id));
}

void on_chosen(GtkNativeDialog*, gint response, gpointer data) {
  Entry* entry = find(id_of(data));
  if (!entry || entry->state != State::choosing) return;
  GtkFileChooserNative* chooser = entry->chooser;
  auto file = glib::GObjectPtr<GFile>::adopt(
      response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser))
                                      : nullptr);
  // A location with no local path (a remote folder) cannot be written by
  // the engine: as cancelled.
  const glib::GCharPtr path(file ? g_file_get_path(file.get()) : nullptr);
  close_chooser(*entry);
  if (!path) {
    cancel(*entry);
    return;
  }
  entry->path = path.get();
  const glib::GCharPtr base(g_path_get_basename(path.get()));
  entry->name = base.get();
  entry->state = State::running;
  // The dialog has confirmed replacing an existing file (GTK 4's chooser
  // always asks).
  webkit_download_set_allow_overwrite(entry->download.get(), TRUE);
  // WebKitGTK 6.0 takes a file path here; 4.1 took a URI.
  webkit_download_set_destination(entry->download.get(), path.get());
  if (DownloadStrip* strip = strip_of(*entry)) {
    strip->add(entry->id, entry->name, row_actions(entry->id));
    WebKitURIResponse* answer = webkit_download_get_response(entry->download.get());
    strip->show_progress(entry->id, 0, answer ? webkit_uri_response_get_content_length(answer) : 0);
  }
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer data) {
  Entry* entry = find(id_of(data));
  if (!entry) return FALSE;
  entry->name = safe_file_name(suggested ? suggested : "");
  // An error page is not the file: say why instead of asking where to put it.
  if (WebKitURIResponse* answer = webkit_download_get_response(download)) {
    const guint status = webkit_uri_response_get_status_code(answer);
    if (status >= 400) {
      const char* reason = soup_status_get_phrase(status);
      fail(*entry, "The server answered " + std::to_string(status) +
                       (reason ? std::string(" ") + reason : std::string()));
      webkit_download_cancel(download);
      return TRUE;
    }
  }
  GtkWindow* parent = entry->window ? GTK_WINDOW(entry->window) : nullptr;
  entry->chooser = gtk_file_chooser_native_new("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                               "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(entry->chooser);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(entry->chooser), TRUE);
  // GTK 4's save chooser asks before replacing a file on its own.
  auto folder = glib::GObjectPtr<GFile>::adopt(g_file_new_for_path(start_folder().c_str()));
  gtk_file_chooser_set_current_folder(chooser, folder.get(), nullptr);
  gtk_file_chooser_set_current_name(chooser, entry->name.c_str());
  g_signal_connect(entry->chooser, "response", G_CALLBACK(on_chosen), data);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(entry->chooser));
  // The destination comes later, from the dialog; the engine waits for it.
  return TRUE;
}

void on_created_destination(WebKitDownload*, const gchar* destination, gpointer data) {
  Entry* entry = find(id_of(data));
  if (!entry || !destination) return;
  // WebKitGTK 6.0 names the file by its path (4.1 by a URI); only the file
  // we asked for counts.
  const glib::GCharPtr path(g_str_has_prefix(destination, "file:")
                                ? g_filename_from_uri(destination, nullptr, nullptr)
                                : g_strdup(destination));
  if (path && entry->path == path.get()) entry->created = true;
  // Cancelled before the file was made: it goes now.
  if (entry->state == State::cancelled || entry->state == State::failed)
    remove_partial_file(*entry);
}

void show_progress(Entry& entry) {
  entry.last_progress = g_get_monotonic_time();
  WebKitURIResponse* answer = webkit_download_get_response(entry.download.get());
  if (DownloadStrip* strip = strip_of(entry))
    strip->show_progress(entry.id, webkit_download_get_received_data_length(entry.download.get()),
                         answer ? webkit_uri_response_get_content_length(answer) : 0);
}

void on_received_data(WebKitDownload*, guint64, gpointer data) {
  Entry* entry = find(id_of(data));
  if (!entry || entry->state != State::running) return;
  if (g_get_monotonic_time() - entry->last_progress >= kProgressIntervalUs) {
    show_progress(*entry);
    return;
  }
  // Too soon to redraw; the last figure must still show should the data
  // pause here, so one redraw follows a little later.
  if (entry->progress_pending) return;
  entry->progress_pending = true;
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kProgressIntervalUs / 1000,
      [](gpointer data) -> gboolean {
        if (Entry* entry = find(id_of(data))) {
          entry->progress_pending = false;
          if (entry->state == State::running) show_progress(*entry);
        }
        return G_SOURCE_REMOVE;
      },
      data, nullptr);
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  Entry* entry = find(id_of(data));
  if (!entry) return;
  if (entry->state == State::cancelled || entry->state == State::failed) {
    remove_partial_file(*entry);
    return;
  }
  if (error &&
      g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    cancel(*entry);
    return;
  }
  // The row appears now if the dialog was still open.
  if (entry->state == State::choosing) {
    fail(*entry, std::string("Failed: ") + (error ? error->message : "unknown error"));
    return;
  }
  entry->state = State::failed;
  remove_partial_file(*entry);
  const std::string why = std::string("Failed: ") + (error ? error->message : "unknown error");
  if (DownloadStrip* strip = strip_of(*entry)) strip->show_failed(entry->id, why);
  notify_unless_focused(*entry, "Download failed", entry->name + ": " + why);
}

void on_finished(WebKitDownload* download, gpointer data) {
  Entry* entry = find(id_of(data));
  if (!entry) return;
  if (entry->state == State::cancelled) return forget_later(entry->id);
  if (entry->state != State::running) return;  // failed: the row stays until dismissed
  entry->state = State::finished;
  const std::string size = byte_size_text(webkit_download_get_received_data_length(download));
  if (DownloadStrip* strip = strip_of(*entry))
    strip->show_finished(entry->id, "Done, " + size + ", in " + folder_of(entry->path));
  notify_unless_focused(*entry, "Download finished", entry->name);
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  auto entry = std::make_unique<Entry>();
  entry->id = downloads().next_id++;
  entry->download = glib::GObjectPtr<WebKitDownload>::ref(download);
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    if (root && GTK_IS_WINDOW(root)) {
      entry->window = GTK_WIDGET(root);
      g_object_add_weak_pointer(G_OBJECT(root), reinterpret_cast<gpointer*>(&entry->window));
    }
  }
  const gpointer data = data_of(entry->id);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
  g_signal_connect(download, "created-destination", G_CALLBACK(on_created_destination), data);
  g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), data);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), data);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), data);
  downloads().entries.emplace(entry->id, std::move(entry));
}

void on_question_answered(GtkDialog* dialog, gint response, gpointer) {
  auto& all = downloads();
  auto quit = std::exchange(all.quit_after_question, nullptr);
  all.question = nullptr;
  gtk_window_destroy(GTK_WINDOW(dialog));
  if (response != GTK_RESPONSE_ACCEPT) return;
  cancel_running_downloads();
  if (quit) quit();
}

}  // namespace

void watch_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(on_download_started), nullptr);
}

std::size_t running_downloads() {
  std::size_t running = 0;
  for (const auto& [id, entry] : downloads().entries)
    if (entry->state == State::choosing || entry->state == State::running) ++running;
  return running;
}

bool hold_quit_for_downloads(std::function<void()> quit) {
  const std::size_t running = running_downloads();
  if (running == 0) return false;
  auto& all = downloads();
  all.quit_after_question = std::move(quit);
  if (all.question) {
    gtk_window_present(GTK_WINDOW(all.question));
    return true;
  }
  GtkWindow* parent = nullptr;
  for (const auto& [id, entry] : all.entries)
    if (entry->window && (entry->state == State::choosing || entry->state == State::running))
      parent = GTK_WINDOW(entry->window);
  all.question = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", quit_with_downloads_question(running).c_str());
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(all.question), "%s",
      running == 1 ? "Quitting cancels it and removes the part saved so far."
                   : "Quitting cancels them and removes the parts saved so far.");
  gtk_window_set_title(GTK_WINDOW(all.question), "Quit");
  // Assistive technology reads the window's name: the title says what the
  // question is about.
  gtk_accessible_update_property(GTK_ACCESSIBLE(all.question), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                 "Quit", -1);
  gtk_dialog_add_buttons(GTK_DIALOG(all.question), "_Keep Downloading", GTK_RESPONSE_CANCEL,
                         "_Quit", GTK_RESPONSE_ACCEPT, nullptr);
  // Anything but "Quit" (Escape, closing the dialog) keeps the downloads.
  gtk_dialog_set_default_response(GTK_DIALOG(all.question), GTK_RESPONSE_CANCEL);
  g_signal_connect(all.question, "response", G_CALLBACK(on_question_answered), nullptr);
  // Gone with its window, unanswered: nothing quits.
  g_signal_connect(all.question, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     downloads().question = nullptr;
                     downloads().quit_after_question = nullptr;
                   }),
                   nullptr);
  gtk_window_present(GTK_WINDOW(all.question));
  return true;
}

void cancel_running_downloads() {
  for (auto& [id, entry] : downloads().entries) cancel(*entry);
}

}  // namespace vorlix::platform::gtk4
