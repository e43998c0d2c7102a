// The library's error-report hook: deliberately does nothing.
#include "api/report_error.h"

void report_Error(const char*, const char*) {}
