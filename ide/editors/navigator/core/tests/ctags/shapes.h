/*
 * Declares a small class family in which area() is virtual, so totalArea() gets the right version
 * through base pointers.
 */
#pragma once
// Shapes for the display: a base and two kinds.
namespace gfx {

struct Point {
    int x;
    int y;
};

class Shape {
public:
    Shape();
    virtual ~Shape();
    virtual int area() const;
    virtual void move(int dx, int dy);
    bool operator==(const Shape &other) const;
    static int count;

protected:
    Point origin;
    int colour;
};

class Rectangle : public Shape {
public:
    Rectangle(int width, int height);
    int area() const;
    void resize(int width, int height);

private:
    int w, h;
    class Corner {
        int index;
    };
};

// The second base is private, so outside code cannot use a Circle as a Point.
class Circle : public Shape, private Point {
public:
    explicit Circle(int radius);
    int area() const;

private:
    int r;
};

int totalArea(Shape *shapes[], int count);

}
