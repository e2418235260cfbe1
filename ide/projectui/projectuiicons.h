#pragma once
// The pictures of the explorer, the project dialogs and the memory-map editor: the commands' own
// pictures where the action table has one, small drawings of our own for the rest.
#include <QIcon>
#include <QPixmap>

namespace projectui_icons {

QPixmap solution();
QPixmap linkedSolution();
QPixmap project();
QPixmap folderOpen();
QPixmap folderClosed();
QPixmap defaultFile();
// Drawn over a file's icon at its bottom-left corner.
QPixmap outsideProjectMark();
QPixmap checkedOutMark();
QIcon options();
QIcon textEditor();
QIcon binaryEditor();
QIcon htmlEditor();
QIcon webBrowser();
QIcon fileManager();
QIcon openFile();
QIcon moveUp();
QIcon moveDown();
QIcon configuration();

// The New Project dialog's grouping buttons and pictures.
QIcon groupByDevice();
QIcon groupByFamily();
QIcon groupByManufacturer();
QIcon listAlphabetically();
QPixmap projectTemplate();
QPixmap solutionTemplate();
QPixmap templateFolder();
QPixmap fileTemplate(const QString& extension);
// A 16-pixel sheet with a stripe in the colour of the language.
QPixmap fileIcon(const QString& extension);

// The memory-map editor's node types.
QPixmap memorySegment();
QPixmap registerGroup();
QPixmap registerNode();
QPixmap bitField();
QPixmap loadedSection();
QPixmap unloadedSection();
QPixmap memoryMapDocument();

}  // namespace projectui_icons
