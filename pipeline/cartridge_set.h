// The printer's cartridge inventory: the type in each holder, the types each
// holder accepts, the usage of each type in each holder, and the ink-set
// override of the front end. get_Ink_Set derives the page's ink set from them.
// If the inventory's arrays cannot be allocated it has no holders: every
// holder is refused and the derived ink set is 4 (none).
#ifndef PELODRUN_PIPELINE_CARTRIDGE_SET_H
#define PELODRUN_PIPELINE_CARTRIDGE_SET_H

#include <stdint.h>

constexpr uint32_t cartridge_Type_Count = 4;
constexpr uint32_t ink_Position_Count = 6;
constexpr uint32_t ink_Set_None = 4;  // as override: follow the cartridges; derived: no usable pair

struct Cartridge_Type {
    uint32_t ink_Count;
    uint32_t capacity;                       // in the units of the usage counters
    uint32_t ink_Value[ink_Position_Count];  // by ink position; 3 is the one-ink set's ink
};

// Number of ink planes of an ink set: 1, 3, 4, 6; 0 for any other value.
uint32_t ink_Count(uint32_t ink_Set);

enum Set_Cartridge_Status : uint32_t {
    set_Cartridge_Done = 0,
    set_Cartridge_No_Usage = 1,  // used cartridge without recorded usage (recorded all the same)
    set_Cartridge_Used_Up = 2,   // used cartridge at or past its capacity (recorded all the same)
    set_Cartridge_Bad_Holder = 3,
    set_Cartridge_Not_Allowed = 4,  // the holder does not take the type, or no such type
    set_Cartridge_Bad_Mode = 5,     // neither 1 (new) nor 0 (used); nothing recorded
};

enum Cartridge_Query_Status : uint32_t {
    cartridge_Query_Done = 0,
    cartridge_Query_No_Memory = 1,  // list_Allowed_Types only
    cartridge_Query_Bad_Holder = 2,
    cartridge_Query_Bad_Position = 3,  // get_Ink_Value only
};

enum Install_Mode : uint32_t {
    install_Used = 0,
    install_New = 1,
};

class Cartridge_Set {
public:
    // allowed_Flags: cartridge_Type_Count per holder; type_Records:
    // cartridge_Type_Count; initial_Types: one per holder. All are copied.
    Cartridge_Set(uint32_t holder_Count, const uint32_t* allowed_Flags, const Cartridge_Type* type_Records,
                  const uint32_t* initial_Types);
    ~Cartridge_Set();
    Cartridge_Set(const Cartridge_Set&) = delete;
    Cartridge_Set& operator=(const Cartridge_Set&) = delete;

    uint32_t get_Ink_Set() const;
    void set_Ink_Set(uint32_t ink_Set) { ink_Set_Override = ink_Set; }

    uint32_t set_Cartridge(uint32_t holder, uint32_t type, uint32_t mode);
    uint32_t get_Cartridge(uint32_t holder, uint32_t* type) const;
    uint32_t get_Ink_Value(uint32_t holder, uint32_t position, uint32_t* value) const;
    // Percentage of the capacity not yet used; 0 for a type without capacity
    // and for usage at or past the capacity.
    uint32_t get_Percent_Left(uint32_t holder, uint32_t* percent) const;
    // The counter stops at its largest value instead of wrapping.
    uint32_t add_Usage(uint32_t holder, uint32_t amount);
    // The types whose flag in the holder is exactly 1, ascending. The caller
    // owns *list (delete[]); it is null when *count is 0.
    uint32_t list_Allowed_Types(uint32_t holder, uint32_t** list, uint32_t* count) const;

    // The inventory is not kept between printers: nothing is restored or saved.
    uint32_t restore_State() { return 0; }
    void save_State() {}

private:
    struct Type_State {
        uint32_t allowed;
        uint32_t usage;
    };
    Type_State* state_Of(uint32_t holder, uint32_t type) const {
        return &type_State[holder * cartridge_Type_Count + type];
    }

    uint32_t* selected_Type;  // owned: one per holder
    Cartridge_Type type_Records[cartridge_Type_Count];
    uint32_t holder_Count;
    Type_State* type_State;  // owned: cartridge_Type_Count per holder
    uint32_t ink_Set_Override;
};

#endif
