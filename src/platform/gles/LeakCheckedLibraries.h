#pragma once
// The leak checker of sanitizer builds reads the libraries on a leak's stack at exit. Mesa unloads its GL
// driver (swrast_dri.so and what it pulls in) when the last context goes, so the driver's own leftovers
// would show as "<unknown module>" that no suppression can name. After a GL context is made, a sanitizer
// build marks every library loaded so far to stay mapped until exit; other builds do nothing.

namespace zeph {

struct LeakCheckedLibraries {
    // Call once a GL context exists (the driver is loaded by then). Safe to call more than once.
    static void keepLoaded();
};

} // namespace zeph
