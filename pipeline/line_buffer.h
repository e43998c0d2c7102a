// Line_Buffer: exactly one row of the page, in two forms. The contone input
// row holds one byte per pixel for each ink plane (planes in_Width bytes
// apart), filled by the row converter through put_Planes. The output row holds
// one bit per dot for each plane (most significant bit leftmost, planes
// bytes_Per_Row apart), written by the page's halftone engine, which the buffer
// owns. After halftone_Row the span of non-blank byte columns is known.
//
// The buffer never fails as such: a row or the engine that cannot be made
// stays absent, every operation tests for it, and the page then prints blank.
#ifndef PELODRUN_PIPELINE_LINE_BUFFER_H
#define PELODRUN_PIPELINE_LINE_BUFFER_H

#include <stdint.h>

class Halftone_Engine;

class Line_Buffer {
public:
    enum Halftone_Status : uint32_t { halftone_Done = 0, halftone_No_Buffer = 2, halftone_No_Engine = 3 };
    enum Put_Status : uint32_t { put_Copied = 0, put_No_Plane = 1, put_Beyond_Right = 2, put_No_Input_Row = 3 };

    static constexpr int max_Plane_Rows = 7;  // plane arguments of put_Planes

    // left is accepted and not stored; right becomes the largest column put_Planes accepts.
    Line_Buffer(uint32_t ink_Set, uint16_t in_Width, uint16_t out_Width, uint16_t left, uint16_t right, uint16_t in_Res,
                uint16_t out_Res, const void* aux_Table, uint32_t page_Method);
    ~Line_Buffer();
    Line_Buffer(const Line_Buffer&) = delete;
    Line_Buffer& operator=(const Line_Buffer&) = delete;

    // Halftones the input row into the output row as page row `row` and finds its span.
    uint32_t halftone_Row(uint8_t** out_Planes, uint32_t row);
    uint16_t get_First_Byte() const { return first_Byte; }
    uint16_t get_End_Byte() const { return end_Byte; }
    void clear_Rows();

    // Copies up to `count` bytes of each given plane row into the input row at
    // column x; the plane rows stop at the first null. The two reserved words
    // are part of the call as the row converter makes it (0, 0); the copy needs neither.
    uint32_t put_Planes(uint16_t x, uint16_t count, const uint8_t* const (&plane_Rows)[max_Plane_Rows],
                        uint32_t reserved_1, uint32_t reserved_2);
    uint32_t column_Has_Ink(uint16_t column) const;
    uint32_t get_Line_Ink_Set() const { return ink_Set; }

    // Per-pixel placement and the buffer's own ordered dither, for callers that
    // build a row pixel by pixel; the page pipeline uses put_Planes and the engine.
    uint32_t put_Pixel(const uint8_t* levels, uint16_t x);
    void dither_Row(uint16_t row);
    bool is_Dot(uint16_t column, uint16_t row, uint8_t level) const;

    // Read-only views for callers and tests.
    uint8_t get_Plane_Count() const { return plane_Count; }
    uint16_t get_In_Width() const { return in_Width; }
    uint16_t get_Out_Width() const { return out_Width; }
    uint16_t get_Bytes_Per_Row() const { return bytes_Per_Row; }
    uint32_t get_Res_Code() const { return res_Code; }
    uint32_t get_Method() const { return method; }
    const uint8_t* get_In_Planes() const { return in_Planes; }
    const uint8_t* get_Out_Planes() const { return out_Planes; }
    const Halftone_Engine* get_Engine() const { return engine; }

private:
    uint16_t first_Byte = 0;
    uint16_t end_Byte = 0;
    uint8_t* out_Planes = nullptr;  // owned: plane_Count planes of bytes_Per_Row bytes
    uint8_t* in_Planes = nullptr;   // owned: plane_Count planes of in_Width bytes
    uint32_t ink_Set;
    uint16_t in_Width;
    uint16_t out_Width;
    uint16_t bytes_Per_Row;
    uint8_t plane_Count;
    uint16_t max_X;
    uint8_t* spare_Rows[6] = {};  // extra plane rows, none made by the buffer itself; released when present
    uint16_t out_Res;
    uint16_t in_Res;
    uint32_t plane_Offset[9] = {};
    Halftone_Engine* engine = nullptr;  // owned
    const void* aux_Table;              // not owned: the printer's auxiliary table
    uint32_t res_Code;
    uint32_t method;
};

// Resolution code of a pair of horizontal input and output resolutions.
uint32_t resolution_Code(uint16_t in_Res, uint16_t out_Res);

#endif
