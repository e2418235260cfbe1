#pragma once
// An editable combo box of the fixed-pitch font families, with a section of up to six recently
// chosen families at its top (ended by a separator line); each family is listed with a sample in
// its own font. Moving through the list with the keyboard previews the family in the edit field.
#include <QComboBox>
#include <QFont>
#include <QStringList>

class FontCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QStringList symbolFonts READ symbolFonts WRITE setSymbolFonts)
    Q_PROPERTY(bool preview READ preview WRITE setPreview)
    Q_PROPERTY(QStringList recentFonts READ recentFonts WRITE setRecentFonts)
public:
    // Item data of the drop-down list.
    enum Role { RecentRole = Qt::UserRole + 1, SeparatorRole };

    explicit FontCombo(QWidget* parent = nullptr, const char* name = nullptr);

    // The families of the system font database that are fixed pitch, in the database's order.
    static QStringList fixedPitchFamilies();
    // Whether the family is one of the database's own and not a name that stands for another
    // (fontconfig's "Monospace" and "Sans Serif" resolve to a real family).
    static bool isRealFamily(const QString& family);

    // Replaces every item (the recent section too) by one per family.
    void setFonts(const QStringList& families);
    void setRecentFonts(const QStringList& families);
    QStringList recentFonts() const { return recent; }
    // Puts the family first in the recent list (once), keeps at most six and makes item 0 current.
    void addRecentFont(const QString& family);
    void rebuildRecentItems();

    QFont selectedFont() const { return selected; }
    QStringList symbolFonts() const { return symbols; }
    bool preview() const { return previewOn; }

public Q_SLOTS:
    void setSelectedFont(const QFont& font) { selected = font; }
    void setSymbolFonts(const QStringList& fonts) { symbols = fonts; }
    void setPreview(bool on) { previewOn = on; }

Q_SIGNALS:
    void fontSelected(const QFont& font);
    void familySelected(const QString& family);

protected Q_SLOTS:
    void fontActivated(int index);
    void fontActivated(const QString&) {}
    void fontHighlighted(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QStringList symbols;
    QStringList recent;
    QFont selected;
    bool keyFlag = false;
    bool previewOn = true;
};
