// Every parameterised case has a name and a printed value that stay the same from build to build.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// True only when digits alone follow the last slash: "Parses/12" matches, "Parses/Utf8" stops at
// the U.
bool EndsInANumber(const std::string& name) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash + 1 == name.size()) return false;
    for (size_t i = slash + 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

TEST(TestNames, ParameterisedCasesHaveReadableNames) {
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    // The total counts include tests that a filter leaves out, so a filtered run still checks
    // every case linked into this binary.
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& info = *suite.GetTestInfo(t);
            // Null for plain tests, which have no case name to check.
            if (!info.value_param()) continue;
            const std::string full = std::string(suite.name()) + "." + info.name();
            EXPECT_FALSE(EndsInANumber(info.name())) << full;
            // GoogleTest dumps raw bytes for a type it cannot print, and pointers or padding there
            // can vary.
            EXPECT_EQ(std::string(info.value_param()).find("-byte object"), std::string::npos) << full;
        }
    }
}
