#pragma once
// The project explorer as source control sees it, for tests, the shots program and the benchmark:
// a tree of items, each with its own element, and the current item. Status updates use the real
// walk, so what the items hold is what the current provider answered.
#include <QStringList>

#include <memory>
#include <vector>

#include "project/projectelement.h"
#include "ide/scc/core/statuswalk.h"

class ExplorerItem : public SourceControlItem {
public:
    // A file item's element has the absolute path given; the others are named by it.
    ExplorerItem(int kind, const QString& path) : kind(kind), node(kindOfItem(kind))
    {
        node.setFilePath(path);
    }
    ExplorerItem* add(int kind, const QString& path)
    {
        children.push_back(std::make_unique<ExplorerItem>(kind, path));
        return children.back().get();
    }

    ProjectElement* element() const override { return &node; }
    int itemKind() const override { return kind; }
    int childCount() const override { return int(children.size()); }
    SourceControlItem* child(int index) const override { return children[size_t(index)].get(); }
    const SourceControlStatus& sourceControlStatus() const override { return status; }
    void setSourceControlStatus(const SourceControlStatus& s) override { status = s; }

    SourceControlStatus status;

private:
    static ProjectElement::Kind kindOfItem(int kind)
    {
        switch (kind) {
        case SolutionKind: return ProjectElement::Solution;
        case ProjectKind: return ProjectElement::Project;
        case FolderKind: return ProjectElement::Folder;
        default: return ProjectElement::File;
        }
    }

    int kind;
    mutable ProjectElement node;
    std::vector<std::unique_ptr<ExplorerItem>> children;
};

class ExplorerDouble : public SourceControlExplorer {
public:
    SourceControlItem* currentItem() override { return current; }
    void updateSourceControlStatus(SourceControlItem* item, bool recursive, bool projectsOnly) override
    {
        updates << QStringLiteral("%1 recursive=%2 projectsOnly=%3")
                       .arg(item && item->element() ? item->element()->path().nativePath() : QStringLiteral("(none)"))
                       .arg(int(recursive))
                       .arg(int(projectsOnly));
        ::updateSourceControlStatus(item, recursive, projectsOnly);
    }

    SourceControlItem* current = nullptr;
    QStringList updates;
};
