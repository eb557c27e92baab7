/*
 * Collects the marks that the test files' static initialisers register, and prints the program's
 * tests and a list of marks as lines for ctest. The listing takes its marks as a parameter, so it
 * can run on a list other than the registered one.
 */
#include "OwnProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace rmtest {

namespace {
// Filled by static initialisers of the test files, hence a function's static.
std::vector<OwnProcessMark> &marks()
{
    static std::vector<OwnProcessMark> list;
    return list;
}
} // namespace

bool markOwnProcess(const char *name, const char *why)
{
    marks().push_back({name, why});
    // The result only gives the macro's static constant an initialiser, which is what makes the
    // call happen.
    return true;
}

const std::vector<OwnProcessMark> &ownProcessMarks()
{
    return marks();
}

int listTestsForCtest(const std::vector<OwnProcessMark> &marks, std::ostream &out, std::ostream &err)
{
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    std::vector<std::string> suites;
    std::vector<std::string> tests;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        suites.push_back(suite.name());
        for (int t = 0; t < suite.total_test_count(); ++t) {
            tests.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
            out << "test " << tests.back() << '\n';
        }
    }
    int unknown = 0;
    for (const OwnProcessMark &mark : marks) {
        // A dot decides where to look: "A.B" is sought among the tests, "A" among the suites.
        const std::vector<std::string> &among = mark.name.find('.') == std::string::npos ? suites : tests;
        if (std::find(among.begin(), among.end(), mark.name) == among.end()) {
            err << "RM_OWN_PROCESS(\"" << mark.name << "\") names no test of this program\n";
            // Counted rather than returned at once, so that one run reports each unknown mark.
            ++unknown;
            continue;
        }
        out << "own " << mark.name << '\t' << mark.why << '\n';
    }
    return unknown == 0 ? 0 : 1;
}

} // namespace rmtest
