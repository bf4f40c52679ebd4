/*
 * Drives the menu service through its commands and checks replies, shown menus and page messages.
 * Most tests build nodes with make, join them by resource id, and then change, show or activate
 * them. A node has two names: the numeric rid that commands take, and the string id that is sent
 * to the page on activation. Once a menu is shown, later changes to its nodes show up as new
 * entries in the presenter's record, so the order of calls decides which entry a test reads.
 */
#include "shell/services/menu/menu_service.hpp"

#include <gtest/gtest.h>

#include "menu_fixture.hpp"

namespace vorlix::shell::testing {
namespace {

using nlohmann::json;

TEST_F(MenuServiceTest, NewRepliesResourceIdAndId) {
  auto reply = call("new", {{"kind", "item"}, {"id", "save"}, {"text", "&Save"}});
  ASSERT_TRUE(reply.is_object()) << reply.dump();
  EXPECT_EQ(reply["id"], "save");
  // The rid is a number handed out by the service, separate from the "save" id chosen by the
  // caller, and it is what later commands address the node by.
  const ResourceId rid = reply["rid"];
  EXPECT_EQ(call("text", {{"rid", rid}}), "&Save");
  // Without an id one is made up, distinct for each node.
  auto a = call("new", {{"kind", "item"}});
  auto b = call("new", {{"kind", "item"}});
  EXPECT_FALSE(a["id"].get<std::string>().empty());
  EXPECT_NE(a["id"], b["id"]);
  EXPECT_NE(a["rid"], b["rid"]);
}

TEST_F(MenuServiceTest, AppendPrependInsertRemoveKeepTheOrder) {
  // A menu has to be created with a handler channel, even in tests that never activate anything;
  // without one "new" is refused.
  const ResourceId menu = make({{"kind", "menu"}, {"handler", "__CHANNEL__:1"}});
  const ResourceId a = make({{"kind", "item"}, {"id", "a"}});
  const ResourceId b = make({{"kind", "item"}, {"id", "b"}});
  const ResourceId c = make({{"kind", "check"}, {"id", "c"}});
  // The submenu holds c, and c is also inserted into the menu itself below, so one node can sit in
  // two places at once.
  const ResourceId d = make({{"kind", "submenu"}, {"id", "d"}, {"items", {c}}});

  EXPECT_EQ(call("append", {{"rid", menu}, {"items", {a, b}}}), nullptr);
  // Here items is a bare id instead of an array, and it is taken as a single item.
  EXPECT_EQ(call("prepend", {{"rid", menu}, {"items", d}}), nullptr);
  // The menu holds d, a and b at this point, so position 3 equals the count and is still valid: it
  // puts c at the end. With four items, position 5 is one past that limit and is refused.
  EXPECT_EQ(call("insert", {{"rid", menu}, {"items", {c}}, {"position", 3}}), nullptr);
  EXPECT_EQ(item_ids(menu), (std::vector<std::string>{"d", "a", "b", "c"}));
  EXPECT_EQ(call("insert", {{"rid", menu}, {"items", {c}}, {"position", 5}}),
            "error: position 5 is out of range (menu " + std::to_string(menu) + " holds 4 items)");

  EXPECT_EQ(call("remove", {{"rid", menu}, {"item", b}}), nullptr);
  EXPECT_EQ(item_ids(menu), (std::vector<std::string>{"d", "a", "c"}));
  // Removing by id fails when the item is not there, unlike remove_at below, where a position past
  // the end simply replies null.
  EXPECT_EQ(call("remove", {{"rid", menu}, {"item", b}}),
            "error: resource id " + std::to_string(b) + " is not in menu " + std::to_string(menu));

  // remove_at replies with a description of the node it took out, rid included, and the node
  // itself stays alive: d is appended again further down by the same rid.
  EXPECT_EQ(call("remove_at", {{"rid", menu}, {"position", 0}}),
            (json{{"rid", d}, {"id", "d"}, {"kind", "submenu"}}));
  EXPECT_EQ(call("remove_at", {{"rid", menu}, {"position", 9}}), nullptr);
  EXPECT_EQ(item_ids(menu), (std::vector<std::string>{"a", "c"}));

  // get searches submenus too.
  call("append", {{"rid", menu}, {"items", {d}}});
  EXPECT_EQ(call("get", {{"rid", menu}, {"id", "c"}})["kind"], "check");
  EXPECT_EQ(call("get", {{"rid", menu}, {"id", "zzz"}}), nullptr);
}

TEST_F(MenuServiceTest, StateRoundTripsAndKindChecks) {
  // The item starts disabled and the check item starts checked, so the first reads below show that
  // the values given to "new" are kept and not replaced by defaults.
  const ResourceId item = make({{"kind", "item"}, {"text", "One"}, {"enabled", false}});
  const ResourceId check = make({{"kind", "check"}, {"text", "Two"}, {"checked", true}});
  const ResourceId sep = make({{"kind", "predefined"}, {"predefined", "separator"}});

  EXPECT_EQ(call("is_enabled", {{"rid", item}}), false);
  EXPECT_EQ(call("set_enabled", {{"rid", item}, {"enabled", true}}), nullptr);
  EXPECT_EQ(call("is_enabled", {{"rid", item}}), true);
  EXPECT_EQ(call("set_text", {{"rid", item}, {"text", "Uno"}}), nullptr);
  EXPECT_EQ(call("text", {{"rid", item}}), "Uno");

  EXPECT_EQ(call("is_checked", {{"rid", check}}), true);
  EXPECT_EQ(call("set_checked", {{"rid", check}, {"checked", false}}), nullptr);
  EXPECT_EQ(call("is_checked", {{"rid", check}}), false);

  // State commands depend on the kind of node. Asking for a property the kind lacks is an error
  // that names the kind, not a default value.
  EXPECT_EQ(call("is_checked", {{"rid", item}}), "error: a menu item has no checked state");
  EXPECT_EQ(call("text", {{"rid", sep}}), "error: a predefined menu item has no text");
  EXPECT_EQ(call("set_accelerator", {{"rid", check}, {"accelerator", "CmdOrCtrl+Shift+K"}}),
            nullptr);
  // Null is accepted in place of an accelerator string, while a string that does not parse is
  // refused with the part that failed, here the modifier `Hyper`.
  EXPECT_EQ(call("set_accelerator", {{"rid", check}, {"accelerator", nullptr}}), nullptr);
  EXPECT_EQ(call("set_accelerator", {{"rid", item}, {"accelerator", "Hyper+K"}}),
            "error: invalid args `accelerator` for command `set_accelerator`: invalid "
            "accelerator `Hyper+K`: unknown modifier `Hyper`");
  EXPECT_EQ(call("set_enabled", {{"rid", item}, {"enabled", "yes"}}),
            "error: invalid args `enabled` for command `set_enabled`: invalid type: string "
            "\"yes\", expected a boolean");
}

TEST_F(MenuServiceTest, IconsAreImageResources) {
  // One pixel of four RGBA bytes, the smallest buffer that matches a size of 1 x 1.
  auto image = ImageResource::create(std::string(4, '\xff'), 1, 1);
  ASSERT_TRUE(image);
  // The icon is passed to "new" as a resource id, so the image has to be in the table of the
  // "main" webview before the item is made.
  const ResourceId picture = tables->add_to_webview("main", *image).value();
  const ResourceId item = make({{"kind", "item"}, {"icon", picture}});
  const ResourceId menu = make({{"kind", "menu"}, {"handler", "__CHANNEL__:1"}, {"items", {item}}});
  ASSERT_EQ(call("set_as_window_menu", {{"rid", menu}}), nullptr);
  // The pointers are compared, not the pixels: the shown tree refers to the very image that was
  // registered.
  EXPECT_EQ(presenter->shown.back().tree.children.at(0).icon.get(), image->get());

  EXPECT_EQ(call("set_icon", {{"rid", item}, {"icon", nullptr}}), nullptr);
  // Clearing the icon of a shown item causes another show, so back() is now the newer tree and no
  // longer the one checked above.
  EXPECT_EQ(presenter->shown.back().tree.children.at(0).icon, nullptr);
  // Any live resource id can be passed as an icon, so the kind is checked as well; the menu's own
  // id exists but is not an image.
  EXPECT_EQ(call("set_icon", {{"rid", item}, {"icon", menu}}),
            "error: resource id " + std::to_string(menu) + " is not an image (kind: menu)");
}

TEST_F(MenuServiceTest, ActivationSendsTheItemIdOnTheMenusChannel) {
  const ResourceId save = make({{"kind", "item"}, {"id", "save"}, {"text", "Save"}});
  const ResourceId wrap = make({{"kind", "check"}, {"id", "wrap"}});
  // This item has its own handler, so its activation goes to channel 77 and not to the menu's
  // channel 55.
  const ResourceId own = make({{"kind", "item"}, {"id", "own"}, {"handler", "__CHANNEL__:77"}});
  const ResourceId copy = make({{"kind", "predefined"}, {"predefined", "copy"}});
  const ResourceId file =
      make({{"kind", "submenu"}, {"text", "&File"}, {"items", {save, wrap, own, copy}}});
  const ResourceId bar = make({{"kind", "menu"}, {"handler", "__CHANNEL__:55"}, {"items", {file}}});

  ASSERT_EQ(call("set_as_window_menu", {{"rid", bar}}), nullptr);
  ASSERT_EQ(presenter->shown.size(), 1u);
  // A reference into a vector that grows with each show, so it is used up before the activations
  // below, which may lead to another show.
  const Shown& shown = presenter->shown[0];
  EXPECT_EQ(shown.place, "window:main");
  EXPECT_EQ(shown.tree.rid, bar);
  ASSERT_EQ(shown.tree.children.size(), 1u);
  EXPECT_EQ(shown.tree.children[0].text, "&File");
  EXPECT_EQ(shown.tree.children[0].children[3].action, MenuAction::copy);
  // No accelerator was given for the copy item; the predefined kind brings its own, and it reads
  // as Control+C in GTK's notation.
  EXPECT_EQ(gtk_accelerator(*shown.tree.children[0].children[3].accelerator), "<Control>c");

  service.activate(bar, save);
  service.activate(bar, wrap);
  service.activate(bar, own);
  service.activate(bar, copy);  // the platform's own action: nothing for the page
  // An unknown item or an unknown menu is ignored without a message. Neither this call nor the
  // next one appears in the expected list.
  service.activate(bar, 999999);
  service.activate(999999, save);
  // The second number in the brackets counts messages for each channel separately: save and wrap
  // are 0 and 1 on channel 55, while own starts again at 0 on channel 77.
  EXPECT_EQ(summaries(scripts), (std::vector<std::string>{
                                    "main | __channelMessage([55,0], \"save\")",
                                    "main | __channelMessage([55,1], \"wrap\")",
                                    "main | __channelMessage([77,0], \"own\")",
                                }));
  // Activating a check item also flips its state: wrap was created without "checked" and is
  // checked after one activation.
  EXPECT_EQ(call("is_checked", {{"rid", wrap}}), true);
}

TEST_F(MenuServiceTest, ChangesToAShownMenuAreShownAgain) {
  const ResourceId item = make({{"kind", "item"}, {"text", "Old"}});
  const ResourceId menu = make({{"kind", "menu"}, {"handler", "__CHANNEL__:1"}, {"items", {item}}});
  ASSERT_EQ(call("set_as_app_menu", {{"rid", menu}}), nullptr);
  // Only the item is named here, not the menu that holds it, so the service has to find out by
  // itself that a shown menu is affected. The second entry in shown is the result.
  call("set_text", {{"rid", item}, {"text", "New"}});
  ASSERT_EQ(presenter->shown.size(), 2u);
  EXPECT_EQ(presenter->shown[1].place, "app");
  EXPECT_EQ(presenter->shown[1].tree.children.at(0).text, "New");
}

TEST_F(MenuServiceTest, ClosingAShownMenuKeepsItWorkingUntilReplaced) {
  const ResourceId item = make({{"kind", "item"}, {"id", "go"}});
  const ResourceId menu = make({{"kind", "menu"}, {"handler", "__CHANNEL__:5"}, {"items", {item}}});
  ASSERT_EQ(call("set_as_window_menu", {{"rid", menu}}), nullptr);
  // Closing removes the menu from the resource table, so commands no longer find its rid, but
  // being shown keeps the menu itself alive and its activations still go out.
  ASSERT_TRUE(tables->close(menu, {"main", "main"}));
  EXPECT_EQ(call("items", {{"rid", menu}}),
            "error: resource id " + std::to_string(menu) + " not found");
  service.activate(menu, item);
  // Reading the summaries also uses up the message with index 0 on channel 5. That is why the list
  // further down holds nothing but the end of the channel, which carries the next index, 1.
  EXPECT_EQ(summaries(scripts).size(), 1u);

  // Replacing it drops the last reference: its channel ends.
  const ResourceId other = make({{"kind", "menu"}, {"handler", "__CHANNEL__:6"}});
  ASSERT_EQ(call("set_as_window_menu", {{"rid", other}}), nullptr);
  EXPECT_EQ(summaries(scripts), (std::vector<std::string>{"main | __channelEnd([5,1], null)"}));
}

TEST_F(MenuServiceTest, PopupAtAPositionOrThePointer) {
  const ResourceId menu = make({{"kind", "menu"}, {"handler", "__CHANNEL__:1"}});
  // No window is named, so the popup goes to "main", the window of the calling webview.
  EXPECT_EQ(call("popup", {{"rid", menu}, {"at", {{"x", 10}, {"y", 20.5}}}}), nullptr);
  EXPECT_EQ(call("popup", {{"rid", menu}}), nullptr);
  EXPECT_EQ(call("popup", {{"rid", menu}, {"window", "other"}}), "error: window other not found");
  EXPECT_EQ(call("popup", {{"rid", menu}, {"at", {{"x", 1}}}}),
            "error: invalid args `at` for command `popup`: missing field `y`");
  // Four popups were asked for, but the one for an unknown window and the one with half a position
  // were refused, which leaves two entries.
  ASSERT_EQ(presenter->shown.size(), 2u);
  EXPECT_EQ(presenter->shown[0].place, "popup:main");
  EXPECT_EQ(presenter->shown[0].at, (PositionValue{10, 20.5, false}));
  EXPECT_EQ(presenter->shown[1].at, std::nullopt);
}

TEST_F(MenuServiceTest, CreateDefaultBuildsTheStandardSubmenus) {
  auto reply = call("create_default", json::object());
  ASSERT_TRUE(reply.is_object()) << reply.dump();
  // items describes each child by rid, id and kind, so the rids found here can be used to look one
  // level deeper.
  const auto submenus = call("items", {{"rid", reply["rid"]}});
  ASSERT_EQ(submenus.size(), 6u);
  for (const auto& submenu : submenus) EXPECT_EQ(submenu["kind"], "submenu");
  const auto edit = call("items", {{"rid", submenus[2]["rid"]}});
  ASSERT_FALSE(edit.empty());
  EXPECT_EQ(edit[0]["kind"], "predefined");
  EXPECT_EQ(call("text", {{"rid", submenus[2]["rid"]}}), "Edit");
}

TEST_F(MenuServiceTest, MacOnlyCommandsSucceedWithNothingToDo) {
  const ResourceId submenu = make({{"kind", "submenu"}});
  const ResourceId item = make({{"kind", "item"}});
  for (const char* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
    EXPECT_EQ(call(command, {{"rid", submenu}}), nullptr) << command;
    // The rid is still checked even though the command has no effect: a plain item is refused, a
    // submenu is accepted.
    EXPECT_EQ(call(command, {{"rid", item}}), "error: resource id " + std::to_string(item) +
                                                  " is not a menu or submenu (kind: menu item)");
  }
  EXPECT_TRUE(presenter->shown.empty());
}

TEST_F(MenuServiceTest, BadArgumentsAndUnknownIds) {
  const ResourceId item = make({{"kind", "item"}});
  const ResourceId sub = make({{"kind", "submenu"}});
  const ResourceId menu = make({{"kind", "menu"}, {"handler", "__CHANNEL__:1"}});
  // Counted after the three valid nodes are made, so any growth by the end of the table comes from
  // a call that should have failed.
  const std::size_t resources = tables->size();
  struct Case {
    const char* command;
    json payload;
    std::string error;
  };
  // Messages that mention a node are built from its rid at run time, since the ids are handed out
  // by the service. Bad input is refused at several stages: a missing key, a value of the wrong
  // form, a property the kind does not have, and a relation between nodes that is not allowed.
  const std::vector<Case> cases = {
      {"text", {{"rid", 424242}}, "resource id 424242 not found"},
      {"text", json::object(),
       "invalid args `rid` for command `text`: command text missing required key rid"},
      {"new",
       {{"kind", "toaster"}},
       "invalid args `kind` for command `new`: unknown variant `toaster`, expected one of "
       "`menu`, `submenu`, `item`, `check`, `predefined`"},
      {"new",
       {{"kind", "menu"}},
       "invalid args `handler` for command `new`: command new missing required key handler"},
      {"new",
       {{"kind", "menu"}, {"handler", "__CHANNEL__"}},
       "invalid args `handler` for command `new`: invalid channel string"},
      {"new",
       {{"kind", "item"}, {"handler", "__CHANNEL__:x"}},
       "invalid args `handler` for command `new`: invalid channel ID"},
      {"new",
       {{"kind", "predefined"}, {"predefined", "juggle"}},
       "invalid args `predefined` for command `new`: unknown predefined item `juggle`"},
      {"new", {{"kind", "item"}, {"checked", true}}, "a menu item has no checked state"},
      {"new", {{"kind", "item"}, {"items", {item}}}, "a menu item has no items"},
      {"new",
       {{"kind", "submenu"}, {"items", {menu}}},
       "resource id " + std::to_string(menu) +
           " is a menu; only submenus and items can be put into a menu"},
      {"append",
       {{"rid", item}, {"items", {sub}}},
       "resource id " + std::to_string(item) + " is not a menu or submenu (kind: menu item)"},
      {"append",
       {{"rid", sub}, {"items", {sub}}},
       "resource id " + std::to_string(sub) + " contains menu " + std::to_string(sub) +
           "; a menu cannot hold itself"},
      {"append",
       {{"rid", sub}, {"items", {-1}}},
       "invalid args `items` for command `append`: invalid type: integer `-1`, expected a "
       "resource id"},
      {"set_as_window_menu", {{"rid", menu}, {"window", "nowhere"}}, "window nowhere not found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.command, c.payload), "error: " + c.error) << c.command << " " << c.payload;
  }
  EXPECT_EQ(tables->size(), resources) << "a refused new left a resource behind";

  // A submenu cannot be put inside its own child either.
  const ResourceId inner = make({{"kind", "submenu"}});
  // With inner inside sub, adding sub to inner would close a loop of two. The message names the
  // node being added first and the menu it already contains second.
  ASSERT_EQ(call("append", {{"rid", sub}, {"items", {inner}}}), nullptr);
  EXPECT_EQ(call("append", {{"rid", inner}, {"items", {sub}}}),
            "error: resource id " + std::to_string(sub) + " contains menu " +
                std::to_string(inner) + "; a menu cannot hold itself");
}

// handle returns false for a command it does not know. The fixture's call expects true, so this
// test builds the request and the channel by hand.
TEST_F(MenuServiceTest, AnswersOnlyItsCommands) {
  bridge::CommandRequest request;
  request.command = "juggle";
  bridge::ReplyChannel channel([](bridge::Reply) {}, main_thread);
  EXPECT_FALSE(service.handle(request, channel));
}

}  // namespace
}  // namespace vorlix::shell::testing
