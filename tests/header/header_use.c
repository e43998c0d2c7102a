/*
 * A front end's use of api/pelodrun.h, compiled in every dialect a front end
 * may be written in: a sink of its own and a call of every function. With
 * PELODRUN_TEST_FALSE_CHECK it adds a layout check that does not hold, which
 * must stop the compilation.
 */
#include "api/pelodrun.h"

#ifdef PELODRUN_TEST_FALSE_CHECK
PELODRUN_STATIC_CHECK(sizeof(IPC_Control) == 136, false_check_stops_the_build);
#endif

#ifdef __cplusplus
extern "C" {
#endif

uint32_t PELODRUN_CALL header_Use_Sink(uint32_t context, uint32_t a, uint32_t b);
int header_Use_Drive(IPC_Control* control);

#ifdef __cplusplus
}
#endif

uint32_t PELODRUN_CALL header_Use_Sink(uint32_t context, uint32_t a, uint32_t b) { return context + a + b; }

int header_Use_Drive(IPC_Control* control) {
    static Output_Sink sink = {header_Use_Sink, 0};
    int ok;
    control->output_Sink = &sink;
    ok = IPCcreate_printer(control) && IPCcreate_job(control) && IPCstart_page(control) && IPCsend_rgb_image(control) &&
         IPCend_page(control) && IPCend_job(control) && IPCstart_cart_install(control) && IPCend_cart_install(control);
    IPCdestroy_printer(control);
    return ok;
}
