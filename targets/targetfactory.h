#pragma once
// Targets made by class name: the saved target definitions name each target's class, the Targets
// window offers the entries as a menu of new targets, and the loader picks a target by its key.
#include <QString>
#include <cstddef>
#include <vector>

class QObject;
class TargetInterface;

class TargetInterfaceFactory {
public:
    struct Entry {
        const char* className;
        const char* key;
        const char* displayName;
        unsigned char flags;
    };
    // A kind's target; the factory is the one that lists it, so that a kind added from a loaded
    // module can build on a target of the factory's own.
    using Make = TargetInterface* (*)(TargetInterfaceFactory& factory, QObject* parent);
    struct Kind {
        Entry entry;
        Make make;
    };

    virtual ~TargetInterfaceFactory() = default;
    // Exact, case-sensitive class names; none for a class the factory does not know. A target whose
    // construction fails throws HException.
    virtual TargetInterface* createTargetInterface(const char* className, QObject* parent);
    // Lists the kinds after those already listed. Virtual, so that a loaded module that registers
    // its kinds reaches this factory's code, not a copy of its own.
    virtual void addKinds(const Kind* kinds, size_t count);
    // Adds the kinds of the module at an absolute path through its registration function
    // (kTargetKindsSymbol); false with the reason when it cannot.
    bool addKindsOfModule(const QString& path, QString* reason = nullptr);

    const std::vector<Entry>& entries() const { return entries_; }
    // The class of the first entry with exactly that key, or none.
    const char* classNameForKey(const char* key) const;

protected:
    std::vector<Entry> entries_;
    std::vector<Make> makes_;  // one per entry
};

// What a module of target kinds exports: it calls addKinds on the factory it is given.
extern const char* const kTargetKindsSymbol;
using RegisterTargetKindsFunction = void (*)(TargetInterfaceFactory* factory);
// The environment variable that names, by absolute path, the module of the tests' stand-in
// hardware; MSP430TargetInterfaceFactory lists its kinds after its own.
extern const char* const kStandInTargetsVariable;

class MSP430TargetInterfaceFactory : public TargetInterfaceFactory {
public:
    static MSP430TargetInterfaceFactory* instance();

private:
    MSP430TargetInterfaceFactory();
};
