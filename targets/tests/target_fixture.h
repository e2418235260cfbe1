#pragma once
// Shared by the target tests: a load file of given sections, and a recorder of a target's log
// lines, groups and progress.
#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objformat/loadfile/loadfile.h"
#include "targets/targetinterface.h"

namespace {

// A load file of given sections; a section without bytes is one to fill with zeros.
class FixedLoadFile : public LoadFileInterface {
public:
    struct Section {
        std::string name;
        uint32_t address;
        std::vector<uint8_t> bytes;
        size_t zeroFill = 0;
    };
    explicit FixedLoadFile(std::vector<Section> list, std::vector<Section> second = {})
        : list(std::move(list)), second(std::move(second))
    {
    }
    bool entryPointKnown() const override { return false; }
    void setEntryPoint(uint32_t) override {}
    uint32_t entryPoint() const override { return 0; }
    bool holdsAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    KVAXModule* kvaxModule() const override { return nullptr; }
    bool readSections() override
    {
        auto make = [](const Section& s) {
            return std::make_unique<StandardLoadFileSection>(
                s.name, s.address, s.zeroFill ? s.zeroFill : s.bytes.size(), s.zeroFill ? nullptr : s.bytes.data());
        };
        for (const auto& s : list)
            sections_.add(make(s));
        for (const auto& s : second)
            sections_.add2(make(s));
        return true;
    }
    std::vector<Section> list, second;
};

class Log : public QObject {
public:
    explicit Log(TargetInterface& t)
    {
        QObject::connect(&t, qOverload<const QString&>(&TargetInterface::message), this,
                         [this](const QString& s) { lines.push_back(s.toStdString()); });
        QObject::connect(
            &t, qOverload<const QString&, int>(&TargetInterface::message), this,
            [this](const QString& s, int f) { lines.push_back(s.toStdString() + " #" + std::to_string(f)); });
        QObject::connect(&t, &TargetInterface::beginGroup, this, [this](const QString& s, int) {
            lines.push_back("[ " + s.toStdString());
            ++opened;
        });
        QObject::connect(&t, &TargetInterface::endGroup, this, [this](const QString&) {
            lines.push_back("]");
            ++closed;
        });
        QObject::connect(&t, &TargetInterface::progress, this,
                         [this](int done, int total, const char* task, const char*) {
                             if (task)
                                 tasks.push_back(task);
                             lastDone = done;
                             if (total >= 0)
                                 totals.push_back(total);
                         });
    }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines, tasks;
    std::vector<int> totals;
    int opened = 0, closed = 0, lastDone = -1;
};

// The bytes of an assembled image as one section per contiguous run.
inline FixedLoadFile* imageFile(const std::map<uint32_t, uint8_t>& image)
{
    std::vector<FixedLoadFile::Section> list;
    for (const auto& [a, b] : image) {
        if (list.empty() || list.back().address + list.back().bytes.size() != a)
            list.push_back({"", a, {}, 0});
        list.back().bytes.push_back(b);
    }
    return new FixedLoadFile(list);
}

}  // namespace
