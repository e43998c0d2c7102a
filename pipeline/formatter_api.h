// The formatter library's functions as the system calls them. The formatter is
// a separate library; every call takes the 52-byte formatter document first and
// uses the C calling convention (the caller removes the arguments).
#ifndef PELODRUN_PIPELINE_FORMATTER_API_H
#define PELODRUN_PIPELINE_FORMATTER_API_H

#include <stdint.h>

#ifndef GARNOTIX_EXPORT
#define GARNOTIX_EXPORT
#endif

extern "C" {
GARNOTIX_EXPORT uint32_t FCStartDoc(void* document);   // low 16 bits 0: refused
GARNOTIX_EXPORT uint32_t FCStartPage(void* document);  // low 16 bits 0: refused
GARNOTIX_EXPORT uint32_t FCOutputStrip(void* document, const uint8_t* planes, int32_t row, uint16_t first_Byte,
                                       uint16_t end_Byte);
GARNOTIX_EXPORT uint32_t FCEndPage(void* document);
GARNOTIX_EXPORT uint32_t FCGetInkUsage(void* document, uint32_t* six_Counters);
GARNOTIX_EXPORT uint32_t FCEndDoc(void* document);
GARNOTIX_EXPORT uint32_t FCInstallCartridge(void* document);
GARNOTIX_EXPORT uint32_t FCSendCartridgeHome(void* document);
}

#endif
