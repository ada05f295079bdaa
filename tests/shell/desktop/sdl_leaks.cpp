// Leaks that are not ours: the D-Bus connection that SDL opens keeps a buffer that no quit returns.
extern "C" char const* __lsan_default_suppressions();

extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
