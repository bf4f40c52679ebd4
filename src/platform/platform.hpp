#pragma once
// The one interface between the shell and the operating system: the event
// loop, windows, the web view inside a window, monitors and the menu bar.
// A backend lives in its own folder (gtk/); nothing declared here names a
// toolkit type, so the shell compiles without any toolkit header.
//
// Threads: every declaration carries its rule as a tag that opens its
// comment: [main thread] (call it, or it is called, on the main thread only)
// or [any thread]. A tag on a class or struct covers its members; a member
// tagged otherwise is the exception. See docs/architecture.md.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/drag_phase.hpp"
#include "base/error.hpp"
#include "base/http_message.hpp"
#include "base/not_available.hpp"
#include "base/theme.hpp"
#include "platform/menu.hpp"

namespace vorlix::platform {

// [any thread] Physical pixels are device pixels; logical = physical / scale factor.
struct PhysicalSize {
  int width = 0;
  int height = 0;
  bool operator==(const PhysicalSize&) const = default;
};
// [any thread]
struct PhysicalPosition {
  int x = 0;
  int y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};
// [any thread]
struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
  bool operator==(const PhysicalRect&) const = default;
};
// [any thread]
struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};
// [any thread]
struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

// [any thread]
struct Monitor {
  std::string name;
  PhysicalRect bounds;
  PhysicalRect work_area;  // without panels and docks
  double scale_factor = 1;
};

// [any thread] The bridge reads the same values: the shell passes them
// through as they are.
using vorlix::DragPhase;
using vorlix::Header;
using vorlix::Headers;
using vorlix::SchemeRequest;
using vorlix::SchemeResponse;
using vorlix::Theme;

// ---------------------------------------------------------------- web view

// A request the page made to the application's URL scheme (SchemeRequest)
// comes with its body unread behind `read_body` (empty when the request had
// none); a body nobody asks for is never read.

// [main thread] Finishes one scheme request. It may be kept and used later
// (an asynchronous reply). Only the first finish counts. Dropping it
// unfinished leaves the request pending in the page, which is what a request
// that deserves no answer gets.
class SchemeResponder {
 public:
  virtual ~SchemeResponder() = default;
  virtual void finish(SchemeResponse response) = 0;
};
// [main thread] Called there with each request to the view's scheme.
using SchemeHandler =
    std::function<void(SchemeRequest request, std::shared_ptr<SchemeResponder> responder)>;

// [any thread] A message page script posted through the message transport, with the facts
// of the frame that posted it as the backend's own code saw them (page script
// cannot choose them): whether it is the top frame, the URL of the document
// running in it, never one it is still loading, and that document's token
// (see bridge/page_call.hpp), for scripts that answer it.
struct ScriptMessage {
  std::string text;
  bool main_frame = false;
  std::string frame_url;
  std::string document;
};
// [main thread] Called there with each message.
using ScriptMessageHandler = std::function<void(ScriptMessage message)>;

// [any thread] Files dragged over a window. `paths` is filled for enter and drop;
// `position` (inside the window, physical pixels) for enter, over and drop.
struct FileDrag {
  DragPhase phase = DragPhase::enter;
  std::vector<std::string> paths;
  PhysicalPosition position;
};

// [main thread] Handed to Window::add_web_view; every handler and callback
// here is called on the main thread.
struct WebViewOptions {
  std::string label = "main";
  std::string url;  // loaded at creation
  // Run at document start in the top frame of every page, in this order.
  std::vector<std::string> document_start_scripts;
  std::optional<std::string> user_agent;  // absent: the engine's own
  bool zoom_hotkeys = false;
  bool devtools = false;
  // Drags of files are the shell's (on_file_drag) and never reach the
  // engine; every other drag stays the engine's, as in a browser.
  bool shell_handles_file_drops = true;

  // The application's URL scheme ("ipc"), served by `scheme_handler`.
  std::string scheme = "ipc";
  SchemeHandler scheme_handler;
  // Messages posted by page script in any frame of this view.
  ScriptMessageHandler message_handler;

  // The engine's content process ended (crash or kill). The view keeps the
  // last frame; call WebView::reload to bring the page back.
  std::function<void()> on_web_process_terminated;
  std::function<void(const FileDrag&)> on_file_drag;
  // A page started (false) or finished (true) loading `url`.
  std::function<void(const std::string& url, bool finished)> on_page_load;
  // The main frame committed a new document at `url` (first load, reload,
  // navigation, the reload after a content-process crash). From here on the
  // earlier document no longer runs: state kept for it must not reach this one.
  std::function<void(const std::string& url)> on_main_frame_commit;
};

// [main thread]
class WebView {
 public:
  virtual ~WebView() = default;
  virtual const std::string& label() const = 0;
  virtual void load_url(std::string_view url) = 0;
  // Reloads the current page; after the content process ended this loads
  // the URL the view showed at that moment.
  virtual void reload() = 0;
  // Evaluates script in the top frame. Scripts run in the order of the calls.
  virtual void evaluate_script(std::string_view script) = 0;
  virtual std::string url() const = 0;

  // ---- Place and changes, for the page's web-view commands.
  // Inside its window, physical pixels.
  virtual PhysicalRect bounds() const { return {}; }
  virtual Result<void> set_zoom(double factor) {
    (void)factor;
    return not_available("zooming");
  }
  virtual Result<void> set_visible(bool on) {
    (void)on;
    return not_available("hiding web views");
  }
  virtual Result<void> focus() { return not_available("focusing web views"); }
};

// ------------------------------------------------------------------ window

// [any thread] A window's own icon: 8-bit RGBA rows, top to bottom.
struct WindowIcon {
  std::string rgba;
  int width = 0;
  int height = 0;
};

// [any thread]
struct WindowOptions {
  std::string label = "main";
  std::string title;
  LogicalSize inner_size{800, 600};
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalSize> max_inner_size;
  std::optional<LogicalPosition> position;  // absent: the system places it
  bool resizable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool maximized = false;
  bool fullscreen = false;
  // The small icon always comes with the window; the larger sizes of a
  // taskbar or window switcher come from the desktop's icon theme under
  // `icon_name`, once the package has installed them there.
  std::optional<WindowIcon> icon;
  std::string icon_name;
};

// [main thread] What the backend tells the shell about one window. Every
// callback is optional and is called on the main thread.
struct WindowCallbacks {
  // The user or the system asked to close the window. Return true to keep it
  // open; otherwise it is destroyed.
  std::function<bool()> on_close_requested;
  // The native window is gone. The Window object may be dropped from here.
  std::function<void()> on_destroyed;
  std::function<void(PhysicalSize inner)> on_resized;
  std::function<void(PhysicalPosition outer)> on_moved;
  std::function<void(bool focused)> on_focus_changed;
  std::function<void(double scale_factor)> on_scale_changed;
  std::function<void(Theme)> on_theme_changed;
};

// [any thread] Window properties the page can read and, where the grant
// allows, change.
// The shell's window commands ask for them by these names too.
enum class WindowTrait {
  focused,     // set with focus()
  fullscreen,  // set with set_fullscreen()
  maximized,   // set with set_maximized()
  minimized,
  visible,
  decorated,
  resizable,
  maximizable,
  minimizable,
  closable,
  enabled,  // takes input
  always_on_top,
  focusable,
  skip_taskbar,
};

// [main thread]
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  // Puts a web view into the window, filling its content area. One per window.
  virtual Result<WebView*> add_web_view(WebViewOptions options) = 0;
  virtual WebView* web_view() = 0;

  virtual void show() = 0;
  virtual void focus() = 0;
  // Brings the window forward at the request of another process (a later
  // launch): shown, de-iconified, raised and focused as far as the window
  // manager allows. `activation_token` is the desktop's startup-notification
  // or activation token that launch was started with; empty when it had none.
  virtual void present(std::string_view activation_token) {
    (void)activation_token;
    focus();
  }
  // Asks for a close as the user would: on_close_requested decides.
  virtual void request_close() = 0;
  // Destroys the window at once, with no close request.
  virtual void destroy() = 0;

  virtual PhysicalSize inner_size() const = 0;
  virtual PhysicalSize outer_size() const = 0;
  virtual PhysicalPosition inner_position() const = 0;
  virtual PhysicalPosition outer_position() const = 0;
  virtual double scale_factor() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_fullscreen() const = 0;

  virtual void iconify() = 0;
  virtual void toggle_maximize() = 0;
  virtual void set_fullscreen(bool on) = 0;

  // ---- Further state and changes, for the page's window commands. The
  // defaults describe a plain shown window and refuse every change, so a
  // backend without one reports it instead of pretending.
  virtual std::string title() const { return {}; }
  virtual bool trait(WindowTrait trait) const {
    switch (trait) {
      case WindowTrait::focused:
        return is_focused();
      case WindowTrait::fullscreen:
        return is_fullscreen();
      case WindowTrait::maximized:
        return is_maximized();
      case WindowTrait::minimized:
      case WindowTrait::always_on_top:
      case WindowTrait::skip_taskbar:
        return false;
      default:
        return true;
    }
  }
  virtual Result<void> set_trait(WindowTrait trait, bool on) {
    (void)trait;
    (void)on;
    return not_available("changing this window property");
  }
  virtual Result<void> set_title(std::string_view title) {
    (void)title;
    return not_available("setting the title");
  }
  virtual Result<void> set_maximized(bool on) {
    (void)on;
    return not_available("maximizing");
  }
  virtual Result<void> set_outer_position(PhysicalPosition position) {
    (void)position;
    return not_available("moving windows");
  }
  virtual Result<void> set_inner_size(PhysicalSize size) {
    (void)size;
    return not_available("resizing windows");
  }
  // Limits of the inner size; nullopt lifts a limit.
  virtual Result<void> set_size_limits(std::optional<PhysicalSize> min,
                                       std::optional<PhysicalSize> max) {
    (void)min;
    (void)max;
    return not_available("limiting the window size");
  }
  // Lets the user move the window with the pointer button held now.
  virtual Result<void> begin_move_drag() { return not_available("dragging windows"); }
  // 8-bit RGBA rows, top to bottom; empty `rgba` removes the icon.
  virtual Result<void> set_icon(std::string_view rgba, int width, int height) {
    (void)rgba;
    (void)width;
    (void)height;
    return not_available("setting window icons");
  }

  // This window's own menu bar, replacing the application's; nullopt goes
  // back to the application's. Activations of the shell's items go to
  // `on_activate`.
  virtual Result<void> set_menu_bar(std::optional<MenuBar> menu,
                                    MenuActivationHandler on_activate) {
    (void)menu;
    (void)on_activate;
    return not_available("a window's own menu bar");
  }
  // A context menu over the window, at `at` (logical pixels inside the
  // window) or at the pointer.
  virtual Result<void> popup_menu(MenuItem menu, std::optional<LogicalPosition> at,
                                  MenuActivationHandler on_activate) {
    (void)menu;
    (void)at;
    (void)on_activate;
    return not_available("showing a context menu");
  }
};

// -------------------------------------------------------------- event loop

// [main thread] A task waiting for its time on the main loop
// (Platform::run_later). Destroying the handle before the task ran cancels
// it; destroying it after, also from inside the task, does nothing.
class DelayedTask {
 public:
  virtual ~DelayedTask() = default;
};

// [main thread] The members below that any thread may call say so.
class Platform {
 public:
  virtual ~Platform() = default;

  // Runs the event loop on the calling (main) thread: `on_ready` runs once the
  // loop runs; returns the code given to quit.
  virtual int run(std::function<void()> on_ready) = 0;
  // Stops the loop; run returns `exit_code`.
  virtual void quit(int exit_code) = 0;
  // [any thread] Queues `task` to run on the main thread inside the loop;
  // tasks run in the order posted.
  virtual void post(std::function<void()> task) = 0;
  // [any thread] Runs `task` on the main thread in the same order as post:
  // at once when called there while no posted task is still waiting, else
  // queued as post queues it.
  virtual void run_in_order(std::function<void()> task) { post(std::move(task)); }
  // [any thread]
  virtual bool is_main_thread() const = 0;
  // Runs `task` once on the main thread, inside the loop, `delay` from now,
  // unless the returned handle is destroyed first.
  virtual Result<std::unique_ptr<DelayedTask>> run_later(std::chrono::milliseconds delay,
                                                         std::function<void()> task) {
    (void)delay;
    (void)task;
    return not_available("running a task later");
  }

  virtual std::optional<Monitor> primary_monitor() const = 0;

  // ---- Desktop facts and process-wide appearance, for the page's window
  // commands.
  virtual std::vector<Monitor> monitors() const {
    if (auto primary = primary_monitor()) return {*primary};
    return {};
  }
  // The pointer on the desktop, physical pixels.
  virtual PhysicalPosition cursor_position() const { return {}; }
  virtual Theme theme() const { return Theme::light; }
  // nullopt: follow the system's appearance again.
  virtual Result<void> set_theme(std::optional<Theme> theme) {
    (void)theme;
    return not_available("setting the theme");
  }

  virtual Result<std::unique_ptr<Window>> create_window(WindowOptions options,
                                                        WindowCallbacks callbacks) = 0;

  // Installs the application's menu bar on every window, present and future.
  virtual Result<void> set_menu_bar(MenuBar menu, MenuActivationHandler on_activate) = 0;

  // Quitting while the web view's downloads run asks the user first. With
  // none running this returns false and the caller quits now. Otherwise it
  // asks and returns true: `quit` runs later, on the main thread, only if the
  // user still wants to quit, once the downloads are cancelled and their
  // partial files removed.
  virtual bool hold_quit_for_downloads(std::function<void()> quit) {
    (void)quit;
    return false;
  }
};

// ---------------------------------------------------------- one instance
// One Vorlix runs per user: a later launch hands its request over to the
// running one and ends. Claimed once, at start-up, before the event loop.

// [any thread] A later launch's request: bring the window forward.
struct Activation {
  // The startup-notification (X11) or activation (Wayland) token the later
  // launch was given by its launcher; empty when it had none.
  std::string token;
};

// [main thread] This process's claim to be the one running instance, held
// until the process ends (the system lets go of it then, however the process ends).
class InstanceClaim {
 public:
  virtual ~InstanceClaim() = default;
  // Later launches' requests go to `handler`, on the main thread while the
  // event loop runs. Requests that came before the handler are delivered to
  // it, in order, when it is set.
  virtual void on_activation(std::function<void(Activation)> handler) = 0;
};

// [any thread]
struct ClaimResult {
  enum class Outcome {
    claimed,      // this process goes on as the one instance; `claim` holds
                  // the claim (null where nothing could be claimed)
    handed_over,  // a running instance took the request: this launch is done
    in_use,       // another instance holds the web data and could not be asked
    no_answer,    // a running instance was asked and did not answer
  };
  Outcome outcome = Outcome::claimed;
  std::unique_ptr<InstanceClaim> claim;
  // in_use: the web data folder that is in use. Otherwise empty.
  std::string data_folder;
  // A fact worth one line on standard error even though start-up goes on
  // (the web data could not be locked); empty when there is none.
  std::string warning;
};

// [main thread] Claims the one instance for the application identifier
// `identifier` (a reverse-DNS name, which also names the instance on the
// session bus), before the event loop is created; starts no window and touches no
// web data unless the claim succeeds.
using InstanceClaimer = std::function<ClaimResult(std::string_view identifier)>;

// ------------------------------------------------------------------ desktop
// Handing URLs and files to the user's other programs. Unlike the rest of
// this file, any thread may call these: the opener calls them from its
// workers, and a launch may wait for the program it started.

// [any thread]
enum class TargetKind { url, path };

// [any thread]
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts the default handler for `target` and returns without waiting for
  // it. Fails only when the handler could not be started.
  virtual Result<void> open_default(const std::string& target) = 0;
  // Starts the application with desktop-file id `app` on `target` and waits
  // for it; a non-zero exit status is an error.
  virtual Result<void> open_with(const std::string& app, const std::string& target,
                                 TargetKind kind) = 0;
};

// [any thread] Shows files selected in the desktop's file manager.
class Revealer {
 public:
  // [main thread] Called there, once per show_items.
  using Done = std::function<void(Result<void> shown)>;
  // [main thread] Destroying the revealer drops the `done` of every call
  // still pending without running it.
  virtual ~Revealer() = default;
  // `paths` are absolute and canonical. Returns at once; `done` runs once,
  // later, on the main thread: an error when no file manager showed the
  // items (none running, no bus, no answer in time).
  virtual void show_items(std::vector<std::string> paths, Done done) = 0;
};

// [main thread] Creates the platform (the event loop and its toolkit).
// Called once.
using PlatformFactory = std::function<Result<std::unique_ptr<Platform>>()>;

}  // namespace vorlix::platform
