#pragma once
// The IDE's options as the main window's files read them.
#include "core/settings/environment_settings.h"

inline EnvironmentPropertyValue* option(OptionId id) { return EnvironmentSettings::instance()->option(id); }
