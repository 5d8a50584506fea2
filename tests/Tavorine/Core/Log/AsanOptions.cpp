// log4cxx 1.0.0 frees the private part of its fixed-window rolling policy through a base that has
// no virtual destructor (a sized delete of 88 bytes for 96 allocated), inside the library and with
// any rolling appender. AddressSanitizer's check of that mismatch is off for this program only.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
