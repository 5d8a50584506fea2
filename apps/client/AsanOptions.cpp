// Built into the client only under AddressSanitizer. log4cxx 1.0.0 frees the private part of its
// fixed-window rolling policy through a base that has no virtual destructor (a sized delete of 88
// bytes for 96 allocated), inside the library, when the rolling appender of the log
// configuration is destroyed at exit. The project holds the policy only through log4cxx's own
// shared pointers, so there is nothing of ours to mend; AddressSanitizer cannot narrow this check
// to one call stack, so it is off for this program only.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
