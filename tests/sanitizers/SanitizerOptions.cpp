// Default options of the sanitizer runtimes in the test programs and fuzz
// targets, so that a program run by hand behaves as under the test script:
// every report ends the program with a failure, and the suppression files
// beside this one name what the system's libraries leak or race on. Options
// given in the environment override these.
extern "C" {

const char* __asan_default_options() { return "check_initialization_order=1:detect_leaks=1"; }

const char* __lsan_default_options() { return "suppressions=" TYN_LSAN_SUPPRESSIONS; }

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

const char* __tsan_default_options() { return "suppressions=" TYN_TSAN_SUPPRESSIONS ":halt_on_error=1"; }
}
