// The leak checker's suppressions of every GUI program: what libraries outside the suite keep
// until exit. fontconfig 2.14 keeps part of the configuration it parsed when Qt first built its
// font database; libdbus keeps a read buffer of the session-bus connection of Qt's xcb platform.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
