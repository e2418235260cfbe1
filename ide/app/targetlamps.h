#pragma once
// The target pane's lamps: small round lights drawn in code, one per state of the target.
#include <QIcon>

enum class TargetLamp { Idle, Connected, Running, Stopped };

// Idle grey, idle with a connected target yellow, running green, stopped red; made once.
QIcon targetLamp(TargetLamp lamp);
