// Scripted dropdown choices: {"frame": N, "select": "NAME", "index": I} reads, writes back the
// same, and a malformed one is refused naming the event.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/input/InputScript.h"

namespace engine {
namespace {

TEST(InputScriptSelect, ReadsAndWritesBackAChoice) {
  InputScript script;
  std::string error;
  // "s.json" is only the name used for the script in error messages; the text itself is passed in
  // directly.
  ASSERT_TRUE(InputScript::Parse(R"({"events": [{"frame": 60, "select": "VehicleDropdown", "index": 2}]})", "s.json",
                                 script, error))
      << error;
  ASSERT_EQ(script.events.size(), 1u);
  const ScriptEvent& ev = script.events[0];
  EXPECT_EQ(ev.kind, ScriptEvent::Kind::Select);
  EXPECT_EQ(ev.frame, 60);
  EXPECT_EQ(ev.name, "VehicleDropdown");
  EXPECT_EQ(ev.index, 2);
  // Both sides are compared as parsed JSON, so key order and spacing in the written text do not
  // matter, while an extra or missing key does.
  const nlohmann::json back = nlohmann::json::parse(script.ToJsonText())["events"][0];
  EXPECT_EQ(back, nlohmann::json::parse(R"({"frame": 60, "select": "VehicleDropdown", "index": 2})"));
}

TEST(InputScriptSelect, RefusesAMalformedChoice) {
  // Here, event is one event's JSON and why is a fragment its error message must contain. The
  // first two cases break the name, the other four the index: missing, negative, fractional and
  // given as text.
  struct Case {
    const char* event;
    const char* why;
  };
  for (const Case& c : {Case{R"({"frame": 5, "select": 3, "index": 0})", "\"select\" names a dropdown"},
                        Case{R"({"frame": 5, "select": "", "index": 0})", "\"select\" names a dropdown"},
                        Case{R"({"frame": 5, "select": "D"})", "needs \"index\""},
                        Case{R"({"frame": 5, "select": "D", "index": -1})", "needs \"index\""},
                        Case{R"({"frame": 5, "select": "D", "index": 1.5})", "needs \"index\""},
                        Case{R"({"frame": 5, "select": "D", "index": "2"})", "needs \"index\""}}) {
    InputScript script;
    std::string error;
    // The event is wrapped into an otherwise valid script, so the refusal can come only from the
    // event.
    EXPECT_FALSE(InputScript::Parse(std::string(R"({"events": [)") + c.event + "]}", "s.json", script, error))
        << c.event;
    // The message must name the script as well as the cause, so that an author can find the bad
    // event.
    EXPECT_NE(error.find("s.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.event << ": " << error;
  }
}

}  // namespace
}  // namespace engine
