// Test seams of the substitute formatter: the log of formatter calls
// (function, arguments, the 52 document bytes at that moment, the strip
// bytes) and forced answers for FCStartDoc and FCStartPage.
//
// The log records only while a test has it on: clear_Calls starts a fresh log
// and stop_Log ends it and frees what it kept. A job that never turns it on
// (the main job, tools/print_page) logs nothing. A running log keeps at most
// log_Call_Limit calls and log_Strip_Byte_Limit strip bytes; a call past
// either bound is counted by dropped_Calls and not kept.
//
// Shared by every printer of the process: the formatter's table of open
// documents (one entry per document record, so one printer's pages never
// reach another's), the log with its switch and counts, and the forced
// answers. One lock guards them, so two printers may run on two threads. The
// seams below take the lock too, but calls() hands out the log itself: read
// it only while no formatter call runs on another thread.
#ifndef PELODRUN_FORMATTER_GARNOTIX_TEST_H
#define PELODRUN_FORMATTER_GARNOTIX_TEST_H

#include <stddef.h>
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
constexpr size_t log_Call_Limit = size_t(1) << 16;
constexpr size_t log_Strip_Byte_Limit = size_t(1) << 24;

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

// The calls logged since the log was started, oldest first.
GARNOTIX_EXPORT const std::vector<Call>& calls();
// Starts a fresh log: empties it and records every call from now on.
GARNOTIX_EXPORT void clear_Calls();
// Stops recording and frees the log; calls() is empty until the next clear_Calls.
GARNOTIX_EXPORT void stop_Log();
// Calls not kept since the log was started, because it was full.
GARNOTIX_EXPORT uint32_t dropped_Calls();
// From now on FCStartDoc / FCStartPage answer this value without doing anything.
GARNOTIX_EXPORT void force_Start_Doc_Answer(uint32_t answer);
GARNOTIX_EXPORT void force_Start_Page_Answer(uint32_t answer);
// Back to normal answers; the log is kept.
GARNOTIX_EXPORT void clear_Forced_Answers();
GARNOTIX_EXPORT const char* function_Name(Function function);

}  // namespace garnotix_test

#endif
