// Revealing files: paths resolved first, then FileManager1.ShowItems on the
// session bus, or the folder opened when no file manager answers.
#include "opener/reveal.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "desktop_env.hpp"
#include "service_fixture.hpp"

namespace vorlix::opener {
namespace {

namespace fs = std::filesystem;

// Owns org.freedesktop.FileManager1 on the private bus and records ShowItems.
class FakeFileManager {
 public:
  explicit FakeFileManager(const std::string& address) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return state_ != State::Starting; });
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
    return state_ == State::Ready;
  }
  std::vector<std::vector<std::string>> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  enum class State { Starting, Ready, Failed };

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                      gpointer self_ptr) {
    auto* self = static_cast<FakeFileManager*>(self_ptr);
    std::vector<std::string> items;
    if (std::string_view(method) == "ShowItems") {
      GVariantIter* iter = nullptr;
      const gchar* startup = nullptr;
      g_variant_get(params, "(as&s)", &iter, &startup);
      const gchar* item = nullptr;
      while (g_variant_iter_next(iter, "&s", &item)) items.emplace_back(item);
      g_variant_iter_free(iter);
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back(items);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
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
      state_ = owned ? State::Ready : State::Failed;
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
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  State state_ = State::Starting;
  GMainLoop* loop_ = nullptr;
  std::vector<std::vector<std::string>> calls_;
  std::thread thread_;
};

class Reveal : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlix-reveal-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = fs::canonical(tmpl);
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "sub/a b.txt") << "x";
    std::ofstream(dir_ / "c.txt") << "x";
    fs::create_symlink(dir_ / "sub/a b.txt", dir_ / "link");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Reveal, CanonicalPathsInOrder) {
  const auto r = canonicalize_all(
      {(dir_ / "sub/../c.txt").string(), (dir_ / "link").string(), (dir_ / "./sub").string()});
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r,
            (std::vector<std::string>{(dir_ / "c.txt").string(), (dir_ / "sub/a b.txt").string(),
                                      (dir_ / "sub").string()}));
}

TEST_F(Reveal, ServiceRevealsNothingWhenAPathIsMissing) {
  testing::ServiceHarness h;
  const std::string missing = (dir_ / "missing.txt").string();
  nlohmann::json args = {{"paths", {(dir_ / "c.txt").string(), missing}}};
  auto out = h.call("reveal_item_in_dir", args.dump());
  ASSERT_TRUE(out.reply);
  EXPECT_FALSE(h.replied_before_pool);
  EXPECT_EQ(out.reply->body, nlohmann::json(missing + ": No such file or directory").dump());
  EXPECT_TRUE(h.revealer->calls.empty());

  out = h.call("reveal_item_in_dir", R"({"paths":[]})");
  EXPECT_EQ(out.reply->body, "null");
  EXPECT_TRUE(h.revealer->calls.empty());

  args = {{"paths", {(dir_ / "link").string()}}};
  out = h.call("reveal_item_in_dir", args.dump());
  EXPECT_EQ(out.reply->body, "null");
  EXPECT_EQ(h.revealer->calls,
            (std::vector<std::vector<std::string>>{{(dir_ / "sub/a b.txt").string()}}));
}

TEST_F(Reveal, FileManagerIsAskedToShowTheItems) {
  const std::string address = testing::desktop_env().bus_address;
  if (address.empty()) GTEST_SKIP() << "dbus-daemon not available";
  FakeFileManager fm(address);
  ASSERT_TRUE(fm.ready());
  const std::string odd = (dir_ / "sub/\xff odd").string();
  std::ofstream(odd) << "x";

  testing::RecordingLauncher fallback;
  DesktopRevealer revealer(fallback, address);
  ASSERT_TRUE(
      revealer.show_items({(dir_ / "sub/a b.txt").string(), (dir_ / "c.txt").string(), odd}));
  const std::string base = "file://" + dir_.string();
  EXPECT_EQ(fm.calls(), (std::vector<std::vector<std::string>>{
                            {base + "/sub/a%20b.txt", base + "/c.txt", base + "/sub/%FF%20odd"}}));
  EXPECT_TRUE(fallback.launches.empty());

  // The production form reaches the same bus as the session bus.
  DesktopRevealer session(fallback);
  ASSERT_TRUE(session.show_items({(dir_ / "c.txt").string()}));
  EXPECT_EQ(fm.calls().size(), 2u);
}

TEST_F(Reveal, WithoutAFileManagerEachFolderIsOpenedOnce) {
  const std::string address = testing::desktop_env().bus_address;
  if (address.empty()) GTEST_SKIP() << "dbus-daemon not available";
  testing::RecordingLauncher fallback;
  DesktopRevealer revealer(fallback, address);
  // Items in two folders, one folder named twice: each folder opens once, in
  // the order the paths first name it.
  ASSERT_TRUE(revealer.show_items({(dir_ / "sub/a b.txt").string(), (dir_ / "c.txt").string(),
                                   (dir_ / "sub/d.txt").string(), (dir_ / "sub").string()}));
  EXPECT_EQ(fallback.launches,
            (std::vector<testing::Launch>{{(dir_ / "sub").string(), std::nullopt},
                                          {dir_.string(), std::nullopt}}));

  // A folder that cannot be opened is named in the error; the others still open.
  fallback.launches.clear();
  fallback.result = fail("No such file or directory");
  const auto failed = revealer.show_items({(dir_ / "c.txt").string()});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message,
            "could not open " + dir_.string() + ": No such file or directory");
  fallback.result = {};
  const auto partly = revealer.show_items({"/", (dir_ / "c.txt").string()});
  ASSERT_FALSE(partly);
  EXPECT_EQ(partly.error().message, "Path doesn't have a parent: /");
  EXPECT_EQ(fallback.launches.back().target, dir_.string());
  fallback.launches.clear();

  // No bus at all works the same way.
  DesktopRevealer nowhere(fallback, "unix:path=" + (dir_ / "no-bus").string());
  ASSERT_TRUE(nowhere.show_items({(dir_ / "c.txt").string()}));
  EXPECT_EQ(fallback.launches.back().target, dir_.string());
  EXPECT_EQ(nowhere.show_items({"/"}).error().message, "Path doesn't have a parent: /");
}

}  // namespace
}  // namespace vorlix::opener
