// Leak reports that belong to libraries under the wizard, not to it: the
// font library keeps its caches until the process ends. Read by
// LeakSanitizer in sanitizer builds; unused otherwise.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
