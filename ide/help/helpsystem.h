#pragma once
// The IDE's online help apart from its viewers: it makes and docks the Contents, Index and Search
// windows, relays their choices as its own signals, keeps the quick links, answers requests for
// help on a keyword, and generates or loads the contents, the keyword index and the cache.
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

#include "ide/help/core/helpdata.h"

class HelpContentsWidget;
class HelpHost;
class HelpIndexWindow;
class HelpProgressDialog;
class HelpSearchWindow;
class QWidget;

class HelpSystem : public QObject {
    Q_OBJECT
public:
    HelpSystem(QWidget* parent, HelpHost* host, const HelpLocations& where);
    ~HelpSystem() override;

    QList<QuickLink> quickLinks() const { return data->quickLinks; }
    HelpData* helpData() const { return data.get(); }
    HelpContentsWidget* contentsWindow() const { return contents; }
    HelpIndexWindow* indexWindow() const { return index; }
    HelpSearchWindow* searchWindow() const { return search; }
    // What the last initialize() did.
    HelpData::Source lastSource() const { return source; }
    // The progress dialog of a running generation, or null.
    HelpProgressDialog* progressDialog() const { return progress; }

public Q_SLOTS:
    void initialize();
    // Whether the keyword is in the index, so that its topics are listed and the best one shown.
    bool showHelpOnKeyword(const QString& keyword);

protected Q_SLOTS:
    // Asks a running generation to stop before its next page.
    void onStopGeneration();

Q_SIGNALS:
    void helpSelectionChanged(const QString& url, const QStringList& keywords);
    void pdfPageSelected(const QString& file, int page);
    void pdfDestSelected(const QString& file, const QString& dest);
    void generatingIndex(int steps);
    void generatingIndexProgress(int done);
    // The data was replaced (generated or loaded) and the windows show it.
    void initialized();

private:
    HelpHost* host;
    QWidget* parentWidget;
    std::unique_ptr<HelpData> data;
    HelpContentsWidget* contents = nullptr;
    HelpIndexWindow* index = nullptr;
    HelpSearchWindow* search = nullptr;
    HelpProgressDialog* progress = nullptr;
    bool stopRequested = false;
    bool running = false;
    HelpData::Source source = HelpData::Source::NoContents;
};

// The process-wide pointers of the help, set by the help system's constructor.
extern HelpSystem* helpSystem;
extern HelpContentsWidget* helpContentsWidget;
extern HelpIndexWindow* helpIndexWindow;
extern HelpSearchWindow* helpSearchWindow;
