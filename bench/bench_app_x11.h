#pragma once
// The start of the kelvane program to the map of its main window, in a file of its own: Xlib's
// names (Atom, Status, None) clash with the IDE's headers.
#include <QProcessEnvironment>

class QTemporaryDir;

// The environment of a first start: a home of its own (bench_app.cpp).
QProcessEnvironment freshHome(const QTemporaryDir& home, const char* platform);

// The program of this tree on the X server of $DISPLAY, from its start to the map of its main
// window: the first window mapped under the product's name (the splash has none). -1 without a
// server or when it did not come within 20 seconds.
double mappedStartUpMs();
