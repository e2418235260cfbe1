/*
 * Sets the parser an anonymous namespace, nested namespaces, a class template and methods defined
 * outside their class.
 */
#include "shapes.h"
#include "timer.h"

namespace {
int frames;
void drawAll(gfx::Shape *shapes[], int count) { frames += count && shapes ? 1 : 0; }
}

namespace app {
namespace detail {
class Clock {
public:
    Clock();
    unsigned long now() const;
    static Clock &instance();

private:
    unsigned long offset;
};
}

template <class T> class Ring {
public:
    void push(T value);
    T pop();

private:
    T items[8];
    int head;
};

// Still inside app, so the path starts at detail; the definitions below the namespace spell out
// app::detail::Clock.
detail::Clock::Clock() : offset(0) { }
}

unsigned long app::detail::Clock::now() const { return offset + timer_ticks(); }

app::detail::Clock &app::detail::Clock::instance() {
    static Clock clock;
    return clock;
}

int main(void) {
    gfx::Rectangle r(2, 3);
    drawAll(0, 0);
    return r.area();
}
