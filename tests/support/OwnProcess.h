#pragma once
// ctest runs the tests of a program one suite per process: the tests of a suite share the
// process, its QApplication and whatever the code under test keeps in statics. Tests that
// cannot share one are marked here, each with the reason, and ctest starts each of them in a
// process of its own:
//
//     RM_OWN_PROCESS("JackDummy", "each test starts a JACK server; PortAudio sees one only when it starts");
//
// A suite's name marks each of its tests; "Suite.Test" marks one test. A mark that names no
// test of its program fails the program's registration with ctest.

#include <iosfwd>
#include <string>
#include <vector>

namespace rmtest {

struct OwnProcessMark {
    std::string name;
    std::string why;
};

bool markOwnProcess(const char *name, const char *why);
const std::vector<OwnProcessMark> &ownProcessMarks();

// What ctest's registration reads (the program's --rm_list_tests): one line "test Suite.Name"
// per test, then one line "own NAME<TAB>WHY" per mark. Non-zero, with a message on err, when
// a mark names no test of this program.
int listTestsForCtest(const std::vector<OwnProcessMark> &marks, std::ostream &out, std::ostream &err);

} // namespace rmtest

#define RM_OWN_PROCESS_JOIN2(a, b) a##b
#define RM_OWN_PROCESS_JOIN(a, b) RM_OWN_PROCESS_JOIN2(a, b)
#define RM_OWN_PROCESS(name, why)                                                                                      \
    [[maybe_unused]] static const bool RM_OWN_PROCESS_JOIN(rmOwnProcessMark_, __COUNTER__) =                           \
        ::rmtest::markOwnProcess(name, why)
