#pragma once
// The view of a failed verify: the load file's bytes and the bytes read back from the target as
// coloured hexadecimal listings side by side, every differing line recorded and its differing
// characters red, with commands to step through the differences. The panes scroll together.
#include <QDialog>
#include <QList>
#include <QStringList>

#include "ide/frame/textlogwidget.h"

class LoadFileSections;
class QLabel;
class SimpleTextDiffWidget;

namespace verifydiff {
inline constexpr QChar kEsc = textlog::kEscape;
// The listing of the first list of sections: a header line where the section name changes, dump
// lines of bytesPerLine bytes with alternating backgrounds, and a separator line after each section.
QStringList formatSections(const LoadFileSections& sections, int bytesPerLine, int addressDigits);
}  // namespace verifydiff

// A pane of the listing: a text log without a cursor that does not follow its output, drawing the
// listing's colour codes (1 bold, 22 normal weight, 30 black and 31 red text, 37 white text, 45, 46
// and 47 backgrounds) with light grey for 45 and grey for 46; it searches with the IDE's find.
class TextView : public TextLogWidget {
    Q_OBJECT
public:
    TextView(SimpleTextDiffWidget* parent, const char* name);
    // Each text a line of its own after those the pane holds.
    void appendLines(const QStringList& lines);
    // The line texts without their colour codes.
    QStringList plainLines() const;
    // As wide as the widest line, as high as a text log.
    QSize sizeHint() const override;
    // The difference shown is selected in both panes, the one without the focus too, in light grey
    // under the text's own colours, so that its red bytes stay red.
    bool showSelection() const override { return true; }
    const QColor& selectionTextColor() const override;
    const QColor& selectionBackgroundColor() const override;
};

class SimpleTextDiffWidget : public QWidget {
    Q_OBJECT
public:
    SimpleTextDiffWidget(const QString& leftTitle, const QString& rightTitle, QWidget* parent = nullptr);

    TextView* leftView() const { return left; }
    TextView* rightView() const { return right; }
    const QList<int>& differences() const { return diffs; }
    // A position in differences(), or its size at the end position.
    int currentDifference() const { return current; }
    // The two display lines of a compared pair; records the pair when they differ.
    void compareLines(const QString& leftLine, const QString& rightLine, QString* leftOut, QString* rightOut);

public Q_SLOTS:
    void append(const QStringList& leftLines, const QStringList& rightLines);
    void locateCurrentDifferentLine();
    void locateNextDifferentLine();
    void locatePreviousDifferentLine();
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    TextView* left;
    TextView* right;
    QList<int> diffs;
    int current = 0;
    int nextLineNumber = 0;
};

class VerifyDiffDialog : public QDialog {
    Q_OBJECT
public:
    VerifyDiffDialog(const QString& leftTitle, const LoadFileSections& leftSections, const QString& rightTitle,
                     const LoadFileSections& rightSections, int addressDigits, QWidget* parent = nullptr);
    SimpleTextDiffWidget* diffWidget() const { return diff; }

private:
    SimpleTextDiffWidget* diff;
};
