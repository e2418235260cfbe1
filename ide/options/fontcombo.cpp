#include "ide/options/fontcombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPainter>
#include <QStyledItemDelegate>

#include "core/widgets/slotguard.h"
#include "ide/options/options_limits.h"

namespace {

constexpr int kItemHeight = 20;
constexpr int kListWidth = 270;

// Paints an item of the drop-down list: the family in the list's font, then "ABCDEFGHI" in the
// family itself, both centred in a 20-pixel row; two Mid lines under the last recent family.
class FontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString family = index.data(Qt::DisplayRole).toString();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QFont listFont = option.font;
        const QFontMetrics lm(listFont);
        p->setFont(listFont);
        p->drawText(r.left() + 3, r.top() + lm.ascent() + lm.leading() - (lm.lineSpacing() - kItemHeight) / 2, family);
        QFont own = familyFont(family);
        own.setPixelSize(12);
        const QFontMetrics om(own);
        p->setFont(own);
        p->drawText(r.left() + lm.horizontalAdvance(family) + 13,
                    r.top() + om.ascent() + om.leading() - (om.lineSpacing() - kItemHeight) / 2,
                    QStringLiteral("ABCDEFGHI"));
        if (index.data(FontCombo::SeparatorRole).toBool()) {
            p->setPen(option.palette.color(QPalette::Mid));
            p->drawLine(r.left(), r.top() + kItemHeight - 1, r.right(), r.top() + kItemHeight - 1);
            p->drawLine(r.left(), r.top() + kItemHeight - 3, r.right(), r.top() + kItemHeight - 3);
        }
        p->restore();
    }

private:
    // The family's font, made the first time the family is drawn.
    QFont familyFont(const QString& family) const
    {
        auto it = fonts.find(family);
        if (it == fonts.end())
            it = fonts.insert(family, QFont(family, 12));
        return it.value();
    }
    mutable QHash<QString, QFont> fonts;
};

}  // namespace

FontCombo::FontCombo(QWidget* parent, const char* name) : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    setFocusPolicy(Qt::TabFocus);
    setItemDelegate(new FontItemDelegate(this));
    view()->setMinimumWidth(kListWidth);
    view()->setMaximumWidth(kListWidth);
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    connect(this, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&FontCombo::fontActivated));
    connect(this, &QComboBox::textActivated, this, qOverload<const QString&>(&FontCombo::fontActivated));
    connect(this, qOverload<int>(&QComboBox::highlighted), this, &FontCombo::fontHighlighted);
    setFonts(fixedPitchFamilies());
}

bool FontCombo::isRealFamily(const QString& family)
{
    return QFontInfo(QFont(family)).family() == family;
}

QStringList FontCombo::fixedPitchFamilies()
{
    QStringList fixed;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && isRealFamily(family))
            fixed << family;
    return fixed;
}

void FontCombo::setFonts(const QStringList& families)
{
    clear();
    for (const QString& family : families)
        addItem(family);
}

void FontCombo::setRecentFonts(const QStringList& families)
{
    recent = families;
    rebuildRecentItems();
}

void FontCombo::rebuildRecentItems()
{
    const QString text = currentText();
    for (int i = count() - 1; i >= 0; --i)
        if (itemData(i, RecentRole).toBool())
            removeItem(i);
    for (int i = 0; i < recent.size(); ++i) {
        insertItem(i, recent[i]);
        setItemData(i, true, RecentRole);
        setItemData(i, i == recent.size() - 1, SeparatorRole);
    }
    setEditText(text);
}

void FontCombo::addRecentFont(const QString& family)
{
    recent.removeAll(family);
    recent.prepend(family);
    while (recent.size() > kMaxRecentFonts)
        recent.removeLast();
    rebuildRecentItems();
    setCurrentIndex(0);
}

void FontCombo::fontActivated(int index)
{
    guarded("FontCombo::fontActivated", [&] {
        if (index < 0 || index >= count())
            return;
        const QString family = itemText(index);
        selected.setFamily(family);
        addRecentFont(family);
        Q_EMIT fontSelected(selected);
        Q_EMIT familySelected(selected.family());
    });
}

void FontCombo::fontHighlighted(int index)
{
    if (keyFlag && index >= 0 && index < count())
        setEditText(itemText(index));
    keyFlag = false;
}

bool FontCombo::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == view() || watched == view()->viewport())
        keyFlag = watched == view() && e->type() == QEvent::KeyPress;
    return QComboBox::eventFilter(watched, e);
}
