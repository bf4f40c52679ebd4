#include "platform/glib/notification_answers.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace vorlix::platform::glib {
namespace {

struct LabelCase {
  const char* url;
  const char* label;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << '"' << c.url << '"'; }

class OriginLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(OriginLabel, NamesTheAskingPage) {
  EXPECT_EQ(origin_label(GetParam().url), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OriginLabel,
    ::testing::Values(LabelCase{"https://panel.example.com/a/b?q=1#f", "https://panel.example.com"},
                      LabelCase{"http://127.0.0.1:8080/panel", "http://127.0.0.1:8080"},
                      // No credentials, path or query in the question.
                      LabelCase{"https://user:secret@example.com/x", "https://example.com"},
                      LabelCase{"file:///home/u/page.html", "This page"},
                      LabelCase{"", "This page"}, LabelCase{"not a url", "not a url"}));

TEST(NotificationAnswers, AnOriginKeepsItsLatestAnswerAndNoOtherShares) {
  EXPECT_FALSE(remembered_notification_answer("https://a.test").has_value());
  keep_notification_answer("https://a.test", true);
  keep_notification_answer("https://a.test", false);
  keep_notification_answer("https://b.test", true);
  EXPECT_EQ(remembered_notification_answer("https://a.test"), false);
  EXPECT_EQ(remembered_notification_answer("https://b.test"), true);
  EXPECT_FALSE(remembered_notification_answer("https://a.test:444").has_value());
  EXPECT_EQ(notification_answers().size(), 2u);
}

}  // namespace
}  // namespace vorlix::platform::glib
