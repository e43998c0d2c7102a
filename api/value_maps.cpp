// The value maps of the exported layer.
#include "api/value_maps.h"

// Stateless switches and range checks turn the front end's setting numbers into internal codes; no
// function here calls another, so they work in any order.
uint32_t map_Job_Mode(uint32_t job_Mode) {
    switch (job_Mode) {
        case 1: return 0;
        case 2: return 1;
        case 3: return 2;
        case 4: return 3;
        default: return 1;
    }
}

uint32_t map_Job_Option(uint32_t job_Option) {
    switch (job_Option) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        default: return 0;
    }
}

uint32_t map_Paper_Size(uint32_t paper_Size) {
    if (paper_Size == 4 || paper_Size > 33) return 0;
    return paper_Size;
}

uint32_t map_Media_Type(uint32_t media_Type) {
    // The lower bound keeps 0 from wrapping to 0xFFFFFFFF in the subtraction; 0 and 7 both share
    // code 0 with input 1.
    if (media_Type >= 1 && media_Type <= 6) return media_Type - 1;
    return 0;
}

uint32_t map_Paper_Source(uint32_t paper_Source) {
    switch (paper_Source) {
        case 4: return 1;
        default: return 0;
    }
}

uint32_t map_Ink_Set(uint32_t ink_Set) { return ink_Set <= 3 ? ink_Set : 4; }

uint32_t map_Page_Method(uint32_t page_Method) {
    // Here the fallback is a code of its own: 4 gives 3, while 0 and 5 give 4.
    if (page_Method >= 1 && page_Method <= 4) return page_Method - 1;
    return 4;
}

uint32_t map_Color_Option(uint32_t color_Option) {
    switch (color_Option) {
        case 0: return 1;
        case 1: return 0;
        default: return 1;
    }
}
