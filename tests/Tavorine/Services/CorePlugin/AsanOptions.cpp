// The default plug-in's boot runs the logging module with the sample configuration, whose rolling
// policy log4cxx 1.0.0 frees with a mismatched sized delete inside the library (see
// tests/Tavorine/Core/Log/AsanOptions.cpp). That one check is off for this program only.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
