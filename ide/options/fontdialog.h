#pragma once
// The IDE's font chooser: family, style and size lists with their line editors, an effects box, a
// sample line and a writing-system selector. It can list fixed-pitch families only (for editor
// fonts); a size that is empty, not a number or not positive means 12 points. It lists what the
// font database offers and stores nothing.
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    FontDialog(bool fixedPitchOnly, QWidget* parent = nullptr, const char* name = nullptr, bool modal = true,
               Qt::WindowFlags f = {});

    // Runs a modal dialog on the initial font. Accepted: the chosen font and true in *ok; otherwise
    // the initial font (a default one when none is given) and false.
    static QFont getFont(bool* ok, const QFont* initial, bool fixedPitchOnly, QWidget* parent = nullptr,
                         const char* name = nullptr);

    // The database font of the chosen family and style at the chosen size, with the effects.
    QFont font() const;
    // Selects the entries that best match the font.
    void setFont(const QFont& font);

    QStringList families() const { return familyNames; }
    QListWidget* familyList() const { return familyBox; }
    QListWidget* styleList() const { return styleBox; }
    QListWidget* sizeList() const { return sizeBox; }
    QLineEdit* sizeEditor() const { return sizeEdit; }
    QLineEdit* familyEditor() const { return familyEdit; }
    QComboBox* scriptCombo() const { return scripts; }
    QPushButton* okButton() const { return accept; }

public Q_SLOTS:
    void familyHighlighted(const QString& family);
    void familyHighlighted(int index);
    void scriptHighlighted(const QString& script);
    void scriptHighlighted(int index);
    void styleHighlighted(const QString& style);
    void sizeHighlighted(const QString& size);
    void updateSample();
    void emitSelectedFont();

Q_SIGNALS:
    void fontSelected(const QFont& font);
    void fontHighlighted(const QFont& font);

protected Q_SLOTS:
    void sizeChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateStyles();
    void updateSizes();
    // Selects the first size not smaller than the one given (the last when all are smaller).
    void selectSize(int points);
    bool selectsText() const;

    QStringList familyNames;
    QList<QFontDatabase::WritingSystem> scriptCodes;
    QString chosenFamily, chosenStyle, chosenSize;
    QFontDatabase::WritingSystem script = QFontDatabase::Any;
    bool fixedPitchOnly;

    QLineEdit* familyEdit;
    QLineEdit* styleEdit;
    QLineEdit* sizeEdit;
    QListWidget* familyBox;
    QListWidget* styleBox;
    QListWidget* sizeBox;
    QCheckBox* strikeout;
    QCheckBox* underline;
    QLineEdit* sample;
    QComboBox* scripts;
    QPushButton* accept;
    QPushButton* cancel;
};
