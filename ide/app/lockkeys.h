#pragma once
// The keyboard's lock indicators as the X server shows them. Where the platform cannot tell (not
// on xcb, or built without Xkb) there is no state and the status bar shows the panes dimmed.
#include <functional>
#include <optional>

namespace lockkeys {

enum Key : unsigned { CapsLock = 1u << 0, NumLock = 1u << 1, ScrollLock = 1u << 2 };

// The lock keys toggled on, as a set of Key bits; nothing where the platform cannot tell.
std::optional<unsigned> state();

// Tests: a stand-in for the keyboard; an empty function restores the platform's reader.
void setReader(std::function<std::optional<unsigned>()> reader);

}  // namespace lockkeys
