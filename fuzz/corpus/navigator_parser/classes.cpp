/* seed */
namespace a { class B : public C<int>, private D { public: virtual int f(int x) const throw(); B(); ~B(); protected: static int n; }; }
int a::B::f(int x) const { return x; }
