#pragma once
// What the engine's files share behind the public headers: well-known names, property storage,
// dense arrays, strings, number texts and the built-in installers.
#include "script/esatom_internal.h"
#include "script/esclass.h"
#include "script/escontext.h"
#include "script/esmethods.h"

#include <QString>

// Names the engine looks up itself; interned once and kept.
struct ESNames {
    ESAtom* length;
    ESAtom* prototype;
    ESAtom* constructor;
    ESAtom* index;
    ESAtom* toString;
    ESAtom* valueOf;
    ESAtom* message;
    ESAtom* name;
    ESAtom* arguments;
    ESAtom* eval;
    ESAtom* undefined;
    ESAtom* object;
    ESAtom* function;
    ESAtom* string;
    ESAtom* number;
    ESAtom* boolean;
    ESAtom* null;
    ESAtom* empty;
    ESAtom* input;
    ESAtom* globalText;   // "[object global]"
    ESAtom* outOfMemory;  // "out of memory"
};
const ESNames& esNames();

// ---- property storage
ESProperty* ownEntry(ESObject* o, const ESAtom* name);
void appendProperty(ESContext* c, ESObject* o, ESAtom* name, uint32_t flags, const ESValue& v);
// Own entry or the first on the prototype chain (dense elements included); false when absent.
bool lookupChain(ESObject* o, ESAtom* name, ESValue& out);
void releaseObjectStorage(ESObject* o);

// ---- arrays: dense elements beside the named properties
bool denseGet(const ESObject* o, uint32_t i, ESValue& out);
bool arrayPut(ESContext* c, ESObject* a, uint32_t i, const ESValue& v);  // false: not dense
void arraySetLength(ESContext* c, ESObject* a, uint32_t length);
uint32_t arrayLengthOf(ESContext* c, ESObject* a);
// Appends to the dense part of a new array (no length update).
void denseAppend(ESContext* c, ESObject* a, const ESValue& v);
bool denseDelete(ESObject* o, uint32_t i);

// ---- strings
ESValue concatStrings(ESContext* c, const ESValue& l, const ESValue& r);
int compareText(QStringView a, QStringView b);
// ECMAScript's ToNumber of a text.
double textToNumber(QStringView text);
// ECMAScript's ToString of a number.
QString numberToText(double d);
// Number.prototype.toFixed's digits of a finite value below 1e21.
QString fixedText(double d, int digits);

// ---- interpreter helpers used by built-ins
ESValue addValues(ESContext* c, ESValue l, ESValue r);
ESObject* newFunctionObject(ESContext* c, ESCode* code, ESObject* scope);
ESObject* enumerationOf(ESContext* c, ESObject* o);
[[noreturn]] void throwStackOverflow(ESContext* c);
// The value thrown when an allocation fails inside a script: a RangeError "out of memory", or that
// text alone when not even the error can be made.
ESValue outOfMemory(ESContext& c);

// ---- collector
void collectContext(ESContext* c, uint32_t epoch);

// ---- built-in installers, in the order of context set-up
void installObject(ESContext* c);
void installBoolean(ESContext* c);
void installArray(ESContext* c);
void installGlobal(ESContext* c);
void installErrors(ESContext* c);
void installNumber(ESContext* c);
void installMath(ESContext* c);
void installString(ESContext* c);
void installFunction(ESContext* c);
void installDate(ESContext* c);
ESClass* makeObjectClass();
ESClass* makeBooleanClass();
ESClass* makeArrayClass();
ESClass* makeGlobalClass();
ESClass* makeErrorClass(ESErrorKind kind);
ESClass* makeNumberClass();
ESClass* makeMathClass();
ESClass* makeStringClass();
ESClass* makeFunctionClass();
ESClass* makeDateClass();
ESClass* makeActivationClass();
QStringList& globalDirectories(ESClass* globalClass);

[[noreturn]] void badSignature(ESContext* c);
// The text of `this` as string methods see it.
QString thisText(ESContext* c, ESObject* self);
