// Cartridge_Set: the cartridge inventory and the ink set derived from it.
#include "pipeline/cartridge_set.h"

#include <new>

// Also sizes the plane buffers and loops in Line_Buffer, so ink_Set_None and unknown sets come out
// as 0 planes, not as an error.
uint32_t ink_Count(uint32_t ink_Set) {
    switch (ink_Set) {
        case 0: return 1;
        case 1: return 3;
        case 2: return 4;
        case 3: return 6;
        default: return 0;
    }
}

// Copies the caller's tables, so they need not outlive the call. The initial types are taken
// without a check against the allowed flags: the built-in tables start holder 0 with type 1, which
// set_Cartridge would refuse there.
Cartridge_Set::Cartridge_Set(uint32_t holders, const uint32_t* allowed_Flags, const Cartridge_Type* records,
                             const uint32_t* initial_Types)
    : selected_Type(nullptr), holder_Count(holders), type_State(nullptr), ink_Set_Override(ink_Set_None) {
    selected_Type = new (std::nothrow) uint32_t[holders];
    type_State = new (std::nothrow) Type_State[holders * cartridge_Type_Count];
    for (uint32_t t = 0; t < cartridge_Type_Count; ++t) type_Records[t] = records[t];
    const uint32_t restored = restore_State();
    if (!selected_Type || !type_State) {
        // Without both arrays the inventory has no holders at all.
        delete[] selected_Type;
        delete[] type_State;
        selected_Type = nullptr;
        type_State = nullptr;
        // A count of 0 makes each holder check below fail before a null array is indexed.
        holder_Count = 0;
        return;
    }
    for (uint32_t h = 0; h < holder_Count; ++h) {
        // Types and usage get their start values only when nothing was restored; the allowed flags
        // come from the table either way.
        if (restored == 0) selected_Type[h] = initial_Types[h];
        for (uint32_t t = 0; t < cartridge_Type_Count; ++t) {
            state_Of(h, t)->allowed = allowed_Flags[h * cartridge_Type_Count + t];
            if (restored == 0) state_Of(h, t)->usage = 0;
        }
    }
}

Cartridge_Set::~Cartridge_Set() {
    // Must come before the deletes, while the arrays still exist.
    save_State();
    delete[] selected_Type;
    delete[] type_State;
}

// The override wins and is returned unchecked, even with no holders. Otherwise the selected types
// index the table: the built-in start, type 1 in holder 0 and type 2 in holder 1, gives
// derived[1][2] = 2, the four-ink set.
uint32_t Cartridge_Set::get_Ink_Set() const {
    if (ink_Set_Override != ink_Set_None) return ink_Set_Override;
    // Ink set by the type in holder 0 (rows) and, with two holders, the type in
    // holder 1 (columns 1..3); column 0 is the single-holder case.
    static const uint32_t derived[cartridge_Type_Count][4] = {
        // n = 1, s1 = 1, s1 = 2, s1 = 3
        {4, 4, 4, 4},  // s0 = 0
        {0, 4, 2, 4},  // s0 = 1
        {1, 2, 4, 3},  // s0 = 2
        {4, 4, 3, 4},  // s0 = 3
    };
    if (holder_Count != 1 && holder_Count != 2) return ink_Set_None;
    const uint32_t s0 = selected_Type[0];
    if (s0 >= cartridge_Type_Count) return ink_Set_None;
    if (holder_Count == 1) return derived[s0][0];
    const uint32_t s1 = selected_Type[1];
    // Type 0 in holder 1 must stop here, or it would read column 0, the single-holder answer.
    if (s1 < 1 || s1 > 3) return ink_Set_None;
    return derived[s0][s1];
}

// Usage is kept per holder and type, so a used cartridge resumes the count its type last had in
// this holder, while a new one restarts at 0.
uint32_t Cartridge_Set::set_Cartridge(uint32_t holder, uint32_t type, uint32_t mode) {
    if (holder >= holder_Count) return set_Cartridge_Bad_Holder;
    if (type >= cartridge_Type_Count || state_Of(holder, type)->allowed == 0) {
        return set_Cartridge_Not_Allowed;
    }
    Type_State* state = state_Of(holder, type);
    switch (mode) {
        case install_New:
            selected_Type[holder] = type;
            state->usage = 0;
            return set_Cartridge_Done;
        case install_Used:
            selected_Type[holder] = type;
            if (state->usage == 0) return set_Cartridge_No_Usage;
            // With capacity 4000, usage 3999 is still done and 4000 is used up.
            if (type_Records[type].capacity > state->usage) return set_Cartridge_Done;
            return set_Cartridge_Used_Up;
        default: return set_Cartridge_Bad_Mode;
    }
}

uint32_t Cartridge_Set::get_Cartridge(uint32_t holder, uint32_t* type) const {
    if (holder >= holder_Count) return cartridge_Query_Bad_Holder;
    *type = selected_Type[holder];
    return cartridge_Query_Done;
}

// On a refusal *value is left untouched; a selected type outside the table reads as 0.
uint32_t Cartridge_Set::get_Ink_Value(uint32_t holder, uint32_t position, uint32_t* value) const {
    if (holder >= holder_Count) return cartridge_Query_Bad_Holder;
    if (position >= ink_Position_Count) return cartridge_Query_Bad_Position;
    const uint32_t type = selected_Type[holder];
    *value = type < cartridge_Type_Count ? type_Records[type].ink_Value[position] : 0;
    return cartridge_Query_Done;
}

uint32_t Cartridge_Set::get_Percent_Left(uint32_t holder, uint32_t* percent) const {
    if (holder >= holder_Count) return cartridge_Query_Bad_Holder;
    const uint32_t type = selected_Type[holder];
    if (type >= cartridge_Type_Count) {
        *percent = 0;
        return cartridge_Query_Done;
    }
    // The product below is formed in 64 bits because a remainder above 42949672 times 100
    // overflows 32. The division rounds down: capacity 5000 with usage 1234 gives 75, and 4000
    // with 3999 gives 0.
    const uint32_t capacity = type_Records[type].capacity;
    const uint32_t usage = state_Of(holder, type)->usage;
    // No capacity on record, or all of it used: nothing is left.
    if (capacity == 0 || usage >= capacity) {
        *percent = 0;
    } else {
        *percent = static_cast<uint32_t>(static_cast<uint64_t>(capacity - usage) * 100u / capacity);
    }
    return cartridge_Query_Done;
}

uint32_t Cartridge_Set::add_Usage(uint32_t holder, uint32_t amount) {
    if (holder >= holder_Count) return cartridge_Query_Bad_Holder;
    const uint32_t type = selected_Type[holder];
    if (type >= cartridge_Type_Count) return cartridge_Query_Done;
    Type_State* state = state_Of(holder, type);
    // Room cannot wrap, and adding at most room stops the counter at UINT32_MAX: 5 below it, an
    // amount of 10 adds 5.
    const uint32_t room = UINT32_MAX - state->usage;
    state->usage += amount < room ? amount : room;
    return cartridge_Query_Done;
}

// Counts first, then fills an array of exactly that size; flags 0, 1, 0, 1 give {1, 3}. The
// outputs are written only on success.
uint32_t Cartridge_Set::list_Allowed_Types(uint32_t holder, uint32_t** list, uint32_t* count) const {
    if (holder >= holder_Count) return cartridge_Query_Bad_Holder;
    uint32_t allowed = 0;
    for (uint32_t t = 0; t < cartridge_Type_Count; ++t) {
        if (state_Of(holder, t)->allowed == 1) ++allowed;
    }
    uint32_t* types = nullptr;
    if (allowed > 0) {
        types = new (std::nothrow) uint32_t[allowed];
        if (!types) return cartridge_Query_No_Memory;
        uint32_t n = 0;
        for (uint32_t t = 0; t < cartridge_Type_Count; ++t) {
            if (state_Of(holder, t)->allowed == 1) types[n++] = t;
        }
    }
    *list = types;
    *count = allowed;
    return cartridge_Query_Done;
}
