// Test seams: make the system's nothrow allocations fail on demand, and read
// the messages that the exported layer hands to its error-report hook.
#ifndef PELODRUN_TESTS_SEAMS_H
#define PELODRUN_TESTS_SEAMS_H

#include <string>
#include <vector>

namespace seams {

// The n-th nothrow allocation from now (1 = the next) yields null, and so does
// every later one while `all_After` is set. Throwing allocations never fail.
void fail_Nothrow_Allocation(int n, bool all_After = false);
void stop_Failing_Allocations();
// Nothrow allocations made since the last reset.
int nothrow_Allocations();
void reset_Allocation_Count();

struct Report {
    std::string message;
    std::string module_Tag;
};
const std::vector<Report>& reports();
void clear_Reports();

// Clears every seam; a test fixture calls it in SetUp.
void reset_All();

}  // namespace seams

#endif
