// The leak check of a sanitized test run leaves out what fontconfig never frees: a few
// patterns it keeps once the PDF module has asked it for the fonts of a PDF listing.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
