// The formatter document: the 52-byte record handed first to every formatter
// call. The printer writes its job fields when a document opens and its page
// fields when a page opens; the formatter reads them and calls the output
// callback at 0x30 with the sink pointer at 0x04. Multi-byte fields are
// little-endian; the layout is fixed and checked below.
#ifndef PELODRUN_PIPELINE_FC_DOCUMENT_H
#define PELODRUN_PIPELINE_FC_DOCUMENT_H

#include <stddef.h>
#include <stdint.h>

#include "api/pelodrun.h"

// The output callback as the formatter calls it: (sink pointer, two values of
// the formatter's); the callee removes the arguments.
typedef uint32_t(PELODRUN_CALL* Write_Callback_Function)(const Output_Sink* sink, uint32_t a, uint32_t b);

struct FC_Document {
    uint32_t constant_00;              // 0x00: 0
    const Output_Sink* sink;           // 0x04: the job's output sink
    uint8_t reserved_08[4];            // 0x08
    uint16_t left_Bound;               // 0x0C: the page's left bound
    uint16_t row_Dots;                 // 0x0E: 2400
    uint16_t constant_10;              // 0x10: 0
    uint8_t reserved_12[8];            // 0x12
    uint8_t setting_2;                 // 0x1A
    uint8_t setting_3;                 // 0x1B
    uint8_t constant_1C;               // 0x1C: 1
    uint8_t plane_Count;               // 0x1D: ink planes of the current ink set
    uint8_t constant_1E;               // 0x1E: 1
    uint8_t job_Option_Code;           // 0x1F: option 0, 1, 2 -> 2, 1, 0
    uint8_t setting_0;                 // 0x20
    uint8_t ink_Set_Mark;              // 0x21: 1; 2 once a six-ink page opened
    uint8_t media_Size_Code;           // 0x22
    uint8_t paper_Source_Code;         // 0x23: source 0 -> 1, 1 -> 3
    uint8_t media_Type_Code;           // 0x24
    uint8_t job_Mode_Code;             // 0x25: mode 0, 1, 2, 3 -> 0, 2, 4, 5
    uint8_t constant_26;               // 0x26: 3
    uint8_t constant_27;               // 0x27: 0
    uint8_t setting_1;                 // 0x28
    uint8_t setting_4;                 // 0x29
    uint8_t setting_5;                 // 0x2A
    uint8_t reserved_2B;               // 0x2B
    uint8_t reserved_2C[4];            // 0x2C
    Write_Callback_Function callback;  // 0x30: write_Callback
};

#define FC_DOCUMENT_CHECK(field, offset) \
    static_assert(offsetof(FC_Document, field) == (offset), "FC_Document." #field " moved")
FC_DOCUMENT_CHECK(constant_00, 0x00);
FC_DOCUMENT_CHECK(sink, 0x04);
FC_DOCUMENT_CHECK(reserved_08, 0x08);
FC_DOCUMENT_CHECK(left_Bound, 0x0C);
FC_DOCUMENT_CHECK(row_Dots, 0x0E);
FC_DOCUMENT_CHECK(constant_10, 0x10);
FC_DOCUMENT_CHECK(reserved_12, 0x12);
FC_DOCUMENT_CHECK(setting_2, 0x1A);
FC_DOCUMENT_CHECK(setting_3, 0x1B);
FC_DOCUMENT_CHECK(constant_1C, 0x1C);
FC_DOCUMENT_CHECK(plane_Count, 0x1D);
FC_DOCUMENT_CHECK(constant_1E, 0x1E);
FC_DOCUMENT_CHECK(job_Option_Code, 0x1F);
FC_DOCUMENT_CHECK(setting_0, 0x20);
FC_DOCUMENT_CHECK(ink_Set_Mark, 0x21);
FC_DOCUMENT_CHECK(media_Size_Code, 0x22);
FC_DOCUMENT_CHECK(paper_Source_Code, 0x23);
FC_DOCUMENT_CHECK(media_Type_Code, 0x24);
FC_DOCUMENT_CHECK(job_Mode_Code, 0x25);
FC_DOCUMENT_CHECK(constant_26, 0x26);
FC_DOCUMENT_CHECK(constant_27, 0x27);
FC_DOCUMENT_CHECK(setting_1, 0x28);
FC_DOCUMENT_CHECK(setting_4, 0x29);
FC_DOCUMENT_CHECK(setting_5, 0x2A);
FC_DOCUMENT_CHECK(reserved_2B, 0x2B);
FC_DOCUMENT_CHECK(reserved_2C, 0x2C);
FC_DOCUMENT_CHECK(callback, 0x30);
static_assert(sizeof(FC_Document) == 52, "the formatter document is 52 bytes");
#undef FC_DOCUMENT_CHECK

#endif
