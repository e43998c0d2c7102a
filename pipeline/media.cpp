// Media: paper size, type and source selection and the page bounds.
#include "pipeline/media.h"

namespace {

// Copies count flags and appends every index whose flag is 1 to the list.
uint32_t copy_Flags(const uint32_t* flags, uint32_t count, uint32_t* own_Flags, uint32_t* allowed) {
    // The count doubles as the next free slot, which keeps the list packed and ascending: flags 1,
    // 0, 1 give the list 0, 2 and the answer 2. A flag of 2 is copied but not listed.
    uint32_t allowed_Count = 0;
    for (uint32_t i = 0; i < count; ++i) {
        own_Flags[i] = flags[i];
        if (flags[i] == 1) allowed[allowed_Count++] = i;
    }
    return allowed_Count;
}

// The range test comes first, so an index outside the table reads no flag. A refusal leaves the
// earlier selection in place.
uint32_t select_Index(uint32_t index, const uint32_t* flags, uint32_t count, uint32_t* current) {
    if (index >= count || flags[index] != 1) return media_Refused;
    *current = index;
    return media_Selected;
}

}  // namespace

Media::Media(const uint32_t* size_Flags_In, const uint32_t* type_Flags_In, const uint32_t* source_Flags_In,
             const Size_Record* size_Records_In)
    : current_Size(0), current_Type(0), current_Source(0) {
    // The bounds come from record 0, in step with the starting size index 0.
    min_Top = size_Records_In[0].min_Top;
    min_Left = size_Records_In[0].min_Left;
    max_Bottom = size_Records_In[0].max_Bottom;
    max_Right = size_Records_In[0].max_Right;
    allowed_Size_Count = copy_Flags(size_Flags_In, paper_Size_Count, size_Flags, allowed_Sizes);
    allowed_Type_Count = copy_Flags(type_Flags_In, media_Type_Count, type_Flags, allowed_Types);
    allowed_Source_Count = copy_Flags(source_Flags_In, paper_Source_Count, source_Flags, allowed_Sources);
    // The tails are zeroed so that they hold defined values. Index 0 is itself a valid entry, so a
    // reader must go by the count and not take a 0 for the end.
    for (uint32_t i = allowed_Size_Count; i < paper_Size_Count; ++i) allowed_Sizes[i] = 0;
    for (uint32_t i = allowed_Type_Count; i < media_Type_Count; ++i) allowed_Types[i] = 0;
    for (uint32_t i = allowed_Source_Count; i < paper_Source_Count; ++i) allowed_Sources[i] = 0;
    for (uint32_t i = 0; i < paper_Size_Count; ++i) size_Records[i] = size_Records_In[i];
}

uint32_t Media::set_Size(uint32_t size) { return select_Index(size, size_Flags, paper_Size_Count, &current_Size); }

uint32_t Media::set_Type(uint32_t type) { return select_Index(type, type_Flags, media_Type_Count, &current_Type); }

uint32_t Media::set_Source(uint32_t source) {
    return select_Index(source, source_Flags, paper_Source_Count, &current_Source);
}

void Media::get_Page_Bounds(uint32_t, uint32_t input_Res, uint32_t output_Res, uint32_t* top, uint32_t* bottom,
                            uint32_t* left, uint32_t* right) const {
    *top = min_Top;
    *bottom = max_Bottom;
    *right = max_Right;
    // The factor is the same whichever resolution is larger, and the division drops the remainder:
    // 300 and 600 turn a left bound of 10 into 20, while 400 and 600 leave it at 10.
    const uint32_t larger = input_Res > output_Res ? input_Res : output_Res;
    const uint32_t smaller = input_Res > output_Res ? output_Res : input_Res;
    // Equal resolutions, or one of them unknown (0): the bound is taken as stored.
    if (larger == smaller || smaller == 0) {
        *left = min_Left;
    } else {
        *left = min_Left * (larger / smaller);
    }
}

// The answer points into this object, so it must not be used after the Media is gone.
const uint32_t* Media::list_Allowed_Sizes(uint32_t* count) const {
    *count = allowed_Size_Count;
    return allowed_Sizes;
}

const uint32_t* Media::list_Allowed_Types(uint32_t* count) const {
    *count = allowed_Type_Count;
    return allowed_Types;
}

const uint32_t* Media::list_Allowed_Sources(uint32_t* count) const {
    *count = allowed_Source_Count;
    return allowed_Sources;
}
