// Built-in tables of the printer device: which job modes may open a document,
// the resolutions of each job mode, and the formatter's media-size code of
// each paper size.
#ifndef PELODRUN_PIPELINE_PRINTER_TABLES_H
#define PELODRUN_PIPELINE_PRINTER_TABLES_H

#include <stdint.h>

constexpr uint32_t job_Mode_Flag_Count = 5;    // job modes 0..4
constexpr uint32_t resolution_Mode_Count = 4;  // job modes 0..3

struct Resolution_Row {
    uint32_t input_X;
    uint32_t input_Y;
    uint32_t output_X;
    uint32_t output_Y;
};

extern const uint32_t builtin_Mode_Flags[];         // job_Mode_Flag_Count
extern const Resolution_Row builtin_Resolutions[];  // resolution_Mode_Count
extern const uint8_t builtin_Media_Size_Codes[];    // paper_Size_Count

#endif
