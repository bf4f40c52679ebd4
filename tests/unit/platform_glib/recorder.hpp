#pragma once
// This test binary doubles as the recording program that stands in for the
// default handler: started with VORLIX_RECORDER_OUT set, it writes what it
// was given (arguments, open descriptors, session) as JSON to that file and
// exits before any test runs (recorder.cpp).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vorlix::platform::glib::testing {

inline constexpr const char* kRecorderOut = "VORLIX_RECORDER_OUT";
// When set: after recording, stay alive until this file exists.
inline constexpr const char* kRecorderHold = "VORLIX_RECORDER_HOLD";
// When set: exit with this status after recording.
inline constexpr const char* kRecorderExit = "VORLIX_RECORDER_EXIT";

std::string self_exe();
// Waits (up to 20 s) for the record file and reads it.
std::optional<nlohmann::json> wait_for_record(const std::string& path);

// A test whose launches record to out_, a file in a folder of its own (dir_);
// the recorder's settings are cleared and the folder removed afterwards.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlix-recorder-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    out_ = (dir_ / "record.json").string();
    setenv(kRecorderOut, out_.c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {kRecorderOut, kRecorderHold, kRecorderExit}) unsetenv(name);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string out_;
};

}  // namespace vorlix::platform::glib::testing
