// Built-in cartridge tables of the printer: two holders, the types each holder
// accepts, the four cartridge types and the types installed at start.
#ifndef PELODRUN_PIPELINE_CARTRIDGE_TABLES_H
#define PELODRUN_PIPELINE_CARTRIDGE_TABLES_H

#include "pipeline/cartridge_set.h"

constexpr uint32_t builtin_Holder_Count = 2;

extern const uint32_t builtin_Allowed_Types[];          // cartridge_Type_Count per holder
extern const Cartridge_Type builtin_Cartridge_Types[];  // cartridge_Type_Count
extern const uint32_t builtin_Initial_Types[];          // one per holder

#endif
