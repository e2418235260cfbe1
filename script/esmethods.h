#pragma once
// Native methods listed once. A class writes its methods as one X-macro list, a row each:
//
//   #define PERIPHERAL_METHODS(M) M(Peripheral, 0, Constructor) M(read, 1, Prototype) M(reset, 0, Static)
//   enum class PeripheralMethod { PERIPHERAL_METHODS(ES_METHOD_ENUMERATOR) };
//   const ESMethodRow kPeripheralMethods[] = {PERIPHERAL_METHODS(ES_METHOD_ROW)};
//
// and its call switches on the enumeration: case PeripheralMethod::read. A method's script name is
// its enumerator's text and its method number the enumerator's value, so that a name and the code
// under its case cannot drift apart. Neither the rows nor the enumerations need the engine's types,
// so engine-free code (a target's script methods) can list its methods the same way.
#include <cstdint>

class ESClass;
class ESContext;
struct ESObject;

// Where a row's method is stored, which gives its qualified name (its printable name).
enum class ESPlace : uint8_t {
    Constructor,  // the class's constructor, on the global object: "<owner>"
    Static,       // on the constructor or on the class's own object: "<owner>.<name>"
    Prototype,    // on the prototype object: "<owner>.prototype.<name>"
    Global,       // a function on the global object: "<name>"
};

struct ESMethodRow {
    const char* name;
    int32_t argumentCount;  // the declared count: calls see at least this many; the "length"
    ESPlace place;
};

#define ES_METHOD_ENUMERATOR(name, arguments, place) name,
#define ES_METHOD_ROW(name, arguments, place) {#name, arguments, ESPlace::place},

// Defines on the target every row of the table whose place is the one given (not Constructor), as
// methods of the class; a row's method number is its position plus firstNumber (for classes that
// number their own rows after those of a base class).
void esDefineMethods(ESContext* c, ESObject* target, const char* owner, ESPlace place, const ESMethodRow* rows,
                     int count, ESClass* cls, int firstNumber = 0);
template <int N>
void esDefineMethods(ESContext* c, ESObject* target, const char* owner, ESPlace place, const ESMethodRow (&rows)[N],
                     ESClass* cls, int firstNumber = 0)
{
    esDefineMethods(c, target, owner, place, rows, N, cls, firstNumber);
}
// The constructor of the row at that position (place Constructor) on the global object, with the
// prototype object (ESContext::defineConstructor); its qualified name is its name.
ESObject* esDefineConstructor(ESContext* c, const ESMethodRow* rows, int row, ESObject* prototype, ESClass* cls);
