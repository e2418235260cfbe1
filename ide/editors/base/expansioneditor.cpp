#include "ide/editors/base/expansioneditor.h"

namespace {

ExpansionEditorFactory& installed()
{
    static ExpansionEditorFactory factory;
    return factory;
}

}  // namespace

void setExpansionEditorFactory(ExpansionEditorFactory factory) { installed() = std::move(factory); }

std::unique_ptr<ExpansionEditor> makeExpansionEditor(QWidget* parent)
{
    return installed() ? installed()(parent) : nullptr;
}
