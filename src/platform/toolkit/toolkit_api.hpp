#pragma once
// The toolkit's and the engine's headers for the backend this build chose
// (VORLIX_TOOLKIT_GTK4: GTK 4 and WebKitGTK 6.0, else GTK 3 and WebKitGTK
// 4.1), and the few calls the two spell differently, so that what is the
// same in both is written once here and compiled against either.
#include <gtk/gtk.h>
#ifdef VORLIX_TOOLKIT_GTK4
#include <webkit/webkit.h>
#else
#include <webkit2/webkit2.h>
#endif

namespace vorlix::platform::toolkit {

// The window `widget` is in, or null while it is in none. [main thread]
inline GtkWindow* window_of(GtkWidget* widget) {
#ifdef VORLIX_TOOLKIT_GTK4
  GtkRoot* root = gtk_widget_get_root(widget);
  return GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
#else
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  return gtk_widget_is_toplevel(toplevel) && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel)
                                                                     : nullptr;
#endif
}

// Shows a dialog window made by this folder. [main thread]
inline void show_dialog(GtkWindow* dialog) {
#ifdef VORLIX_TOOLKIT_GTK4
  gtk_window_present(dialog);
#else
  gtk_widget_show(GTK_WIDGET(dialog));
#endif
}

// Destroys a dialog window made by this folder. [main thread]
inline void destroy_dialog(GtkWindow* dialog) {
#ifdef VORLIX_TOOLKIT_GTK4
  gtk_window_destroy(dialog);
#else
  gtk_widget_destroy(GTK_WIDGET(dialog));
#endif
}

}  // namespace vorlix::platform::toolkit
