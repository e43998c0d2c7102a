// The paper selection of a printer: current paper size (0..33), media type
// (0..5) and paper source (0, 1), the flags that say which of them may be
// selected, the record of each paper size, and the four page bounds that the
// page renderer asks for. A setter selects an index only when its flag is
// exactly 1; an index outside its table is refused the same way.
#ifndef PELODRUN_PIPELINE_MEDIA_H
#define PELODRUN_PIPELINE_MEDIA_H

#include <stdint.h>

constexpr uint32_t paper_Size_Count = 34;
constexpr uint32_t media_Type_Count = 6;
constexpr uint32_t paper_Source_Count = 2;

// Bounds of one paper size, in the order the tables keep them.
struct Size_Record {
    uint32_t min_Top;
    uint32_t min_Left;
    uint32_t max_Bottom;
    uint32_t max_Right;
};

// set_Size, set_Type, set_Source.
enum Media_Select_Status : uint32_t {
    media_Selected = 0,
    media_Refused = 1,  // flag not exactly 1, or index outside the table
};

class Media {
public:
    // Each table is copied: size_Flags and size_Records hold paper_Size_Count
    // entries, type_Flags media_Type_Count, source_Flags paper_Source_Count.
    Media(const uint32_t* size_Flags, const uint32_t* type_Flags, const uint32_t* source_Flags,
          const Size_Record* size_Records);
    ~Media() = default;

    uint32_t set_Size(uint32_t size);
    uint32_t set_Type(uint32_t type);
    uint32_t set_Source(uint32_t source);
    uint32_t get_Size() const { return current_Size; }
    uint32_t get_Type() const { return current_Type; }
    uint32_t get_Source() const { return current_Source; }

    void set_Min_Top(uint32_t top) { min_Top = top; }
    void set_Min_Left(uint32_t left) { min_Left = left; }

    // The stored bounds; the left bound is scaled by the ratio of the two
    // resolutions when they differ. A resolution of 0 scales nothing.
    void get_Page_Bounds(uint32_t size, uint32_t input_Res, uint32_t output_Res, uint32_t* top, uint32_t* bottom,
                         uint32_t* left, uint32_t* right) const;

    // Custom sizes and margins are not offered by this printer: accepted, ignored.
    void set_Custom_Size(uint32_t, uint32_t) {}
    void set_Custom_Margins(uint32_t, uint32_t) {}
    void set_Custom_Offset(uint32_t, uint32_t) {}

    // The allowed indices in ascending order; *count receives their number.
    const uint32_t* list_Allowed_Sizes(uint32_t* count) const;
    const uint32_t* list_Allowed_Types(uint32_t* count) const;
    const uint32_t* list_Allowed_Sources(uint32_t* count) const;

private:
    uint32_t current_Size;
    uint32_t size_Flags[paper_Size_Count];
    uint32_t allowed_Size_Count;
    uint32_t allowed_Sizes[paper_Size_Count];
    uint32_t current_Type;
    Size_Record size_Records[paper_Size_Count];
    uint32_t type_Flags[media_Type_Count];
    uint32_t allowed_Type_Count;
    uint32_t allowed_Types[media_Type_Count];
    uint32_t current_Source;
    uint32_t source_Flags[paper_Source_Count];
    uint32_t allowed_Source_Count;
    uint32_t allowed_Sources[paper_Source_Count];
    uint32_t min_Top;
    uint32_t max_Bottom;
    uint32_t min_Left;
    uint32_t max_Right;
};

#endif
