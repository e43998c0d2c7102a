/*
 * Finds build outputs through an environment variable and loads them whole, keeping the default
 * block in memory for later callers.
 */
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>

namespace test_data {

std::string path(const std::string& name) {
    const char* dir = getenv("PELODRUN_BUILD_DIR");
    EXPECT_NE(dir, nullptr) << "PELODRUN_BUILD_DIR is not set (run the tests through ctest)";
    // EXPECT_NE records a failure without stopping the test, so a null dir still needs a fallback.
    return std::string(dir ? dir : ".") + "/data/" + name;
}

std::vector<uint8_t> read_File(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::vector<uint8_t>& default_Block() {
    static const std::vector<uint8_t> block = read_File(path("pelodrun_colour.bin"));
    return block;
}

}  // namespace test_data
