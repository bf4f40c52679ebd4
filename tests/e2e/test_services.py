"""Every granted command from the panel, through the real web view: each key
with valid arguments (the reply's shape) and, where it takes arguments, with
a wrong one (the argument error); the granted keys that no service serves;
and keys the grant leaves out."""

import json

from harness import VorlixTestCase

# The allowed table: 94 keys.
GRANTED = (
    ["plugin:app|" + c for c in ("bundle_type", "identifier", "name", "register_listener",
                                 "remove_listener", "supports_multiple_windows",
                                 "vorlix_version", "version")]
    + ["plugin:event|" + c for c in ("emit", "emit_to", "listen", "unlisten")]
    + ["plugin:image|" + c for c in ("from_bytes", "from_path", "new", "rgba", "size")]
    + ["plugin:menu|" + c for c in (
        "append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
        "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
        "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
        "set_checked", "set_enabled", "set_icon", "set_text", "text")]
    + ["plugin:opener|" + c for c in ("open_url", "reveal_item_in_dir")]
    + ["plugin:path|" + c for c in ("basename", "dirname", "extname", "is_absolute", "join",
                                    "normalize", "resolve", "resolve_directory")]
    + ["plugin:resources|close"]
    + ["plugin:tray|" + c for c in (
        "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
        "set_temp_dir_path", "set_title", "set_tooltip", "set_visible")]
    + ["plugin:webview|" + c for c in ("get_all_webviews", "internal_toggle_devtools",
                                       "webview_position", "webview_size")]
    + ["plugin:window|" + c for c in (
        "activity_name", "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
        "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
        "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
        "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
        "primary_monitor", "scale_factor", "scene_identifier", "theme", "title")]
)

PIXELS = list(range(0, 256, 16))  # a 2 x 2 image


# ------------------------------------------------------------ reply checks

def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def position(v):
    return isinstance(v, dict) and set(v) == {"x", "y"} and is_int(v["x"]) and is_int(v["y"])


def size(v, positive=True):
    return (isinstance(v, dict) and set(v) == {"width", "height"} and is_int(v["width"])
            and is_int(v["height"]) and (not positive or (v["width"] > 0 and v["height"] > 0)))


def monitor(v):
    return (isinstance(v, dict)
            and set(v) == {"name", "size", "position", "scaleFactor", "workArea"}
            and (v["name"] is None or isinstance(v["name"], str)) and size(v["size"])
            and position(v["position"]) and isinstance(v["scaleFactor"], (int, float))
            and v["scaleFactor"] > 0 and position(v["workArea"]["position"])
            and size(v["workArea"]["size"]))


def handle(kind=None):
    def check(v):
        return (isinstance(v, dict) and set(v) == {"rid", "id", "kind"} and is_int(v["rid"])
                and isinstance(v["id"], str) and (kind is None or v["kind"] == kind))
    return check


def created(v):
    return isinstance(v, dict) and set(v) == {"rid", "id"} and is_int(v["rid"]) and isinstance(
        v["id"], str)


def equals(expected):
    return lambda v: v == expected


def of_type(t):
    return lambda v: isinstance(v, t) and not (t is int and isinstance(v, bool))


# A row: the key; a name when a key has several rows; valid arguments; what
# the valid call must answer ("ok" with a value check, or "error" with the
# text); wrong arguments and the argument key their error names; a saved
# value for later rows ("$name").
def row(key, args=None, ok=None, error=None, wrong=None, wrong_key=None, wrong_error=None,
        save=None, save_path=None, name=None):
    return dict(key=key, args=args or {}, ok=ok, error=error, wrong=wrong, wrong_key=wrong_key,
                wrong_error=wrong_error, save=save, savePath=save_path, name=name or key)


def window_query(command, ok):
    return row("plugin:window|" + command, ok=ok, wrong={"label": 42}, wrong_key="label")


ROWS = [
    # app
    row("plugin:app|name", ok=equals("Vorlix")),
    row("plugin:app|version", ok=equals("1.0.0")),
    row("plugin:app|identifier", ok=equals("com.vorlix.webapp")),
    row("plugin:app|vorlix_version", ok=equals("1.0.0")),
    row("plugin:app|bundle_type", ok=equals(None)),
    row("plugin:app|supports_multiple_windows", ok=of_type(bool)),
    row("plugin:app|register_listener", {"event": "theme-changed", "handler": "$channel"},
        ok=equals(None), wrong={"event": "theme-changed", "handler": "nope"}, wrong_key="handler",
        wrong_error="invalid channel string"),
    row("plugin:app|remove_listener", {"event": "theme-changed", "channelId": "$channelId"},
        ok=equals(None), wrong={"event": "theme-changed", "channelId": "x"},
        wrong_key="channelId"),
    # event
    row("plugin:event|listen", {"event": "svc-test", "target": {"kind": "Any"},
                                "handler": "$callback"},
        ok=of_type(int), save="eventId",
        wrong={"event": "bad name!", "target": {"kind": "Any"}, "handler": "$callback"},
        wrong_key="event", wrong_error="Event name must include only alphanumeric characters"),
    row("plugin:event|emit", {"event": "svc-test", "payload": {"n": 1}}, ok=equals(None),
        wrong={"event": 7}, wrong_key="event"),
    row("plugin:event|emit_to", {"target": {"kind": "Any"}, "event": "svc-test",
                                 "payload": {"n": 2}},
        ok=equals(None), wrong={"target": 5, "event": "svc-test"}, wrong_key="target"),
    row("plugin:event|unlisten", {"event": "svc-test", "eventId": "$eventId"}, ok=equals(None),
        wrong={"event": "svc-test", "eventId": "x"}, wrong_key="eventId"),
    # image
    row("plugin:image|new", {"rgba": PIXELS, "width": 2, "height": 2}, ok=of_type(int), save="img",
        wrong={"rgba": PIXELS, "width": "2", "height": 2}, wrong_key="width"),
    row("plugin:image|new", {"rgba": PIXELS, "width": 2, "height": 2}, ok=of_type(int),
        save="img2", name="image new (for close)"),
    row("plugin:image|new", {"rgba": [1, 2, 3], "width": 2, "height": 2},
        error="an image of 2 x 2 pixels needs 16 RGBA bytes, got 3", name="image new short"),
    row("plugin:image|from_bytes", {"bytes": [1, 2, 3]},
        error="creating an image from bytes is not supported in this build"),
    row("plugin:image|from_path", {"path": "/tmp/icon.png"},
        error="creating an image from a path is not supported in this build"),
    row("plugin:image|rgba", {"rid": "$img"}, ok=equals({"arrayBuffer": PIXELS}),
        wrong={"rid": "x"}, wrong_key="rid"),
    row("plugin:image|size", {"rid": "$img"}, ok=equals({"width": 2, "height": 2}),
        wrong={"rid": -1}, wrong_key="rid"),
    # resources
    row("plugin:resources|close", {"rid": "$img2"}, ok=equals(None), wrong={"rid": "x"},
        wrong_key="rid"),
    row("plugin:resources|close", {"rid": "$img2"}, error="not found",
        name="resources close twice"),
    # menu
    row("plugin:menu|new", {"kind": "menu", "handler": "$channel"}, ok=created, save="menu",
        save_path=["rid"], wrong={"kind": "bogus"}, wrong_key="kind",
        wrong_error="unknown variant `bogus`"),
    row("plugin:menu|new", {"kind": "submenu", "text": "&Sub"}, ok=created, save="sub",
        save_path=["rid"], name="menu new submenu"),
    row("plugin:menu|new", {"kind": "item", "text": "&Item", "id": "item-1"}, ok=created,
        save="item", save_path=["rid"], name="menu new item"),
    row("plugin:menu|new", {"kind": "check", "text": "&Check", "checked": False}, ok=created,
        save="check", save_path=["rid"], name="menu new check"),
    row("plugin:menu|create_default", ok=created),
    row("plugin:menu|append", {"rid": "$menu", "items": ["$sub"]}, ok=equals(None),
        wrong={"rid": "$menu", "items": "x"}, wrong_key="items"),
    row("plugin:menu|prepend", {"rid": "$sub", "items": ["$item"]}, ok=equals(None),
        wrong={"rid": "x", "items": []}, wrong_key="rid"),
    row("plugin:menu|insert", {"rid": "$sub", "items": ["$check"], "position": 1},
        ok=equals(None), wrong={"rid": "$sub", "items": ["$check"], "position": -1},
        wrong_key="position"),
    row("plugin:menu|items", {"rid": "$sub"},
        ok=lambda v: isinstance(v, list) and [h["kind"] for h in v] == ["item", "check"]
        and all(handle()(h) for h in v),
        wrong={"rid": None}, wrong_key="rid"),
    row("plugin:menu|get", {"rid": "$menu", "id": "item-1"}, ok=handle("item"),
        wrong={"rid": "$menu", "id": 5}, wrong_key="id"),
    row("plugin:menu|text", {"rid": "$item"}, ok=equals("&Item"), wrong={"rid": "x"},
        wrong_key="rid"),
    row("plugin:menu|set_text", {"rid": "$item", "text": "&Renamed"}, ok=equals(None),
        wrong={"rid": "$item", "text": 5}, wrong_key="text"),
    row("plugin:menu|is_enabled", {"rid": "$item"}, ok=equals(True), wrong={"rid": "x"},
        wrong_key="rid"),
    row("plugin:menu|set_enabled", {"rid": "$item", "enabled": False}, ok=equals(None),
        wrong={"rid": "$item", "enabled": "no"}, wrong_key="enabled"),
    row("plugin:menu|set_accelerator", {"rid": "$item", "accelerator": "CmdOrCtrl+Shift+N"},
        ok=equals(None), wrong={"rid": "$item", "accelerator": "Hyper+Q"},
        wrong_key="accelerator", wrong_error="invalid accelerator"),
    row("plugin:menu|is_checked", {"rid": "$check"}, ok=equals(False), wrong={"rid": "x"},
        wrong_key="rid"),
    row("plugin:menu|set_checked", {"rid": "$check", "checked": True}, ok=equals(None),
        wrong={"rid": "$check", "checked": 1}, wrong_key="checked"),
    row("plugin:menu|is_checked", {"rid": "$check"}, ok=equals(True), name="menu checked after"),
    row("plugin:menu|set_icon", {"rid": "$item", "icon": "$img"}, ok=equals(None),
        wrong={"rid": "$item", "icon": "x"}, wrong_key="icon"),
    row("plugin:menu|set_as_windows_menu_for_nsapp", {"rid": "$sub"}, ok=equals(None),
        wrong={"rid": "x"}, wrong_key="rid"),
    row("plugin:menu|set_as_help_menu_for_nsapp", {"rid": "$sub"}, ok=equals(None),
        wrong={"rid": "x"}, wrong_key="rid"),
    row("plugin:menu|set_as_window_menu", {"rid": "$menu"}, ok=equals(None),
        wrong={"rid": "$menu", "window": 5}, wrong_key="window"),
    row("plugin:menu|set_as_app_menu", {"rid": "$menu"}, ok=equals(None), wrong={"rid": "x"},
        wrong_key="rid"),
    row("plugin:menu|remove", {"rid": "$sub", "item": "$check"}, ok=equals(None),
        wrong={"rid": "$sub", "item": "x"}, wrong_key="item"),
    row("plugin:menu|remove_at", {"rid": "$sub", "position": 0}, ok=handle("item"),
        wrong={"rid": "$sub", "position": "x"}, wrong_key="position"),
    row("plugin:menu|remove_at", {"rid": "$sub", "position": 0}, ok=equals(None),
        name="menu remove_at empty"),
    # opener: launching is the opener's own test; here a URL outside its scope.
    row("plugin:opener|open_url", {"url": "ftp://example.invalid/"},
        error="Not allowed to open url ftp://example.invalid/", wrong={"url": 5},
        wrong_key="url"),
    row("plugin:opener|reveal_item_in_dir", {"paths": ["/nonexistent/vorlix-e2e"]},
        error="", wrong={"paths": "x"}, wrong_key="paths"),
    # path
    row("plugin:path|resolve_directory", {"directory": "appConfig"},
        ok=lambda v: isinstance(v, str) and v.startswith("/")
        and v.endswith("/com.vorlix.webapp"),
        wrong={"directory": "nowhere"}, wrong_key="directory", wrong_error="unknown directory"),
    row("plugin:path|resolve", {"paths": ["/a", "b", "../c"]}, ok=equals("/a/c"),
        wrong={"paths": "x"}, wrong_key="paths"),
    row("plugin:path|normalize", {"path": "/a/./b/../c/"}, ok=equals("/a/c/"),
        wrong={"path": 1}, wrong_key="path"),
    row("plugin:path|join", {"paths": ["a", "", "b/", "../c"]}, ok=equals("a/c"),
        wrong={"paths": [1]}, wrong_key="paths"),
    row("plugin:path|dirname", {"path": "/a/b/"}, ok=equals("/a"), wrong={"path": None},
        wrong_key="path"),
    row("plugin:path|extname", {"path": "a.tar.gz"}, ok=equals(".gz"), wrong={"path": True},
        wrong_key="path"),
    row("plugin:path|basename", {"path": "/a/b.txt", "ext": ".txt"}, ok=equals("b"),
        wrong={"path": "/a/b.txt", "ext": 3}, wrong_key="ext"),
    row("plugin:path|is_absolute", {"path": "/x"}, ok=equals(True), wrong={}, wrong_key="path",
        wrong_error="missing required key path"),
    # webview
    row("plugin:webview|get_all_webviews", ok=equals([{"label": "main", "windowLabel": "main"}])),
    row("plugin:webview|webview_position", ok=position, wrong={"label": 42}, wrong_key="label"),
    row("plugin:webview|webview_position", {"label": "nope"}, error="webview not found: nope",
        name="webview position unknown"),
    row("plugin:webview|webview_size", ok=size, wrong={"label": 42}, wrong_key="label"),
    row("plugin:webview|internal_toggle_devtools",
        error="Command internal_toggle_devtools not found"),
    # window
    row("plugin:window|get_all_windows", ok=equals(["main"])),
    window_query("scale_factor", lambda v: isinstance(v, (int, float)) and v > 0),
    window_query("inner_position", position),
    window_query("outer_position", position),
    window_query("inner_size", size),
    window_query("outer_size", size),
    window_query("is_fullscreen", equals(False)),
    window_query("is_minimized", equals(False)),
    window_query("is_maximized", of_type(bool)),
    window_query("is_focused", of_type(bool)),
    window_query("is_decorated", equals(True)),
    window_query("is_resizable", equals(True)),
    window_query("is_maximizable", equals(True)),
    window_query("is_minimizable", equals(True)),
    window_query("is_closable", equals(True)),
    window_query("is_visible", equals(True)),
    window_query("is_enabled", equals(True)),
    window_query("is_always_on_top", equals(False)),
    window_query("title", of_type(str)),
    window_query("current_monitor", monitor),
    window_query("theme", lambda v: v in ("light", "dark")),
    window_query("internal_toggle_maximize", equals(None)),
    row("plugin:window|title", {"label": "nope"}, error="window not found: nope",
        name="window title unknown"),
    row("plugin:window|primary_monitor", ok=monitor),
    row("plugin:window|available_monitors",
        ok=lambda v: isinstance(v, list) and len(v) >= 1 and all(monitor(m) for m in v)),
    row("plugin:window|monitor_from_point", {"x": 10, "y": 10}, ok=monitor,
        wrong={"x": "a", "y": 10}, wrong_key="x"),
    row("plugin:window|monitor_from_point", {"x": -5000, "y": -5000}, ok=equals(None),
        name="window monitor_from_point outside"),
    row("plugin:window|cursor_position", ok=position),
    row("plugin:window|activity_name", ok=equals(None)),
    row("plugin:window|scene_identifier", ok=equals(None)),
    # tray: granted, no service
    *[row(key, error="plugin tray not found") for key in GRANTED if key.startswith("plugin:tray|")],
    # not granted
    row("plugin:window|set_title", {"value": "x"},
        error="Command plugin:window|set_title not allowed by ACL"),
    row("plugin:webview|print", error="Command plugin:webview|print not allowed by ACL"),
    row("plugin:opener|open_path", {"path": "/tmp"},
        error="Command plugin:opener|open_path not allowed by ACL"),
    # popup last: the context menu it opens stays up.
    row("plugin:menu|popup", {"rid": "$menu", "at": {"x": 10, "y": 10}}, ok=equals(None),
        wrong={"rid": "$menu", "at": "x"}, wrong_key="at"),
]


class ServicesTest(VorlixTestCase):
    SCREEN = (1280, 800)

    def test_rows_cover_every_granted_key(self):
        self.assertEqual(len(GRANTED), 94)
        self.assertEqual(len(set(GRANTED)), 94)
        self.assertEqual(set(GRANTED) - {r["key"] for r in ROWS}, set())

    def test_every_granted_command_from_the_panel(self):
        self.server.panel_page = "services_calls.html"
        rows = [{k: r[k] for k in ("key", "name", "args", "wrong", "save", "savePath")}
                for r in ROWS]
        self.server.routes["/rows"] = lambda h: h.send_body(200, json.dumps(rows),
                                                            "application/json")
        v = self.launch()
        window = v.wait_window()
        report = self.server.wait_result("rows", timeout=180)
        results = report["results"]
        self.assertEqual(len(results), len(ROWS))
        for spec, got in zip(ROWS, results):
            with self.subTest(spec["name"]):
                self.assertEqual(got["key"], spec["key"])
                self.check_outcome(spec, got["valid"], spec["ok"], spec["error"])
                if spec["wrong"] is not None:
                    w = got["wrong"]
                    self.assertFalse(w.get("ok"), f"wrong arguments accepted: {w}")
                    self.assertEqual(w.get("type"), "string", w)
                    command = spec["key"].split("|", 1)[1]
                    self.assertIn(f"invalid args `{spec['wrong_key']}` for command `{command}`",
                                  w["error"])
                    if spec["wrong_error"]:
                        self.assertIn(spec["wrong_error"], w["error"])

        by_name = {r["name"]: g["valid"] for r, g in zip(ROWS, results)}
        self.assertEqual(by_name["plugin:window|title"]["value"], window.title())
        # Both emits reached the listener before it was removed.
        payloads = [e["payload"] for e in report["heard"] if e.get("event") == "svc-test"]
        self.assertEqual(payloads, [{"n": 1}, {"n": 2}])
        self.assertEqual(report["pathPlugin"], {"sep": "/", "delimiter": ":"})
        self.assertTrue(v.alive())

    def check_outcome(self, spec, got, ok, error):
        if got.get("pending"):
            self.fail("no reply")
        if ok is not None:
            self.assertTrue(got.get("ok"), f"failed: {got}")
            self.assertTrue(ok(got["value"]), f"unexpected reply: {got['value']!r}")
        else:
            self.assertFalse(got.get("ok"), f"expected an error, got {got}")
            self.assertEqual(got.get("type"), "string", got)
            self.assertIn(error, got["error"])
