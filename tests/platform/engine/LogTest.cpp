/*
 * Checks which log levels reach the sink with the debug flag off and on: Info needs the flag,
 * while warnings and errors do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"

namespace {

struct SinkScope {
    std::vector<std::pair<eng::LogLevel, std::string>> lines;
    SinkScope() {
        eng::Log::SetSink([this](eng::LogLevel level, const std::string& line) { lines.push_back({level, line}); });
    }
    ~SinkScope() {
        // The sink holds a pointer to this object, so it must be removed before the object goes.
        // The flag is global as well and is switched off for later tests.
        eng::Log::SetSink({});
        eng::Log::SetEnabled(false);
    }
};

}  // namespace

TEST(EngineLog, WarningsAndErrorsAreWrittenWithoutTheDebugFlag) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        SinkScope sink;
        eng::Log::SetEnabled(debug);
        eng::Log::Info("progress");
        eng::Log::Warning("low disk");
        eng::Log::Error("cannot save");
        std::vector<std::pair<eng::LogLevel, std::string>> expected;
        if (debug) expected.push_back({eng::LogLevel::Info, "progress"});
        expected.push_back({eng::LogLevel::Warning, "low disk"});
        expected.push_back({eng::LogLevel::Error, "cannot save"});
        EXPECT_EQ(sink.lines, expected);
    }
}
