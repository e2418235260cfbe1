#pragma once
// The pictures the option pages and common widgets show. The style's standard pictures where it
// has one; small drawings of our own for the rest.
#include <QIcon>
#include <QPixmap>

namespace icons {

QIcon browse();
QIcon openFile();
QIcon newItem();
QIcon deleteItem();
QIcon moveUp();
QIcon moveDown();
QIcon moveTop();
QIcon moveBottom();
QIcon link();
QIcon workspace();
QPixmap folderOpen();
QPixmap folderClosed();
QPixmap pageSelected();
QPixmap pageUnselected();
// The three toggles of a font style.
QIcon bold();
QIcon italic();
QIcon underline();
// Three dots, for the buttons that open a modal editor.
QIcon ellipsis();

}  // namespace icons
