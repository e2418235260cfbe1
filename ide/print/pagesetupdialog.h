#pragma once
// The Page Setup dialog of the print options: paper size (and a paper source that is shown but
// never stored), orientation, four margins in millimetres, and a small picture of the page with its
// margins. Named apart from Qt's dialog of the same purpose; its object name stays
// "QPageSetupDialog".
#include <QDialog>
#include <QWidget>

class EnvironmentSettings;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class QPagePreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit QPagePreviewWidget(QWidget* parent = nullptr);

    int leftMargin() const { return left; }
    int rightMargin() const { return right; }
    int topMargin() const { return top; }
    int bottomMargin() const { return bottom; }
    int orientation() const { return orient; }
    int pageSize() const { return size; }
    // Where the page and the dotted margin rectangle are drawn (empty when there is none).
    QRect pageRect() const;
    QRect marginRect() const;

public Q_SLOTS:
    void setLeftMargin(int mm);
    void setRightMargin(int mm);
    void setTopMargin(int mm);
    void setBottomMargin(int mm);
    void setOrientation(int orientation);
    void setPageSize(int code);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int left = 15, right = 15, top = 15, bottom = 15;
    int orient = 0;
    int size = 0;
};

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                             Qt::WindowFlags f = {});

    int leftMargin() const;
    int rightMargin() const;
    int topMargin() const;
    int bottomMargin() const;
    int orientation() const;
    int pageSize() const { return size; }
    QPagePreviewWidget* pagePreview() const { return preview; }

public Q_SLOTS:
    void setLeftMargin(int mm);
    void setRightMargin(int mm);
    void setTopMargin(int mm);
    void setBottomMargin(int mm);
    void setOrientation(int orientation);
    void setPageSize(int code);

protected Q_SLOTS:
    void paperSizeChanged(int code);
    void updatePreview();

private:
    QComboBox *sizeCombo, *sourceCombo;
    QRadioButton *portrait, *landscape;
    QSpinBox *leftSpin, *rightSpin, *topSpin, *bottomSpin;
    QLabel* printerName;
    QPagePreviewWidget* preview;
    int size = 0;
};

// The page-setup command: the dialog loaded from the six printing options, run modally, and the
// values written back when it is accepted. True when accepted.
bool runPageSetup(QWidget* parent, EnvironmentSettings* settings);
