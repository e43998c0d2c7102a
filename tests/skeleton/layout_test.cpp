// The control block as the front end lays it out.
#include <gtest/gtest.h>

#include "api/pelodrun.h"

TEST(Control_Block, is_140_bytes_with_32_bit_pointers) {
    EXPECT_EQ(sizeof(IPC_Control), 140u);
    EXPECT_EQ(offsetof(IPC_Control, table_Path), 0x88u);
}
