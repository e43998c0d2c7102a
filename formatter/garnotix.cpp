// A formatter library with the eight functions the printing core calls. It
// keeps the strips of the open page of each document (keyed by the document's
// address) and, when the page ends, writes every output plane as a binary PBM
// image through the output callback of the document: the callback at offset
// 0x30 is called with the value at 0x04 first, then a chunk's address and
// length. A plane is eight times the job's resolution wide (job-mode code at
// 0x25: 0 -> 300, 2 -> 600, 4 -> 1200) and as high as the last row received
// plus one; the page has the plane count at 0x1D, planes row-width/8 bytes
// apart in a strip. Strips that do not fit the page are ignored.
// What every printer of the process shares (the document table, the test log,
// the forced answers) sits behind one lock; an ended page is written through
// the callback after the lock is let go, so a slow sink holds up no other printer.
// No exception leaves an exported function: a failure answers 0.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <utility>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <mutex>
#endif

#include "formatter/garnotix_test.h"
#include "pipeline/formatter_api.h"

namespace {

using garnotix_test::Call;
using garnotix_test::Function;

typedef uint32_t(__attribute__((stdcall)) * Output_Callback)(uint32_t context, uint32_t chunk, uint32_t length);

constexpr uint32_t offset_Sink = 0x04;
constexpr uint32_t offset_Plane_Count = 0x1D;
constexpr uint32_t offset_Job_Mode_Code = 0x25;
constexpr uint32_t offset_Callback = 0x30;
constexpr uint32_t max_Planes = 6;
constexpr int32_t max_Row = 32767;  // rows above this do not fit a page

struct Page {
    uint32_t plane_Count = 0;
    uint32_t row_Bytes = 0;  // bytes of one plane row
    int32_t last_Row = -1;
    std::map<int32_t, std::vector<uint8_t>> rows;  // row -> plane_Count * row_Bytes
};

struct Document_State {
    bool page_Open = false;
    Page page;
    uint32_t dots[max_Planes] = {0, 0, 0, 0, 0, 0};  // of the last page ended
};

// Everything the printers of one process share; touched only under formatter_Lock.
struct Formatter {
    std::map<const void*, Document_State> documents;
    bool log_On = false;
    std::vector<Call> log;
    size_t log_Strip_Bytes = 0;
    uint32_t dropped_Calls = 0;
    bool force_Start_Doc = false;
    uint32_t start_Doc_Answer = 0;
    bool force_Start_Page = false;
    uint32_t start_Page_Answer = 0;
};

#ifdef _WIN32
// The Windows toolchain's C++ library (win32 threads) has no std::mutex.
class Formatter_Lock {
public:
    void lock() { AcquireSRWLockExclusive(&srw); }
    void unlock() { ReleaseSRWLockExclusive(&srw); }

private:
    SRWLOCK srw = SRWLOCK_INIT;
};
#else
using Formatter_Lock = std::mutex;
#endif

Formatter_Lock formatter_Lock;  // constant-initialised: ready before any call

// Holds formatter_Lock for a scope and gives the shared state.
class Locked_Formatter {
public:
    Locked_Formatter() { formatter_Lock.lock(); }
    ~Locked_Formatter() { formatter_Lock.unlock(); }
    Locked_Formatter(const Locked_Formatter&) = delete;
    Locked_Formatter& operator=(const Locked_Formatter&) = delete;

    Formatter& operator*() const { return instance(); }
    Formatter* operator->() const { return &instance(); }

private:
    static Formatter& instance() {
        static Formatter shared;
        return shared;
    }
};

// The log entry of one formatter call while the log is on: filled as the
// call goes and kept, within the log's bounds, when the call returns.
class Logged_Call {
public:
    Logged_Call(Formatter& formatter, Function function, const void* document)
        : formatter(formatter), on(formatter.log_On), call{} {
        call.function = function;
        call.document = document;
        if (on && document) memcpy(call.document_Bytes, document, garnotix_test::document_Size);
    }
    ~Logged_Call() {
        if (!on) return;
        try {
            if (formatter.log.size() >= garnotix_test::log_Call_Limit ||
                call.strip.size() > garnotix_test::log_Strip_Byte_Limit - formatter.log_Strip_Bytes) {
                ++formatter.dropped_Calls;
                return;
            }
            formatter.log_Strip_Bytes += call.strip.size();
            formatter.log.push_back(std::move(call));
        } catch (...) {
            ++formatter.dropped_Calls;
        }
    }
    Logged_Call(const Logged_Call&) = delete;
    Logged_Call& operator=(const Logged_Call&) = delete;

    bool is_On() const { return on; }
    uint32_t answer(uint32_t result) {
        call.result = result;
        return result;
    }

    Call& entry() { return call; }

private:
    Formatter& formatter;
    const bool on;
    Call call;
};

uint32_t read_U32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The caller looks at the low 16 bits only.
bool accepted(uint32_t answer) { return (answer & 0xFFFFu) != 0; }

uint32_t resolution_Of(uint8_t job_Mode_Code) {
    switch (job_Mode_Code) {
        case 0: return 300;
        case 2: return 600;
        case 4: return 1200;
        default: return 0;
    }
}

uint32_t count_Bits(uint8_t byte) {
    uint32_t n = 0;
    for (; byte; byte &= uint8_t(byte - 1)) ++n;
    return n;
}

void write_Page(const uint8_t* document, const Page& page) {
    Output_Callback callback =
        reinterpret_cast<Output_Callback>(static_cast<uintptr_t>(read_U32(document + offset_Callback)));
    if (!callback) return;
    const uint32_t context = read_U32(document + offset_Sink);
    const uint32_t height = static_cast<uint32_t>(page.last_Row + 1);
    const std::vector<uint8_t> blank(page.row_Bytes, 0);
    for (uint32_t p = 0; p < page.plane_Count; ++p) {
        char header[32];
        const int length = snprintf(header, sizeof header, "P4\n%u %u\n", static_cast<unsigned>(page.row_Bytes * 8),
                                    static_cast<unsigned>(height));
        callback(context, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(header)), static_cast<uint32_t>(length));
        for (int32_t r = 0; r <= page.last_Row; ++r) {
            auto found = page.rows.find(r);
            const uint8_t* bytes = found == page.rows.end() ? blank.data() : found->second.data() + p * page.row_Bytes;
            callback(context, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bytes)), page.row_Bytes);
        }
    }
}

}  // namespace

extern "C" {

GARNOTIX_EXPORT uint32_t FCStartDoc(void* document) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::Start_Doc, document);
        uint32_t answer = 0;
        if (document) {
            f->documents[document] = Document_State();
            answer = 1;
        }
        if (f->force_Start_Doc) {
            answer = f->start_Doc_Answer;
            if (!accepted(answer)) f->documents.erase(document);
        }
        return logged.answer(answer);
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCStartPage(void* document) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::Start_Page, document);
        uint32_t answer = 0;
        auto found = document ? f->documents.find(document) : f->documents.end();
        if (found != f->documents.end()) {
            const uint8_t* bytes = static_cast<const uint8_t*>(document);
            const uint32_t planes = bytes[offset_Plane_Count];
            const uint32_t resolution = resolution_Of(bytes[offset_Job_Mode_Code]);
            if (planes <= max_Planes && resolution != 0) {
                found->second.page = Page();
                found->second.page.plane_Count = planes;
                found->second.page.row_Bytes = resolution;  // eight times as many dots, one bit each
                found->second.page_Open = true;
                answer = 1;
            }
        }
        if (f->force_Start_Page) {
            answer = f->start_Page_Answer;
            if (!accepted(answer) && found != f->documents.end()) found->second.page_Open = false;
        }
        return logged.answer(answer);
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCOutputStrip(void* document, const uint8_t* planes, int32_t row, uint16_t first_Byte,
                                       uint16_t end_Byte) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::Output_Strip, document);
        Call& call = logged.entry();
        call.planes = planes;
        call.row = row;
        call.first_Byte = first_Byte;
        call.end_Byte = end_Byte;
        auto found = document ? f->documents.find(document) : f->documents.end();
        if (found == f->documents.end() || !found->second.page_Open || !planes) return 0;
        Page& page = found->second.page;
        if (row < 0 || row > max_Row || first_Byte >= end_Byte || end_Byte > page.row_Bytes) {
            return 0;
        }
        std::vector<uint8_t>& stored = page.rows[row];
        stored.resize(static_cast<size_t>(page.plane_Count) * page.row_Bytes, 0);
        for (uint32_t p = 0; p < page.plane_Count; ++p) {
            const uint8_t* from = planes + p * page.row_Bytes + first_Byte;
            memcpy(stored.data() + p * page.row_Bytes + first_Byte, from, end_Byte - first_Byte);
            if (logged.is_On()) call.strip.insert(call.strip.end(), from, from + (end_Byte - first_Byte));
        }
        if (row > page.last_Row) page.last_Row = row;
        return logged.answer(1);
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCEndPage(void* document) {
    try {
        Page ended;
        {
            Locked_Formatter f;
            Logged_Call logged(*f, Function::End_Page, document);
            auto found = document ? f->documents.find(document) : f->documents.end();
            if (found == f->documents.end() || !found->second.page_Open) return 0;
            Document_State& state = found->second;
            for (uint32_t p = 0; p < max_Planes; ++p) state.dots[p] = 0;
            for (const auto& row : state.page.rows) {
                for (uint32_t p = 0; p < state.page.plane_Count; ++p) {
                    for (uint32_t b = 0; b < state.page.row_Bytes; ++b) {
                        state.dots[p] += count_Bits(row.second[p * state.page.row_Bytes + b]);
                    }
                }
            }
            ended = std::move(state.page);
            state.page = Page();
            state.page_Open = false;
            logged.answer(1);
        }
        // The page is this call's own now: written without holding the lock.
        write_Page(static_cast<const uint8_t*>(document), ended);
        return 1;
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCGetInkUsage(void* document, uint32_t* six_Counters) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::Get_Ink_Usage, document);
        if (!six_Counters) return 0;
        auto found = document ? f->documents.find(document) : f->documents.end();
        for (uint32_t p = 0; p < max_Planes; ++p) {
            six_Counters[p] = found == f->documents.end() ? 0 : found->second.dots[p];
            logged.entry().counters[p] = six_Counters[p];
        }
        return logged.answer(1);
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCEndDoc(void* document) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::End_Doc, document);
        return logged.answer(f->documents.erase(document) ? 1 : 0);
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCInstallCartridge(void* document) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::Install_Cartridge, document);
        return logged.answer(f->documents.count(document) ? 1 : 0);
    } catch (...) {
        return 0;
    }
}

GARNOTIX_EXPORT uint32_t FCSendCartridgeHome(void* document) {
    try {
        Locked_Formatter f;
        Logged_Call logged(*f, Function::Send_Cartridge_Home, document);
        return logged.answer(f->documents.count(document) ? 1 : 0);
    } catch (...) {
        return 0;
    }
}

}  // extern "C"

namespace garnotix_test {

GARNOTIX_EXPORT const std::vector<Call>& calls() { return Locked_Formatter()->log; }

namespace {

void empty_Log(Formatter& f) {
    std::vector<Call>().swap(f.log);
    f.log_Strip_Bytes = 0;
    f.dropped_Calls = 0;
}

}  // namespace

GARNOTIX_EXPORT void clear_Calls() {
    Locked_Formatter f;
    empty_Log(*f);
    f->log_On = true;
}

GARNOTIX_EXPORT void stop_Log() {
    Locked_Formatter f;
    empty_Log(*f);
    f->log_On = false;
}

GARNOTIX_EXPORT uint32_t dropped_Calls() { return Locked_Formatter()->dropped_Calls; }

GARNOTIX_EXPORT void force_Start_Doc_Answer(uint32_t answer) {
    Locked_Formatter f;
    f->force_Start_Doc = true;
    f->start_Doc_Answer = answer;
}

GARNOTIX_EXPORT void force_Start_Page_Answer(uint32_t answer) {
    Locked_Formatter f;
    f->force_Start_Page = true;
    f->start_Page_Answer = answer;
}

GARNOTIX_EXPORT void clear_Forced_Answers() {
    Locked_Formatter f;
    f->force_Start_Doc = false;
    f->force_Start_Page = false;
}

GARNOTIX_EXPORT const char* function_Name(Function function) {
    switch (function) {
        case Function::Start_Doc: return "FCStartDoc";
        case Function::Start_Page: return "FCStartPage";
        case Function::Output_Strip: return "FCOutputStrip";
        case Function::End_Page: return "FCEndPage";
        case Function::Get_Ink_Usage: return "FCGetInkUsage";
        case Function::End_Doc: return "FCEndDoc";
        case Function::Install_Cartridge: return "FCInstallCartridge";
        case Function::Send_Cartridge_Home: return "FCSendCartridgeHome";
        default: return "unknown";
    }
}

}  // namespace garnotix_test
