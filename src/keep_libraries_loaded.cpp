// In a sanitizer build, shared libraries stay loaded until the process ends. The leak check runs
// at exit; a system library that leaks a little and is unloaded before then (the window's and
// the sound's drivers, which SDL opens and closes itself) shows up as an "unknown module" no
// suppression can name, and fails the run. Kept loaded, its leaks carry the library's name and
// scripts/lsan.supp suppresses them for that library only, while a leak of ours still fails.
// The program's own dlclose() is the one every library calls; outside sanitizer builds this
// file holds nothing.
#if defined(__SANITIZE_ADDRESS__)
#define CARWORKS_KEEP_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARWORKS_KEEP_LIBRARIES 1
#endif
#endif

#if CARWORKS_KEEP_LIBRARIES
extern "C" int dlclose(void*) {
  return 0;
}
#endif
