// The value maps from front-end settings to internal codes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "api/value_maps.h"

namespace {

// Runs each map function through a table of input and expected code pairs in one loop, so a
// further map or input needs only a new row.
struct Map_Case {
    const char* name;
    uint32_t (*map)(uint32_t);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // input, code
};

}  // namespace

TEST(Value_Maps, every_map_with_its_defaults) {
    // All 32 bits set, the largest input: a map must give it the same code as other inputs outside
    // its range. Job mode, for example, gives 1 for 0, 5 and this value.
    const uint32_t minus_1 = 0xFFFFFFFFu;
    const Map_Case cases[] = {
        {"job mode", map_Job_Mode, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 1}, {5, 1}, {minus_1, 1}}},
        {"job option", map_Job_Option, {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {minus_1, 0}}},
        {"paper size", map_Paper_Size, {{0, 0}, {3, 3}, {4, 0}, {5, 5}, {33, 33}, {34, 0}, {minus_1, 0}}},
        {"media type", map_Media_Type, {{1, 0}, {3, 2}, {6, 5}, {0, 0}, {7, 0}, {minus_1, 0}}},
        {"paper source", map_Paper_Source, {{4, 1}, {0, 0}, {3, 0}, {1, 0}, {5, 0}, {minus_1, 0}}},
        {"ink set", map_Ink_Set, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 4}, {minus_1, 4}}},
        {"page method", map_Page_Method, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 4}, {5, 4}, {minus_1, 4}}},
        {"colour option", map_Color_Option, {{0, 1}, {1, 0}, {2, 1}, {minus_1, 1}}},
    };
    for (const Map_Case& c : cases) {
        for (const auto& pair : c.pairs) {
            // The name and input identify the failing pair, since every row shares this check.
            EXPECT_EQ(c.map(pair.first), pair.second) << c.name << " of " << pair.first;
        }
    }
}
