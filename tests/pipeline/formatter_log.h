// Helpers over the substitute formatter's call log for the pipeline tests.
#ifndef PELODRUN_TESTS_PIPELINE_FORMATTER_LOG_H
#define PELODRUN_TESTS_PIPELINE_FORMATTER_LOG_H

#include <gtest/gtest.h>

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

inline void reset_Formatter() {
    garnotix_test::clear_Calls();
    garnotix_test::clear_Forced_Answers();
}

// A fixture that starts and ends every test with clean seams and an empty formatter log.
class Formatter_Test : public ::testing::Test {
protected:
    void SetUp() override {
        seams::reset_All();
        reset_Formatter();
    }
    void TearDown() override {
        seams::reset_All();
        reset_Formatter();
    }
};

#endif
