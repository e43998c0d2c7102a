// Build outputs the tests read: the project's default colour data, made at
// build time under $PELODRUN_BUILD_DIR/data.
#ifndef PELODRUN_TESTS_TEST_DATA_H
#define PELODRUN_TESTS_TEST_DATA_H

#include <stdint.h>

#include <string>
#include <vector>

namespace test_data {

// $PELODRUN_BUILD_DIR/data/<name>; fails the calling test when the variable is unset.
std::string path(const std::string& name);
// The whole file; empty when it cannot be read.
std::vector<uint8_t> read_File(const std::string& path);
// The default colour-table block (pelodrun_colour.bin), read once.
const std::vector<uint8_t>& default_Block();

}  // namespace test_data

#endif
