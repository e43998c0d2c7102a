// Built-in paper tables of the printer: which sizes, types and sources may be
// selected, and the bounds record of every paper size. Each table holds one
// entry per index (paper_Size_Count, media_Type_Count, paper_Source_Count).
#ifndef PELODRUN_PIPELINE_PAPER_TABLES_H
#define PELODRUN_PIPELINE_PAPER_TABLES_H

#include "pipeline/media.h"

extern const uint32_t builtin_Size_Flags[];
extern const uint32_t builtin_Type_Flags[];
extern const uint32_t builtin_Source_Flags[];
extern const Size_Record builtin_Size_Records[];

#endif
