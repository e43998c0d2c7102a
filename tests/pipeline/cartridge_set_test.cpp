// Cartridge_Set: the derived ink set, installing cartridges and the queries.
#include <gtest/gtest.h>

#include "pipeline/cartridge_set.h"
#include "pipeline/cartridge_tables.h"
#include "support/seams.h"

namespace {

// Checks how an inventory of cartridge holders derives its ink set and how it answers installs,
// usage and queries. A fixture test starts from a new Cartridge_Set over the built-in tables, with
// type 1 in holder 0 and type 2 in holder 1. It then installs types or adds usage and reads the
// state back, so a refusal is judged by its code and by what it leaves unchanged. Plain tests
// build their own set to reach flags and pairs that the built-in tables rule out. The seams are
// shared by the whole program, hence the reset on both sides of a fixture test.
class Cartridge_Set_Test : public ::testing::Test {
protected:
    void SetUp() override { seams::reset_All(); }
    void TearDown() override { seams::reset_All(); }

    // As a member this is constructed before SetUp runs, so its allocations depend on the
    // preceding test having left the seams reset.
    Cartridge_Set inventory{builtin_Holder_Count, builtin_Allowed_Types, builtin_Cartridge_Types,
                            builtin_Initial_Types};

    uint32_t type_In(uint32_t holder) {
        // 99 is no cartridge type, so a query that fails without writing shows up in the caller's
        // comparison as well.
        uint32_t type = 99;
        EXPECT_EQ(inventory.get_Cartridge(holder, &type), cartridge_Query_Done);
        return type;
    }
};

}  // namespace

TEST(Ink_Count, planes_per_ink_set) {
    // Sets 0 to 3 have planes. From 4 up the count is 0, which lets callers pass an underived or
    // unknown set without a check of their own.
    const uint32_t expected[] = {1, 3, 4, 6, 0, 0, 0};
    for (uint32_t s = 0; s < 7; ++s) EXPECT_EQ(ink_Count(s), expected[s]) << s;
    EXPECT_EQ(ink_Count(0xFFFFFFFFu), 0u);
}

TEST_F(Cartridge_Set_Test, new_inventory_holds_types_1_and_2_and_derives_four_inks) {
    EXPECT_EQ(type_In(0), 1u);
    EXPECT_EQ(type_In(1), 2u);
    EXPECT_EQ(inventory.get_Ink_Set(), 2u);
    EXPECT_EQ(ink_Count(inventory.get_Ink_Set()), 4u);
}

// The value 4 doubles as "no override": setting it brings back the set derived from the holders,
// here 2. Any other value is reported as given, even 7, which has no planes.
TEST_F(Cartridge_Set_Test, override_wins_until_set_back_to_4) {
    inventory.set_Ink_Set(0);
    EXPECT_EQ(inventory.get_Ink_Set(), 0u);
    inventory.set_Ink_Set(3);
    EXPECT_EQ(inventory.get_Ink_Set(), 3u);
    inventory.set_Ink_Set(4);
    EXPECT_EQ(inventory.get_Ink_Set(), 2u);
    inventory.set_Ink_Set(7);
    EXPECT_EQ(inventory.get_Ink_Set(), 7u);
    EXPECT_EQ(ink_Count(inventory.get_Ink_Set()), 0u);
}

// The ink set follows from the types now installed, not from the order of installs: 1 with 1 gives
// 4, 2 with 3 gives 3, and 2 with 1 gives 2, the same as the initial 1 with 2.
TEST_F(Cartridge_Set_Test, installed_pairs_derive_the_ink_set) {
    EXPECT_EQ(inventory.set_Cartridge(1, 1, install_New), set_Cartridge_Done);
    EXPECT_EQ(type_In(0), 1u);
    EXPECT_EQ(type_In(1), 1u);
    EXPECT_EQ(inventory.get_Ink_Set(), 4u);

    EXPECT_EQ(inventory.set_Cartridge(0, 2, install_New), set_Cartridge_Done);
    EXPECT_EQ(inventory.set_Cartridge(1, 3, install_New), set_Cartridge_Done);
    EXPECT_EQ(type_In(0), 2u);
    EXPECT_EQ(type_In(1), 3u);
    EXPECT_EQ(inventory.get_Ink_Set(), 3u);

    EXPECT_EQ(inventory.set_Cartridge(1, 1, install_New), set_Cartridge_Done);
    EXPECT_EQ(type_In(1), 1u);
    EXPECT_EQ(inventory.get_Ink_Set(), 2u);
}

// The pair table is symmetric. Types 1 and 2 together give set 2, types 2 and 3 give set 3, and
// the other pairs give 4, meaning no set.
TEST(Cartridge_Set, derived_ink_set_for_every_pair_and_single_holder) {
    const uint32_t all_Allowed[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // [s0][s1] for two holders.
    const uint32_t two[4][4] = {
        {4, 4, 4, 4},
        {4, 4, 2, 4},
        {4, 2, 4, 3},
        {4, 4, 3, 4},
    };
    for (uint32_t s0 = 0; s0 < 4; ++s0) {
        for (uint32_t s1 = 0; s1 < 4; ++s1) {
            const uint32_t initial[2] = {s0, s1};
            Cartridge_Set set(2, all_Allowed, builtin_Cartridge_Types, initial);
            EXPECT_EQ(set.get_Ink_Set(), two[s0][s1]) << s0 << "," << s1;
        }
    }
    // With a single holder, type 1 alone gives set 0 (one plane) and type 2 alone gives set 1
    // (three planes).
    const uint32_t one[4] = {4, 0, 1, 4};
    for (uint32_t s0 = 0; s0 < 4; ++s0) {
        Cartridge_Set set(1, all_Allowed, builtin_Cartridge_Types, &s0);
        EXPECT_EQ(set.get_Ink_Set(), one[s0]) << s0;
    }
    // Three holders give no set, although the types include the pairs 2 with 3 and 2 with 1. The
    // flags array needs one entry per holder and type, so 3 x 4 = 12.
    const uint32_t three[3] = {2, 3, 1};
    const uint32_t flags[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    Cartridge_Set set3(3, flags, builtin_Cartridge_Types, three);
    EXPECT_EQ(set3.get_Ink_Set(), 4u);
}

TEST_F(Cartridge_Set_Test, refusals_change_nothing) {
    // Holder 0 starts with type 1 but its flags allow just type 2, so the initial types are not
    // held to the flags while later installs are.
    EXPECT_EQ(inventory.set_Cartridge(0, 1, install_New), set_Cartridge_Not_Allowed);
    EXPECT_EQ(inventory.set_Cartridge(2, 1, install_New), set_Cartridge_Bad_Holder);
    EXPECT_EQ(inventory.set_Cartridge(1, 4, install_New), set_Cartridge_Not_Allowed);
    EXPECT_EQ(inventory.set_Cartridge(1, 0xFFFFFFFFu, install_New), set_Cartridge_Not_Allowed);
    // Type 1 is allowed in holder 1, so the mode is the one thing wrong with this call.
    EXPECT_EQ(inventory.set_Cartridge(1, 1, 2), set_Cartridge_Bad_Mode);
    EXPECT_EQ(type_In(0), 1u);
    EXPECT_EQ(type_In(1), 2u);
    EXPECT_EQ(inventory.get_Ink_Set(), 2u);
}

// Usage is remembered for a type while another one sits in the holder. Installing type 3 as new
// leaves the count of type 1 alone, and reinstalling type 1 as used is answered from that count.
// With a limit of 5000, 4999 is still good and 5000 is used up. The type becomes selected even
// when the answer is not set_Cartridge_Done.
TEST_F(Cartridge_Set_Test, used_cartridge_answers_by_its_usage_and_is_selected) {
    struct Case {
        uint32_t usage;
        uint32_t expected;
    };
    const Case cases[] = {{0, set_Cartridge_No_Usage},
                          {4999, set_Cartridge_Done},
                          {5000, set_Cartridge_Used_Up},
                          {7000, set_Cartridge_Used_Up}};
    for (const Case& c : cases) {
        // Installing as new clears the count left by the preceding case; otherwise the usages
        // would add up.
        ASSERT_EQ(inventory.set_Cartridge(1, 1, install_New), set_Cartridge_Done);
        ASSERT_EQ(inventory.add_Usage(1, c.usage), cartridge_Query_Done);
        ASSERT_EQ(inventory.set_Cartridge(1, 3, install_New), set_Cartridge_Done);
        EXPECT_EQ(inventory.set_Cartridge(1, 1, install_Used), c.expected) << c.usage;
        EXPECT_EQ(type_In(1), 1u);
    }
}

// Type 3 has capacity 0, so a usage of 1 already reaches it. A usage of 0 is answered as no usage,
// which shows that this test comes before the capacity test.
TEST_F(Cartridge_Set_Test, used_type_3_with_usage_is_always_used_up) {
    ASSERT_EQ(inventory.set_Cartridge(1, 3, install_New), set_Cartridge_Done);
    ASSERT_EQ(inventory.add_Usage(1, 1), cartridge_Query_Done);
    EXPECT_EQ(inventory.set_Cartridge(1, 3, install_Used), set_Cartridge_Used_Up);
    // A new cartridge clears the usage.
    ASSERT_EQ(inventory.set_Cartridge(1, 3, install_New), set_Cartridge_Done);
    EXPECT_EQ(inventory.set_Cartridge(1, 3, install_Used), set_Cartridge_No_Usage);
}

TEST_F(Cartridge_Set_Test, queries_refuse_holders_outside_the_inventory) {
    // 77 and the null list are markers: a refused query must not write to its outputs.
    uint32_t value = 77;
    uint32_t* list = nullptr;
    EXPECT_EQ(inventory.get_Cartridge(2, &value), cartridge_Query_Bad_Holder);
    EXPECT_EQ(inventory.get_Ink_Value(2, 0, &value), cartridge_Query_Bad_Holder);
    EXPECT_EQ(inventory.get_Percent_Left(2, &value), cartridge_Query_Bad_Holder);
    EXPECT_EQ(inventory.add_Usage(2, 10), cartridge_Query_Bad_Holder);
    EXPECT_EQ(inventory.list_Allowed_Types(2, &list, &value), cartridge_Query_Bad_Holder);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(list, nullptr);
}

TEST_F(Cartridge_Set_Test, ink_values_come_from_the_selected_type) {
    uint32_t value = 0;
    ASSERT_EQ(inventory.get_Ink_Value(0, 3, &value), cartridge_Query_Done);
    EXPECT_EQ(value, 128u);  // type 1 in holder 0
    ASSERT_EQ(inventory.get_Ink_Value(1, 2, &value), cartridge_Query_Done);
    EXPECT_EQ(value, 64u);  // type 2 in holder 1
    ASSERT_EQ(inventory.get_Ink_Value(1, 3, &value), cartridge_Query_Done);
    EXPECT_EQ(value, 0u);
    value = 5;
    EXPECT_EQ(inventory.get_Ink_Value(1, 6, &value), cartridge_Query_Bad_Position);
    EXPECT_EQ(value, 5u);
}

// The percentage is rounded down: 3000 of 4000 left is 75, and 1 of 4000 left is 0.
TEST_F(Cartridge_Set_Test, percent_left_follows_the_usage_and_never_wraps) {
    uint32_t percent = 0;
    ASSERT_EQ(inventory.get_Percent_Left(1, &percent), cartridge_Query_Done);
    EXPECT_EQ(percent, 100u);  // type 2, capacity 4000
    ASSERT_EQ(inventory.add_Usage(1, 1000), cartridge_Query_Done);
    inventory.get_Percent_Left(1, &percent);
    EXPECT_EQ(percent, 75u);
    inventory.add_Usage(1, 2999);
    inventory.get_Percent_Left(1, &percent);
    EXPECT_EQ(percent, 0u);  // 1 of 4000 left
    // The usage is now 8999, so an unsigned 4000 - 8999 would wrap to a huge remainder.
    inventory.add_Usage(1, 5000);
    inventory.get_Percent_Left(1, &percent);
    EXPECT_EQ(percent, 0u);  // past the capacity: nothing left, not a wrapped value
    ASSERT_EQ(inventory.set_Cartridge(1, 3, install_New), set_Cartridge_Done);
    percent = 9;
    EXPECT_EQ(inventory.get_Percent_Left(1, &percent), cartridge_Query_Done);
    EXPECT_EQ(percent, 0u);  // type 3 has no capacity
}

TEST_F(Cartridge_Set_Test, usage_saturates_at_its_largest_value) {
    ASSERT_EQ(inventory.set_Cartridge(1, 1, install_New), set_Cartridge_Done);
    inventory.add_Usage(1, 0xFFFFFFF0u);
    // A plain 32-bit sum would wrap to 0xF0, or 240, which is below 5000 and would pass for a
    // usable cartridge.
    inventory.add_Usage(1, 0x100u);
    // Still at capacity, not wrapped back to a small count.
    EXPECT_EQ(inventory.set_Cartridge(1, 1, install_Used), set_Cartridge_Used_Up);
}

TEST_F(Cartridge_Set_Test, allowed_types_list_is_owned_by_the_caller) {
    uint32_t* list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(inventory.list_Allowed_Types(1, &list, &count), cartridge_Query_Done);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(list[0], 1u);
    EXPECT_EQ(list[1], 3u);
    delete[] list;
    ASSERT_EQ(inventory.list_Allowed_Types(0, &list, &count), cartridge_Query_Done);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0], 2u);
    delete[] list;

    // The next nothrow allocation fails, and the call must then leave both outputs as they were.
    seams::fail_Nothrow_Allocation(1);
    list = nullptr;
    count = 9;
    EXPECT_EQ(inventory.list_Allowed_Types(1, &list, &count), cartridge_Query_No_Memory);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 9u);
}

// Type 1 carries flag 2, so it is missing from the list yet can be installed. Listing and
// installing read the same flags by different rules.
TEST(Cartridge_Set, only_a_flag_of_exactly_1_is_listed_but_any_non_zero_flag_installs) {
    const uint32_t flags[4] = {0, 2, 1, 0};
    const uint32_t initial = 2;
    Cartridge_Set set(1, flags, builtin_Cartridge_Types, &initial);
    uint32_t* list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(set.list_Allowed_Types(0, &list, &count), cartridge_Query_Done);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0], 2u);
    delete[] list;
    EXPECT_EQ(set.set_Cartridge(0, 1, install_New), set_Cartridge_Done);
    EXPECT_EQ(set.get_Ink_Set(), 0u);
    const uint32_t none[4] = {0, 0, 0, 0};
    Cartridge_Set empty(1, none, builtin_Cartridge_Types, &initial);
    // A non-null start value proves that the call itself writes null for an empty list.
    list = reinterpret_cast<uint32_t*>(&count);
    ASSERT_EQ(empty.list_Allowed_Types(0, &list, &count), cartridge_Query_Done);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(list, nullptr);
}

// The constructor makes two allocations, and losing either one leaves a set with no holders.
// Holder calls are then refused and the derived set is 4, while an override still works because it
// needs no array.
TEST(Cartridge_Set, without_its_arrays_the_inventory_has_no_holders) {
    for (int failing = 1; failing <= 2; ++failing) {
        seams::reset_All();
        seams::fail_Nothrow_Allocation(failing);
        Cartridge_Set set(builtin_Holder_Count, builtin_Allowed_Types, builtin_Cartridge_Types, builtin_Initial_Types);
        seams::stop_Failing_Allocations();
        uint32_t value = 0;
        EXPECT_EQ(set.get_Ink_Set(), 4u) << failing;
        EXPECT_EQ(set.set_Cartridge(1, 1, install_New), set_Cartridge_Bad_Holder);
        EXPECT_EQ(set.get_Cartridge(0, &value), cartridge_Query_Bad_Holder);
        EXPECT_EQ(set.add_Usage(0, 1), cartridge_Query_Bad_Holder);
        set.set_Ink_Set(1);
        EXPECT_EQ(set.get_Ink_Set(), 1u);
    }
    // This test has no fixture, so it must clear the seams itself.
    seams::reset_All();
}

TEST(Cartridge_Set, state_is_neither_restored_nor_saved) {
    Cartridge_Set set(builtin_Holder_Count, builtin_Allowed_Types, builtin_Cartridge_Types, builtin_Initial_Types);
    EXPECT_EQ(set.restore_State(), 0u);
    set.save_State();
    EXPECT_EQ(set.get_Ink_Set(), 2u);
}
