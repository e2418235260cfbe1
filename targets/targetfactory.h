#pragma once
// Targets made by class name: the saved target definitions name each target's class, the Targets
// window offers the entries as a menu of new targets, and the loader picks a target by its key.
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

    virtual ~TargetInterfaceFactory() = default;
    // None for a class the factory does not know.
    virtual TargetInterface* createTargetInterface(const char* className, QObject* parent);

    const std::vector<Entry>& entries() const { return entries_; }
    // The class of the first entry with exactly that key, or none.
    const char* classNameForKey(const char* key) const;

protected:
    std::vector<Entry> entries_;
};

class MSP430TargetInterfaceFactory : public TargetInterfaceFactory {
public:
    static MSP430TargetInterfaceFactory* instance();
    // Exact, case-sensitive class names; a target whose construction fails throws HException.
    TargetInterface* createTargetInterface(const char* className, QObject* parent) override;

private:
    MSP430TargetInterfaceFactory();
};
