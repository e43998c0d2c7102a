// Helpers over the substitute formatter's call log for the pipeline, export
// and page tests, and the fixture that keeps the log on while a test runs.
#ifndef PELODRUN_TESTS_SUPPORT_FORMATTER_LOG_H
#define PELODRUN_TESTS_SUPPORT_FORMATTER_LOG_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "formatter/garnotix_test.h"
#include "support/seams.h"

using garnotix_test::Function;

inline std::vector<Function> logged_Functions() {
    std::vector<Function> functions;
    for (const garnotix_test::Call& call : garnotix_test::calls()) functions.push_back(call.function);
    return functions;
}

inline const garnotix_test::Call* last_Call_Of(Function function) {
    const auto& calls = garnotix_test::calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->function == function) return &*it;
    }
    return nullptr;
}

// The logged FCOutputStrip calls, in order, and their row numbers.
inline std::vector<garnotix_test::Call> strips() {
    std::vector<garnotix_test::Call> list;
    for (const garnotix_test::Call& call : garnotix_test::calls())
        if (call.function == Function::Output_Strip) list.push_back(call);
    return list;
}

inline std::vector<int32_t> strip_Rows() {
    std::vector<int32_t> rows;
    for (const garnotix_test::Call& call : strips()) rows.push_back(call.row);
    return rows;
}

// A fixture that starts every test with clean seams, normal formatter answers
// and a fresh formatter log, and stops the log when the test ends.
class Formatter_Test : public ::testing::Test {
protected:
    void SetUp() override {
        seams::reset_All();
        garnotix_test::clear_Calls();
        garnotix_test::clear_Forced_Answers();
    }
    void TearDown() override {
        seams::reset_All();
        garnotix_test::stop_Log();
        garnotix_test::clear_Forced_Answers();
    }
};

#endif
