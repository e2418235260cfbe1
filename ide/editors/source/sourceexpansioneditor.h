#pragma once
// The code-template page's expansion editor: a source editor with the C colours. The option pages
// reach it only through the seam of editors_base; the program installs it at start-up.
#include <memory>

class QWidget;
class ExpansionEditor;

// A new expansion editor whose widget is a child of the parent.
std::unique_ptr<ExpansionEditor> makeSourceExpansionEditor(QWidget* parent);
// Makes it the one every code-template page gets.
void installSourceExpansionEditor();
