#pragma once
// What the panes' tool bars and buttons share: a pane's tool bar (no frame, not movable, its
// buttons packed, a margin of one pixel), a What's This text in the IDE's form, and the pictures of
// the command table.
#include <QIcon>
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

QToolBar* paneToolBar(QWidget* parent, const QString& label, const char* objectName);
// "<b>" + the title with "&nbsp;" between its words + "</b><p>" + the explanation.
QString whatsThisText(const QString& title, const QString& explanation);
// A picture of the command table by its file name without ".png".
QIcon paneIcon(const char* name);
// An auto-raised button of a pane's tool bar: icon, tool tip, status text and What's This text.
QToolButton* paneToolButton(QWidget* parent, const char* icon, const QString& toolTip, const QString& statusTip,
                            const QString& whatsThis, bool toggle);
// A stretch after the last item of a tool bar.
void addStretch(QToolBar* bar);
class QMenu;
// A context menu shows and takes no shortcut keys: each entry that carries one is replaced in this
// menu by a stand-in without it (the command itself keeps its keys everywhere else).
void dropMenuShortcuts(QMenu* menu);
// Shift, Control, Meta, Alt, AltGr and the three locks: keys that type nothing of their own.
bool isModifierKey(int key);
