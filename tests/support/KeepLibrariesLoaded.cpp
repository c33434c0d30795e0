// Linked into the tests of the sanitizer build only. A library unloaded at exit (the GL
// driver, say) takes its globals with it, and the leak checker then counts whatever only those
// globals pointed to as leaked, with a stack it can no longer name: keep every library loaded.
extern "C" int dlclose(void *)
{
    return 0;
}
