#include "bridge/event_scripts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorlix::bridge {
namespace {

TEST(DeliveryScript, ExactText) {
  // One global called with one JSON argument, the shape the engine reads
  // without compiling.
  const std::vector<std::uint32_t> ids = {3, 5};
  EXPECT_EQ(delivery_script("vorlix://resize", R"({"width":1280,"height":800})", ids),
            "window.__internal_unstable_listeners_function_id__({\"event\":\"vorlix://resize\","
            "\"ids\":[3,5],\"payload\":{\"width\":1280,\"height\":800}})");
  EXPECT_EQ(delivery_script("", "null", std::vector<std::uint32_t>{0}),
            "window.__internal_unstable_listeners_function_id__({\"event\":\"\",\"ids\":[0],"
            "\"payload\":null})");
}

TEST(DeliveryScript, ALargePayloadKeepsTheParseForm) {
  const std::string payload = "[" + std::string(20000, '1') + "]";
  const std::string script = delivery_script("big", payload, std::vector<std::uint32_t>{7});
  EXPECT_EQ(script,
            "window.__internal_unstable_listeners_function_id__({\"event\":\"big\","
            "\"ids\":[7],\"payload\":JSON.parse('" +
                payload + "')})");
}

TEST(ListenScript, ExactText) {
  EXPECT_EQ(
      listen_script("vorlix://close-requested", 42, EventTarget::window("main"), 3000000000u),
      "(function () {\n"
      "  if (window['__internal_unstable_listeners_object_id__'] === undefined) {\n"
      "    Object.defineProperty(window, '__internal_unstable_listeners_object_id__', "
      "{ value: Object.create(null) });\n"
      "  }\n"
      "  if (window['__internal_unstable_listeners_object_id__']['vorlix://close-requested'] "
      "=== undefined) {\n"
      "    window['__internal_unstable_listeners_object_id__']['vorlix://close-requested'] = "
      "Object.create(null);\n"
      "  }\n"
      "  Object.defineProperty(window['__internal_unstable_listeners_object_id__']"
      "['vorlix://close-requested'], '42', {\n"
      "    value: { target: {\"kind\":\"Window\",\"label\":\"main\"}, handlerId: 3000000000 },\n"
      "    writable: false, enumerable: false, configurable: true\n"
      "  });\n"
      "})()");
}

}  // namespace
}  // namespace vorlix::bridge
