/*
 * Checks the text of the scripts that deliver an event to a page and register a listener there.
 * One test compares a delivery script letter by letter; the others read the call back with the
 * page call reader and look at its target and values. The document token is passed in first, ahead
 * of the event's own data.
 */
#include "bridge/event_scripts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "unit/support/page_call_reader.hpp"

namespace vorlix::bridge {
namespace {

using test::page_call_summary;
using test::read_page_call;

TEST(DeliveryScript, HandsNameIdsAndPayloadToTheDocumentOnly) {
  const std::vector<std::uint32_t> ids = {3, 5};
  const std::string script =
      delivery_script("d0c", "vorlix://resize", R"({"width":1280,"height":800})", ids);
  // One property path called with one JSON argument, the shape the engine
  // reads without compiling.
  EXPECT_EQ(script, R"(window.__VORLIX_IPC__.reply(["d0c","__deliverEvent",)"
                    R"({"event":"vorlix://resize","ids":[3,5]},{"width":1280,"height":800}]))");
  // An empty event name and the identifier 0 are ordinary values and must not be left out.
  EXPECT_EQ(page_call_summary(delivery_script("d0c", "", "null", std::vector<std::uint32_t>{0})),
            R"(__deliverEvent({"event":"","ids":[0]}, null))");
}

TEST(DeliveryScript, ALargePayloadIsParsedInThePageOnlyAfterTheTokenMatched) {
  const std::string payload = "[\"" + std::string(20000, 'a') + "\"]";
  const std::string script = delivery_script("d0c", "big", payload, std::vector<std::uint32_t>{7});
  EXPECT_EQ(script.find("JSON.parse"), std::string::npos);
  auto call = read_page_call(script);
  ASSERT_TRUE(call);
  // Mode 1 marks a value sent as JSON text for the page's own code to parse, so the script itself
  // needs no parse call.
  EXPECT_EQ(call->mode, 1);
  EXPECT_EQ(call->value, nlohmann::json::parse(payload));
}

TEST(ListenScript, AddsTheEntryThroughTheBridge) {
  // 3000000000 is above 2147483647, so it would turn negative if it passed through a signed 32-bit
  // number.
  EXPECT_EQ(page_call_summary(listen_script("d0c", "vorlix://close-requested", 42,
                                            EventTarget::window("main"), 3000000000u)),
            R"(__addListener(["vorlix://close-requested",42,3000000000], )"
            R"({"kind":"Window","label":"main"}))");
}

}  // namespace
}  // namespace vorlix::bridge
