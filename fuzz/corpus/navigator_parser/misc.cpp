template <class T> T max2(T a, T b);
enum e { A, B };
bool operator==(const X &a, const X &b);
void set(void (*cb)(int), int n = 3);
namespace { int hidden; }
namespace n1 { namespace n2 { struct P { int x; }; } }
