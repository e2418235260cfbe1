// The leak checker's suppressions of every GUI program: what libraries outside the suite keep
// until exit. fontconfig 2.14 keeps part of the configuration it parsed when Qt first built its
// font database; libdbus keeps a read buffer of the session-bus connection of Qt's xcb platform;
// Qt 6.4's PDF view leaves its page renderer's worker thread, and its scroller the gesture
// recogniser it registers once per process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6Pdf.so\nleak:libQt6PdfWidgets.so\n"
           "leak:QScroller::grabGesture\n";
}
