// libdbus, which SDL opens for its desktop services, keeps memory until the
// process ends; SDL 2.26 never shuts it down. The leak checker is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
