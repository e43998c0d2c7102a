// Test seams of the substitute formatter: the log of every formatter call
// (function, arguments, the 52 document bytes at that moment, the strip
// bytes) and forced answers for FCStartDoc and FCStartPage.
#ifndef PELODRUN_FORMATTER_GARNOTIX_TEST_H
#define PELODRUN_FORMATTER_GARNOTIX_TEST_H

#include <stdint.h>

#include <vector>

#ifndef GARNOTIX_EXPORT
#define GARNOTIX_EXPORT
#endif

namespace garnotix_test {

enum class Function {
    Start_Doc,
    Start_Page,
    Output_Strip,
    End_Page,
    Get_Ink_Usage,
    End_Doc,
    Install_Cartridge,
    Send_Cartridge_Home,
};

constexpr uint32_t document_Size = 52;

struct Call {
    Function function;
    const void* document;
    uint8_t document_Bytes[document_Size];  // the document as the call found it
    // FCOutputStrip: its arguments, and each plane's bytes of the span, plane
    // after plane (empty when the strip was ignored).
    const uint8_t* planes;
    int32_t row;
    uint16_t first_Byte;
    uint16_t end_Byte;
    std::vector<uint8_t> strip;
    // FCGetInkUsage: the six counters it reported.
    uint32_t counters[6];
    uint32_t result;
};

GARNOTIX_EXPORT const std::vector<Call>& calls();
GARNOTIX_EXPORT void clear_Calls();
// From now on FCStartDoc / FCStartPage answer this value without doing anything.
GARNOTIX_EXPORT void force_Start_Doc_Answer(uint32_t answer);
GARNOTIX_EXPORT void force_Start_Page_Answer(uint32_t answer);
// Back to normal answers; the log is kept.
GARNOTIX_EXPORT void clear_Forced_Answers();
GARNOTIX_EXPORT const char* function_Name(Function function);

}  // namespace garnotix_test

#endif
