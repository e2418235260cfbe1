/*
 * Defines the gfx members in two styles, within the reopened namespace and outside it by full
 * name.
 */
#include "shapes.h"

namespace gfx {

// This line matches the gap for static members, so it is not compared.
int Shape::count = 0;

Shape::Shape() : origin(), colour(0) { ++count; }

int Shape::area() const { return 0; }

void Shape::move(int dx, int dy) {
    origin.x += dx;
    origin.y += dy;
}

bool Shape::operator==(const Shape &other) const { return origin.x == other.origin.x; }

Rectangle::Rectangle(int width, int height) : w(width), h(height) { }

int Rectangle::area() const { return w * h; }

}

void gfx::Rectangle::resize(int width, int height) {
    w = width;
    h = height;
}

int gfx::Circle::area() const { return 3 * r * r; }

// shapes must hold count valid pointers; the virtual call picks the area.
int gfx::totalArea(Shape *shapes[], int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += shapes[i]->area();
    return sum;
}
