// The file-manager revealer: ShowItems on a private session bus, answered
// through the default main context, with a bounded wait and no answer after
// the revealer is gone.
#include "platform/glib/file_manager_revealer.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "desktop_env.hpp"

namespace vorlix::platform::glib {
namespace {

namespace fs = std::filesystem;
using Uris = std::vector<std::vector<std::string>>;

// Owns org.freedesktop.FileManager1 on the private bus, on a thread of its
// own, and records ShowItems; with `answer_after` set it answers that much
// later, as a file manager that is slow to start does.
class FakeFileManager {
 public:
  explicit FakeFileManager(const std::string& address, std::chrono::milliseconds answer_after = {})
      : answer_after_(answer_after) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return state_ != State::starting; });
  }
  ~FakeFileManager() {
    {
      std::lock_guard lock(mutex_);
      if (loop_) g_main_loop_quit(loop_);
    }
    thread_.join();
  }
  bool ready() {
    std::lock_guard lock(mutex_);
    return state_ == State::ready;
  }
  Uris calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  enum class State { starting, ready, failed };

  static gboolean answer(gpointer invocation) {
    g_dbus_method_invocation_return_value(static_cast<GDBusMethodInvocation*>(invocation), nullptr);
    return G_SOURCE_REMOVE;
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                      gpointer self_ptr) {
    auto* self = static_cast<FakeFileManager*>(self_ptr);
    if (std::string_view(method) == "ShowItems") {
      std::vector<std::string> items;
      GVariantIter* iter = nullptr;
      const gchar* startup = nullptr;
      g_variant_get(params, "(as&s)", &iter, &startup);
      const gchar* item = nullptr;
      while (g_variant_iter_next(iter, "&s", &item)) items.emplace_back(item);
      g_variant_iter_free(iter);
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back(items);
    }
    if (self->answer_after_.count() > 0) {
      GSource* later = g_timeout_source_new(static_cast<guint>(self->answer_after_.count()));
      g_source_set_callback(later, answer, invocation, nullptr);
      g_source_attach(later, g_main_context_get_thread_default());
      g_source_unref(later);
    } else {
      answer(invocation);
    }
  }

  void run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface>"
        "</node>",
        nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    guint object = 0;
    GVariant* owned = nullptr;
    if (bus && node) {
      object =
          g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1",
                                            node->interfaces[0], &vtable, this, nullptr, nullptr);
      owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "RequestName",
                                          g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                                          nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    }
    {
      std::lock_guard lock(mutex_);
      state_ = owned ? State::ready : State::failed;
      if (owned) loop_ = g_main_loop_new(context, FALSE);
    }
    cv_.notify_all();
    if (owned) {
      g_variant_unref(owned);
      g_main_loop_run(loop_);
      std::lock_guard lock(mutex_);
      g_main_loop_unref(loop_);
      loop_ = nullptr;
    }
    if (object) g_dbus_connection_unregister_object(bus, object);
    if (node) g_dbus_node_info_unref(node);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    // Answers still waiting are dropped with the context.
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::chrono::milliseconds answer_after_;
  std::mutex mutex_;
  std::condition_variable cv_;
  State state_ = State::starting;
  GMainLoop* loop_ = nullptr;
  Uris calls_;
  std::thread thread_;
};

// What one show_items call answered, and when.
struct Answer {
  bool given = false;
  Result<void> shown;
  std::thread::id thread;
};

// Runs the default main context, as the application's loop does, until
// `answer` is given or `limit` has passed.
void run_loop_until(const Answer& answer, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!answer.given && std::chrono::steady_clock::now() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

Revealer::Done record(Answer& answer) {
  return [&answer](Result<void> shown) {
    EXPECT_FALSE(answer.given) << "answered twice";
    answer = {true, std::move(shown), std::this_thread::get_id()};
  };
}

class FileManagerReveal : public ::testing::Test {
 protected:
  void SetUp() override {
    address_ = testing::desktop_env().bus_address;
    if (address_.empty()) GTEST_SKIP() << "dbus-daemon not available";
    char tmpl[] = "/tmp/vorlix-reveal-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = fs::canonical(tmpl);
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "sub/a b.txt") << "x";
    std::ofstream(dir_ / "c.txt") << "x";
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string address_;
  fs::path dir_;
};

TEST_F(FileManagerReveal, FileManagerIsAskedForFileUris) {
  FakeFileManager fm(address_);
  ASSERT_TRUE(fm.ready());
  const std::string odd = (dir_ / "sub/\xff odd").string();
  std::ofstream(odd) << "x";

  FileManagerRevealer revealer(address_);
  Answer answer;
  revealer.show_items({(dir_ / "sub/a b.txt").string(), (dir_ / "c.txt").string(), odd},
                      record(answer));
  // Never inside the call, even on the loop's own thread.
  EXPECT_FALSE(answer.given);
  run_loop_until(answer, std::chrono::seconds(20));
  ASSERT_TRUE(answer.given);
  EXPECT_TRUE(answer.shown) << answer.shown.error().message;
  EXPECT_EQ(answer.thread, std::this_thread::get_id());
  const std::string base = "file://" + dir_.string();
  EXPECT_EQ(fm.calls(),
            (Uris{{base + "/sub/a%20b.txt", base + "/c.txt", base + "/sub/%FF%20odd"}}));

  // The production form reaches the same bus as the session bus, and may be
  // called from a worker; the answer still comes on the loop's thread.
  FileManagerRevealer session;
  Answer second;
  std::thread([&] { session.show_items({(dir_ / "c.txt").string()}, record(second)); }).join();
  run_loop_until(second, std::chrono::seconds(20));
  ASSERT_TRUE(second.given);
  EXPECT_TRUE(second.shown);
  EXPECT_EQ(second.thread, std::this_thread::get_id());
  EXPECT_EQ(fm.calls().size(), 2u);
}

TEST_F(FileManagerReveal, NoFileManagerOrNoBusIsAnError) {
  for (const std::string& address : {address_, "unix:path=" + (dir_ / "no-bus").string()}) {
    FileManagerRevealer revealer(address);
    Answer answer;
    revealer.show_items({(dir_ / "c.txt").string()}, record(answer));
    run_loop_until(answer, std::chrono::seconds(20));
    ASSERT_TRUE(answer.given) << address;
    EXPECT_FALSE(answer.shown) << address;
  }
}

// A file manager that never answers in time costs the bound, not more, and
// its late answer is not taken for a second one.
TEST_F(FileManagerReveal, ASlowFileManagerIsCutAtTheBound) {
  FakeFileManager fm(address_, std::chrono::milliseconds(3000));
  ASSERT_TRUE(fm.ready());
  FileManagerRevealer revealer(address_, 500);
  Answer answer;
  const auto started = std::chrono::steady_clock::now();
  revealer.show_items({(dir_ / "c.txt").string()}, record(answer));
  run_loop_until(answer, std::chrono::seconds(20));
  ASSERT_TRUE(answer.given);
  ASSERT_FALSE(answer.shown);
  EXPECT_EQ(answer.shown.error().message, "the file manager did not answer in time");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900));
  EXPECT_EQ(fm.calls().size(), 1u);
  // The fake's answer arrives now and finds nothing to answer.
  Answer none;
  run_loop_until(none, std::chrono::milliseconds(3500));
}

// The answers hold the service's reply channels: once the revealer is gone
// none may run, whether the call was still queued or already on the bus.
TEST_F(FileManagerReveal, NoAnswerAfterTheRevealerIsGone) {
  FakeFileManager fm(address_, std::chrono::milliseconds(500));
  ASSERT_TRUE(fm.ready());
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  int answers = 0;
  {
    FileManagerRevealer revealer(address_);
    auto counting = [&answers, alive](Result<void>) { ++answers; };
    revealer.show_items({(dir_ / "c.txt").string()}, counting);
    // Let the first call reach the file manager, then queue a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fm.calls().empty() && std::chrono::steady_clock::now() < deadline)
      g_main_context_iteration(nullptr, FALSE);
    ASSERT_EQ(fm.calls().size(), 1u);
    revealer.show_items({(dir_ / "c.txt").string()}, counting);
    alive.reset();
  }
  // What the answers held is released with the revealer.
  EXPECT_TRUE(watch.expired());
  Answer none;
  run_loop_until(none, std::chrono::milliseconds(1500));
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(fm.calls().size(), 1u);
}

}  // namespace
}  // namespace vorlix::platform::glib
