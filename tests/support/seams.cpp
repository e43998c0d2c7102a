// Replaces the global allocation functions with malloc/free-based ones that can
// be told to fail, and provides the recording error-report hook.
#include "support/seams.h"

#include <cstdlib>
#include <new>

#include "api/report_error.h"

namespace {
int countdown = 0;  // 0: off; else the allocation that fails when it reaches 1
bool fail_All_After = false;
bool failing = false;
int nothrow_Count = 0;
// Null until the first report. It grows through throwing new, so logging uses up no step of the
// countdown.
std::vector<seams::Report>* report_Log = nullptr;

// With countdown 2, the first call lowers it to 1 and gets memory; the second reaches 0 and gets
// null. Later calls succeed again unless fail_All_After has set failing. Refused requests are
// counted too.
void* nothrow_Allocate(std::size_t size) noexcept {
    ++nothrow_Count;
    if (failing) return nullptr;
    if (countdown > 0) {
        if (--countdown == 0) {
            if (fail_All_After) failing = true;
            return nullptr;
        }
    }
    // malloc(0) may return null, which callers would take for a failed allocation, so a request
    // for zero bytes asks for one.
    return std::malloc(size ? size : 1);
}

void* throwing_Allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return throwing_Allocate(size); }
void* operator new[](std::size_t size) { return throwing_Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return nothrow_Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return nothrow_Allocate(size); }
// Every replaced form of new takes its memory from malloc, so every form of delete must hand it
// back to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace seams {

void fail_Nothrow_Allocation(int n, bool all_After) {
    countdown = n;
    fail_All_After = all_After;
    // Ends an earlier lasting failure, so that the new countdown starts with allocations
    // succeeding.
    failing = false;
}

void stop_Failing_Allocations() {
    countdown = 0;
    fail_All_After = false;
    failing = false;
}

int nothrow_Allocations() { return nothrow_Count; }
void reset_Allocation_Count() { nothrow_Count = 0; }

const std::vector<Report>& reports() {
    static std::vector<Report> empty;
    // The reference into the log holds only until clear_Reports deletes it.
    return report_Log ? *report_Log : empty;
}

void clear_Reports() {
    delete report_Log;
    report_Log = nullptr;
}

void reset_All() {
    stop_Failing_Allocations();
    reset_Allocation_Count();
    clear_Reports();
}

}  // namespace seams

void report_Error(const char* message, const char* module_Tag) {
    if (!report_Log) report_Log = new std::vector<seams::Report>();
    // A null argument is stored as an empty string, because std::string cannot be built from null.
    report_Log->push_back({message ? message : "", module_Tag ? module_Tag : ""});
}
