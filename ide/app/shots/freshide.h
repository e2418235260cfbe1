#pragma once
// The one IDE of the shot program, made again for each shot (app_shots.cpp); a shot may make the
// main window as a subclass.
#include <functional>

#include "ide/app/testsupport/appfixture.h"

class VarnelWindow;

apptest::IdeFixture& freshIde(std::function<VarnelWindow*()> makeWindow = {});
