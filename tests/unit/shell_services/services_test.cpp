/*
 * Sends JSON commands to the image, resources, app and path services through call() and compares
 * their replies, and exercises ResourceTables directly. The link between the services is the
 * resource id: one service stores an object in a shared ResourceTables and replies with its id,
 * and a later command, even on another service, finds the object by that id and the calling window
 * and web view. expect_ok and expect_error check that a command was handled with one reply before
 * its value is compared. The error texts are part of what is tested, so a change of wording in a
 * service has to be matched here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service_call.hpp"
#include "shell/services/app_service.hpp"
#include "shell/services/image_resource.hpp"
#include "shell/services/image_service.hpp"
#include "shell/services/path/path_service.hpp"
#include "shell/services/resources_service.hpp"

namespace vorlix::shell {
namespace {

using testing::call;
using testing::Called;

// Suits JSON and error replies; raw bytes are not JSON, and the parser throws on them.
nlohmann::json value_of(const Called& c) { return nlohmann::json::parse(c.body()); }

// A failed ASSERT leaves this helper but not the calling test. The count check comes before ok()
// and value_of() so that a missing reply is reported as such and its body is not read. The body is
// a JSON string, so it is parsed before it is compared with the plain message.
void expect_error(const Called& c, std::string_view message) {
  ASSERT_TRUE(c.handled);
  ASSERT_EQ(c.replies, 1);
  ASSERT_FALSE(c.ok()) << c.body();
  EXPECT_EQ(value_of(c), message);
}

// The ASSERT macros need a function returning void, so this one records a failure and carries on.
// The null it then returns may equal what a test expects, but the recorded failure still fails
// that test.
nlohmann::json expect_ok(const Called& c) {
  EXPECT_TRUE(c.handled);
  EXPECT_EQ(c.replies, 1);
  if (!c.ok()) {
    ADD_FAILURE() << (c.reply ? c.body() : "no reply");
    return nullptr;
  }
  return value_of(c);
}

// ----------------------------------------------------------------- image

class ImageServiceTest : public ::testing::Test {
 protected:
  // Declared before the service because members are initialised in that order and the service is
  // built from this pointer. The test keeps its own share so that it can look into the tables the
  // service uses.
  std::shared_ptr<ResourceTables> tables = std::make_shared<ResourceTables>();
  ImageService image{tables};
};

// Two pixels in one row need 2 x 1 x 4 = 8 bytes, which is the length of the array sent.
TEST_F(ImageServiceTest, NewThenSizeAndRgbaGiveThePixelsBack) {
  const nlohmann::json rid =
      expect_ok(call(image, "new", R"({"rgba":[1,2,3,4,250,251,252,255],"width":2,"height":1})"));
  ASSERT_TRUE(rid.is_number_unsigned());
  const std::string by_rid = R"({"rid":)" + rid.dump() + "}";
  EXPECT_EQ(expect_ok(call(image, "size", by_rid)), (nlohmann::json{{"width", 2}, {"height", 1}}));
  // Checked by hand rather than with expect_ok, which would try to parse the raw bytes as JSON.
  const Called rgba = call(image, "rgba", by_rid);
  ASSERT_TRUE(rgba.ok());
  EXPECT_EQ(rgba.reply->kind, bridge::Reply::Kind::ok_raw);
  // The values from 250 up would change if the bytes were passed through a text encoding on the
  // way.
  EXPECT_EQ(rgba.body(), std::string("\x01\x02\x03\x04\xfa\xfb\xfc\xff", 8));
}

TEST_F(ImageServiceTest, RefusesWrongPixelCountsAndBadBytes) {
  // The size needs 1 x 1 x 4 = 4 bytes, one more than was sent.
  expect_error(call(image, "new", R"({"rgba":[1,2,3],"width":1,"height":1})"),
               "an image of 1 x 1 pixels needs 4 RGBA bytes, got 3");
  // The byte count alone would let this through, since 0 x 5 x 4 = 0 matches the empty array. The
  // sides are therefore checked on their own.
  expect_error(call(image, "new", R"({"rgba":[],"width":0,"height":5})"),
               "an image needs a width and a height of at least 1 pixel, got 0 x 5");
  // 65536 x 65536 x 4 does not fit 32 bits; the check must not wrap to 0.
  expect_error(call(image, "new", R"({"rgba":[],"width":65536,"height":65536})"),
               "an image of 65536 x 65536 pixels needs 17179869184 RGBA bytes, got 0");
  // 256 is the first value past a byte; it must be refused, not cut down to 0.
  expect_error(call(image, "new", R"({"rgba":[1,256,0,0],"width":1,"height":1})"),
               "invalid args `rgba` for command `new`: invalid value: integer `256`, expected a "
               "byte (0 to 255)");
  expect_error(call(image, "new", R"({"rgba":[1,"x",0,0],"width":1,"height":1})"),
               "invalid args `rgba` for command `new`: invalid type: string \"x\", expected a "
               "byte (0 to 255)");
  expect_error(call(image, "new", R"({"rgba":"abcd","width":1,"height":1})"),
               "invalid args `rgba` for command `new`: invalid type: string \"abcd\", expected a "
               "sequence of bytes");
  // Four bytes would fit one pixel, so the missing width is the sole reason for the refusal.
  expect_error(call(image, "new", R"({"rgba":[1,2,3,4],"height":1})"),
               "invalid args `width` for command `new`: command new missing required key width");
  // A refused command must not leave a half-made image behind in the tables.
  EXPECT_EQ(tables->size(), 0u);
}

// An id owned by another web view gets the same "not found" text as one that does not exist, so a
// page cannot learn from the reply that the id is in use elsewhere.
TEST_F(ImageServiceTest, UnknownOrForeignIdsAreErrors) {
  expect_error(call(image, "size", R"({"rid":99})"), "resource id 99 not found");
  const nlohmann::json rid =
      expect_ok(call(image, "new", R"({"rgba":[0,0,0,0],"width":1,"height":1})", "main", "main"));
  // An image belongs to the web view that made it.
  expect_error(call(image, "rgba", R"({"rid":)" + rid.dump() + "}", "other", "other"),
               "resource id " + rid.dump() + " not found");
}

// A command the service knows but cannot carry out is handled and answered with an error. A name
// it does not know, such as from_file, is left unhandled with no reply expected.
TEST_F(ImageServiceTest, DecodingIsNotPartOfThisBuild) {
  expect_error(call(image, "from_bytes", R"({"bytes":[137,80,78,71]})"),
               "creating an image from bytes is not supported in this build");
  expect_error(call(image, "from_path", R"({"path":"/tmp/x.png"})"),
               "creating an image from a path is not supported in this build");
  EXPECT_FALSE(call(image, "from_file", "{}").handled);
}

// ------------------------------------------------------------- resources

struct MenuLike final : Resource {
  explicit MenuLike(int* destroyed) : destroyed(destroyed) {}
  // Runs when the last shared_ptr goes, so the counter tells an object that was really released
  // from one whose id merely stopped resolving.
  ~MenuLike() override { ++*destroyed; }
  // This text ends up in the find_as error when the resource turns out to be of another type.
  std::string_view kind() const override { return "menu"; }
  int* destroyed;
};

// find() and close() take an id and an owner but not which table to look in, so ids have to differ
// between the application, window and web view tables.
TEST(ResourceTables, LookupOrderIdsAndKinds) {
  ResourceTables tables;
  int destroyed = 0;
  const ResourceId app = tables.add_to_app(std::make_shared<MenuLike>(&destroyed)).value();
  const ResourceId win =
      tables.add_to_window("main", std::make_shared<MenuLike>(&destroyed)).value();
  const ResourceId view =
      tables.add_to_webview("main", std::make_shared<MenuLike>(&destroyed)).value();
  EXPECT_NE(app, 0u);
  EXPECT_NE(app, win);
  EXPECT_NE(win, view);
  const ResourceOwner main{"main", "main"};
  const ResourceOwner other{"other", "other"};
  EXPECT_TRUE(tables.find(app, main).has_value());
  EXPECT_TRUE(tables.find(app, other).has_value());  // the application's table is shared
  EXPECT_TRUE(tables.find(win, main).has_value());
  // Having the right id is not enough: a window's or web view's resource is found just for an
  // owner with matching labels.
  EXPECT_FALSE(tables.find(win, other).has_value());
  EXPECT_FALSE(tables.find(view, other).has_value());
  // The id resolves but the object is a MenuLike. The caller's phrase "an image" goes into the
  // message, next to the kind the object reports.
  auto as_image = tables.find_as<ImageResource>(view, main, "an image");
  ASSERT_FALSE(as_image.has_value());
  EXPECT_EQ(as_image.error().message,
            "resource id " + std::to_string(view) + " is not an image (kind: menu)");

  // The table holds the last reference here, so closing the id destroys the object at once and the
  // counter goes from 0 to 1.
  ASSERT_TRUE(tables.close(view, main).has_value());
  EXPECT_EQ(destroyed, 1);
  // Closing twice is an error, not a silent success.
  EXPECT_EQ(tables.close(view, main).error().message,
            "resource id " + std::to_string(view) + " not found");
  // A closed id is never handed out again.
  EXPECT_NE(tables.add_to_webview("main", std::make_shared<MenuLike>(&destroyed)).value(), view);
}

TEST(ResourceTables, ClearingAWindowOrEverythingDestroysTheResources) {
  ResourceTables tables;
  int destroyed = 0;
  tables.add_to_app(std::make_shared<MenuLike>(&destroyed)).value();
  tables.add_to_window("main", std::make_shared<MenuLike>(&destroyed)).value();
  tables.add_to_window("second", std::make_shared<MenuLike>(&destroyed)).value();
  tables.add_to_webview("main", std::make_shared<MenuLike>(&destroyed)).value();
  // One of the four resources belongs to "second", so one is destroyed and three stay. size()
  // counts the application, window and web view tables together.
  tables.clear_window("second");
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(tables.size(), 3u);
  tables.clear_all();
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(tables.size(), 0u);
}

// The exit clean-up's first step: only the application's table goes, and a
// destructor that looks at the tables does not deadlock on their lock.
struct CountingOnDestroy final : Resource {
  CountingOnDestroy(const ResourceTables& tables, std::size_t* seen) : tables(tables), seen(seen) {}
  // Records size() as seen during destruction. With two other resources stored, 2 means this entry
  // had already left its table, while 3 would mean it was still listed.
  ~CountingOnDestroy() override { *seen = tables.size(); }
  std::string_view kind() const override { return "menu"; }
  const ResourceTables& tables;
  std::size_t* seen;
};

TEST(ResourceTables, ClearingTheApplicationTableKeepsWindowsAndWebViews) {
  ResourceTables tables;
  int destroyed = 0;
  // No count in this test can reach 99, so a destructor that did not run is told apart from one
  // that did.
  std::size_t seen = 99;
  tables.add_to_app(std::make_shared<CountingOnDestroy>(tables, &seen)).value();
  const ResourceId win =
      tables.add_to_window("main", std::make_shared<MenuLike>(&destroyed)).value();
  const ResourceId view =
      tables.add_to_webview("main", std::make_shared<MenuLike>(&destroyed)).value();
  tables.clear_app();
  EXPECT_EQ(seen, 2u);  // ran after the application's table was emptied
  EXPECT_EQ(destroyed, 0);
  const ResourceOwner main{"main", "main"};
  EXPECT_TRUE(tables.find(win, main).has_value());
  EXPECT_TRUE(tables.find(view, main).has_value());
}

// Both services share one ResourceTables, so an id handed out by the image service can be closed
// through the resources service, after which the image service no longer finds it.
TEST(ResourcesService, ClosesWhatThePageWasHanded) {
  auto tables = std::make_shared<ResourceTables>();
  ImageService image(tables);
  ResourcesService resources(tables);
  const nlohmann::json rid =
      expect_ok(call(image, "new", R"({"rgba":[0,0,0,0],"width":1,"height":1})"));
  const std::string by_rid = R"({"rid":)" + rid.dump() + "}";
  EXPECT_EQ(expect_ok(call(resources, "close", by_rid)), nullptr);
  expect_error(call(image, "size", by_rid), "resource id " + rid.dump() + " not found");
  expect_error(call(resources, "close", by_rid), "resource id " + rid.dump() + " not found");
  // A negative id fails while the argument is read, before a lookup, hence "invalid args" and not
  // "not found".
  expect_error(call(resources, "close", R"({"rid":-1})"),
               "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u32");
  // ResourceTables has clear_all(), but the service offers a page no command for it under this
  // name.
  EXPECT_FALSE(call(resources, "close_all", "{}").handled);
}

// ------------------------------------------------------------------- app

class AppServiceTest : public ::testing::Test {
 protected:
  static AppInfo info() {
    // Static storage keeps the pixels valid after info() returns, whether or not RgbaImage copies
    // them. The array holds 2 x 2 x 4 = 16 bytes; the twelve not listed are zero.
    static const std::uint8_t pixels[2 * 2 * 4] = {1, 2, 3, 4};
    AppInfo i{"Vorlix", "1.0.0", "com.vorlix.webapp", RgbaImage{pixels, 2, 2}};
    return i;
  }
  std::shared_ptr<ResourceTables> tables = std::make_shared<ResourceTables>();
  AppService app{info(), tables};
};

TEST_F(AppServiceTest, IdentityQueries) {
  EXPECT_EQ(expect_ok(call(app, "name", "{}")), "Vorlix");
  EXPECT_EQ(expect_ok(call(app, "version", "{}")), "1.0.0");
  EXPECT_EQ(expect_ok(call(app, "identifier", "{}")), "com.vorlix.webapp");
  // The shell's own version, compared with its constant so that a version change needs no edit
  // here; "version" above is the application's.
  EXPECT_EQ(expect_ok(call(app, "vorlix_version", "{}")), std::string(kShellVersion));
  EXPECT_EQ(expect_ok(call(app, "bundle_type", "{}")), nullptr);
  EXPECT_EQ(expect_ok(call(app, "supports_multiple_windows", "{}")), true);
  // Command names are matched exactly, including case.
  EXPECT_FALSE(call(app, "Name", "{}").handled);
  EXPECT_FALSE(call(app, "shell_version", "{}").handled);
}

TEST_F(AppServiceTest, ListenersAreRecordedAndRemoved) {
  EXPECT_EQ(expect_ok(call(app, "register_listener",
                           R"({"event":"onResume","handler":"__CHANNEL__:7"})")),
            nullptr);
  // The number after the colon is the channel id. Removal takes that id as a plain number in
  // channelId, not as the channel string.
  EXPECT_EQ(app.listeners("onResume"), std::vector<std::uint32_t>{7});
  EXPECT_EQ(expect_ok(call(app, "remove_listener", R"({"event":"onResume","channelId":7})")),
            nullptr);
  EXPECT_TRUE(app.listeners("onResume").empty());
  // Not registered: nothing to do, not an error.
  EXPECT_EQ(expect_ok(call(app, "remove_listener", R"({"event":"x","channelId":1})")), nullptr);

  // Three separate refusals follow: text without the colon and id, an id that is not an unsigned
  // number, and a value that is not a string.
  expect_error(call(app, "register_listener", R"({"event":"e","handler":"__CHANNEL__"})"),
               "invalid args `handler` for command `register_listener`: invalid channel string");
  expect_error(call(app, "register_listener", R"({"event":"e","handler":"__CHANNEL__:-1"})"),
               "invalid args `handler` for command `register_listener`: invalid channel ID");
  expect_error(call(app, "register_listener", R"({"event":"e","handler":5})"),
               "invalid args `handler` for command `register_listener`: invalid channel value "
               "`5`, expected a string in the `__CHANNEL__:ID` format");
  expect_error(call(app, "register_listener", R"({"handler":"__CHANNEL__:1"})"),
               "invalid args `event` for command `register_listener`: command register_listener "
               "missing required key event");
}

// The app service stores the icon in the shared tables and replies with its id. An image service
// built on the same tables can then read it, and 2 x 2 is the size set in info().
TEST_F(AppServiceTest, DefaultWindowIconIsAnImageResource) {
  const nlohmann::json rid = expect_ok(call(app, "default_window_icon", "{}"));
  ASSERT_TRUE(rid.is_number_unsigned());
  ImageService image(tables);
  EXPECT_EQ(expect_ok(call(image, "size", R"({"rid":)" + rid.dump() + "}")),
            (nlohmann::json{{"width", 2}, {"height", 2}}));
}

// The fixture passes no hooks, so the operations that need one answer with an error rather than
// pretending to succeed.
TEST_F(AppServiceTest, PlatformOperationsWithoutHooksSayTheyAreUnavailable) {
  expect_error(call(app, "app_hide", "{}"),
               "hiding the application is not available on this platform");
  expect_error(call(app, "set_app_theme", R"({"theme":"dark"})"),
               "setting the application theme is not available on this platform");
  // The theme name is checked before the hook is looked for, so a bad name gets the argument error
  // even where themes cannot be set.
  expect_error(call(app, "set_app_theme", R"({"theme":"blue"})"),
               "invalid args `theme` for command `set_app_theme`: unknown variant `blue`, expected "
               "`light` or `dark`");
  expect_error(call(app, "set_dock_visibility", R"({"visible":true})"),
               "the dock is not available on this platform");
  // Having no data stores to list is a valid answer, an empty array, unlike the operations above.
  EXPECT_EQ(expect_ok(call(app, "fetch_data_store_identifiers", "{}")), nlohmann::json::array());
}

TEST(AppServiceHooks, ThemeHookReceivesTheChoice) {
  std::vector<std::optional<platform::Theme>> seen;
  AppServiceHooks hooks;
  // The lambda refers to the vector, which is declared before the service and so outlives it.
  hooks.set_theme = [&](std::optional<platform::Theme> t) -> Result<void> {
    seen.push_back(t);
    return {};
  };
  AppService app(AppInfo{}, std::make_shared<ResourceTables>(), hooks);
  expect_ok(call(app, "set_app_theme", R"({"theme":"dark"})"));
  // An explicit null is a choice of its own: it reaches the hook as nullopt instead of being
  // dropped or refused.
  expect_ok(call(app, "set_app_theme", R"({"theme":null})"));
  EXPECT_EQ(seen,
            (std::vector<std::optional<platform::Theme>>{platform::Theme::dark, std::nullopt}));
}

// ------------------------------------------------------------------ path

class PathServiceTest : public ::testing::Test {
 protected:
  // Stands in for the environment, the password database and file reads, so results do not depend
  // on the machine. With HOME as the one variable set, the directories below have to come from
  // /home/ann.
  static DirectoryEnvironment env() {
    DirectoryEnvironment e;
    e.getenv = [](const char* name) -> std::optional<std::string> {
      if (std::string_view(name) == "HOME") return "/home/ann";
      return std::nullopt;
    };
    e.passwd_home = [] { return std::nullopt; };
    e.read_file = [](const std::string&) { return std::nullopt; };
    return e;
  }
  // Lets a test show when resolve asks for the working directory and when it does without.
  int cwd_reads = 0;
  PathService path{"com.vorlix.webapp", env(), [this]() -> Result<std::string> {
                     ++cwd_reads;
                     return std::string("/srv/cwd");
                   }};
};

TEST_F(PathServiceTest, CommandsAndTheirArguments) {
  // The "." is dropped, "b/.." cancels out and the trailing slash is kept, which gives /a/c/.
  EXPECT_EQ(expect_ok(call(path, "normalize", R"({"path":"/a/./b/../c/"})")), "/a/c/");
  // The empty entry is skipped, leaving a/../b, which normalizes to b.
  EXPECT_EQ(expect_ok(call(path, "join", R"({"paths":["a","","../b"]})")), "b");
  // The trailing slash does not count as an empty last part, so the parent is /a and not /a/b.
  EXPECT_EQ(expect_ok(call(path, "dirname", R"({"path":"/a/b/"})")), "/a");
  EXPECT_EQ(expect_ok(call(path, "extname", R"({"path":"x.tar.gz"})")), ".gz");
  EXPECT_EQ(expect_ok(call(path, "basename", R"({"path":"/a/b.txt","ext":".txt"})")), "b");
  EXPECT_EQ(expect_ok(call(path, "basename", R"({"path":"/a/b.txt","ext":null})")), "b.txt");
  EXPECT_EQ(expect_ok(call(path, "is_absolute", R"({"path":"a"})")), false);
  // The first path is absolute, so the working directory is not needed and the counter stays at 0.
  EXPECT_EQ(expect_ok(call(path, "resolve", R"({"paths":["/x","y"]})")), "/x/y");
  EXPECT_EQ(cwd_reads, 0);
  // Nothing here is absolute, so the working directory is read once: /srv/cwd/y/.. becomes
  // /srv/cwd.
  EXPECT_EQ(expect_ok(call(path, "resolve", R"({"paths":["y",".."]})")), "/srv/cwd");
  EXPECT_EQ(cwd_reads, 1);

  expect_error(call(path, "normalize", R"({"path":3})"),
               "invalid args `path` for command `normalize`: invalid type: integer `3`, expected a "
               "borrowed string");
  expect_error(call(path, "join", R"({"paths":["a",null]})"),
               "invalid args `paths` for command `join`: invalid type: null, expected a string");
  EXPECT_FALSE(call(path, "relative", "{}").handled);
}

TEST_F(PathServiceTest, ResolveDirectoryByName) {
  // No XDG variable is set, so the base falls back to .config under HOME, and the application's
  // identifier is added.
  EXPECT_EQ(expect_ok(call(path, "resolve_directory", R"({"directory":"appConfig"})")),
            "/home/ann/.config/com.vorlix.webapp");
  // The optional path is appended to the directory and normalized, so sub/.. disappears.
  EXPECT_EQ(expect_ok(call(path, "resolve_directory",
                           R"({"directory":"appData","path":"sub/../db.json"})")),
            "/home/ann/.local/share/com.vorlix.webapp/db.json");
  // Unlike the config and data directories, this one has no fallback, and the error names the
  // variable that is unset.
  expect_error(call(path, "resolve_directory", R"({"directory":"runtime"})"),
               "runtime directory is not available: XDG_RUNTIME_DIR is not set");
  const Called unknown = call(path, "resolve_directory", R"({"directory":"Home"})");
  ASSERT_FALSE(unknown.ok());
  // Compares just the start, because the message goes on to list more directory names.
  EXPECT_TRUE(value_of(unknown).get<std::string>().starts_with(
      "invalid args `directory` for command `resolve_directory`: unknown directory `Home`, "
      "expected one of `home`, `config`,"));
  expect_error(call(path, "resolve_directory", R"({"directory":1})"),
               "invalid args `directory` for command `resolve_directory`: invalid type: integer "
               "`1`, expected a directory name");
}

// Searches the script for its pieces without running it, so this proves the text is there and not
// how it behaves in a page.
TEST_F(PathServiceTest, PageScriptAddsTheSeparatorEntry) {
  const auto script = path.page_script();
  ASSERT_TRUE(script.has_value());
  EXPECT_NE(script->find("'path'"), std::string::npos);
  EXPECT_NE(script->find("sep: '/'"), std::string::npos);
  EXPECT_NE(script->find("delimiter: ':'"), std::string::npos);
}

}  // namespace
}  // namespace vorlix::shell
