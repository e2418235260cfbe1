#include "ide/options/fontdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/widgets/slotguard.h"
#include "ide/options/fontcombo.h"
#include "ide/options/options_limits.h"

namespace {

// A family name as the database writes it: "Family [Foundry]".
void splitFamily(const QString& name, QString* family, QString* foundry)
{
    const qsizetype open = name.indexOf(QLatin1Char('['));
    if (open > 0 && name.endsWith(QLatin1Char(']'))) {
        *family = name.left(open).trimmed().toLower();
        *foundry = name.mid(open + 1, name.size() - open - 2).trimmed().toLower();
    } else {
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        if (dash > 0 && !name.contains(QLatin1Char(' '))) {
            *foundry = name.left(dash).toLower();
            *family = name.mid(dash + 1).toLower();
        } else {
            *family = name.toLower();
            foundry->clear();
        }
    }
}

QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setIndent(2);
    return l;
}

}  // namespace

FontDialog::FontDialog(bool fixedPitchOnly, QWidget* parent, const char* name, bool modal, Qt::WindowFlags f)
    : QDialog(parent, f), fixedPitchOnly(fixedPitchOnly)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setSizeGripEnabled(true);

    familyEdit = new QLineEdit(this);
    familyEdit->setObjectName(QStringLiteral("font family I"));
    styleEdit = new QLineEdit(this);
    styleEdit->setObjectName(QStringLiteral("font style I"));
    sizeEdit = new QLineEdit(this);
    sizeEdit->setObjectName(QStringLiteral("font size I"));
    familyBox = new QListWidget(this);
    familyBox->setObjectName(QStringLiteral("font family II"));
    styleBox = new QListWidget(this);
    styleBox->setObjectName(QStringLiteral("font style II"));
    sizeBox = new QListWidget(this);
    sizeBox->setObjectName(QStringLiteral("font size II"));
    const std::pair<QLineEdit*, QListWidget*> pairs[] = {{familyEdit, familyBox}, {styleEdit, styleBox},
                                                         {sizeEdit, sizeBox}};
    for (const auto& [edit, list] : pairs) {
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->installEventFilter(this);
        list->viewport()->setFocusProxy(edit);
        list->viewport()->installEventFilter(this);
        list->setFocusPolicy(Qt::NoFocus);
    }
    QLabel* familyLabel = label(tr("&Font"), "family accelerator", this);
    QLabel* styleLabel = label(tr("Font st&yle"), "style accelerator", this);
    QLabel* sizeLabel = label(tr("&Size"), "size accelerator", this);
    familyLabel->setBuddy(familyEdit);
    styleLabel->setBuddy(styleEdit);
    sizeLabel->setBuddy(sizeEdit);

    auto* effects = new QGroupBox(tr("Effects"), this);
    effects->setObjectName(QStringLiteral("font effects"));
    auto* effectsBox = new QVBoxLayout(effects);
    strikeout = new QCheckBox(tr("Stri&keout"), effects);
    strikeout->setObjectName(QStringLiteral("strikeout on/off"));
    underline = new QCheckBox(tr("&Underline"), effects);
    underline->setObjectName(QStringLiteral("underline on/off"));
    effectsBox->addWidget(strikeout);
    effectsBox->addWidget(underline);

    auto* sampleGroup = new QGroupBox(tr("Sample"), this);
    sampleGroup->setObjectName(QStringLiteral("sample text"));
    auto* sampleBox = new QHBoxLayout(sampleGroup);
    sample = new QLineEdit(sampleGroup);
    sample->setObjectName(QStringLiteral("r/w sample text"));
    sample->setText(QStringLiteral("AaBbYyZz"));
    sample->setAlignment(Qt::AlignCenter);
    sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sampleBox->addWidget(sample);

    QLabel* scriptLabel = label(tr("Scr&ipt"), "encoding label", this);
    scripts = new QComboBox(this);
    scripts->setObjectName(QStringLiteral("font encoding"));
    scriptLabel->setBuddy(scripts);

    accept = new QPushButton(tr("OK"), this);
    accept->setObjectName(QStringLiteral("accept font selection"));
    accept->setDefault(true);
    accept->setFixedWidth(80);
    cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel/close"));
    cancel->setFixedWidth(80);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(0);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 2);
    grid->addWidget(sizeLabel, 0, 4);
    grid->addWidget(familyEdit, 1, 0);
    grid->addWidget(styleEdit, 1, 2);
    grid->addWidget(sizeEdit, 1, 4);
    grid->addWidget(familyBox, 2, 0);
    grid->addWidget(styleBox, 2, 2);
    grid->addWidget(sizeBox, 2, 4);
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(2, 24);
    grid->setColumnStretch(4, 10);
    for (int c : {1, 3, 5})
        grid->setColumnMinimumWidth(c, 6);
    grid->setRowMinimumHeight(3, 12);
    grid->addWidget(effects, 4, 0);
    grid->addWidget(sampleGroup, 4, 2, 4, 3);
    grid->addWidget(scriptLabel, 5, 0);
    grid->setRowMinimumHeight(6, 2);
    grid->addWidget(scripts, 7, 0);
    grid->setRowMinimumHeight(8, 12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addSpacing(12);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 9, 0, 1, 6);
    resize(500, 360);

    for (const QString& f : QFontDatabase::families())
        if (FontCombo::isRealFamily(f) && (!fixedPitchOnly || QFontDatabase::isFixedPitch(f)))
            familyNames << f;
    familyBox->addItems(familyNames);
    for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems()) {
        const QString scriptName = QFontDatabase::writingSystemName(ws);
        if (!scriptName.isEmpty()) {
            scriptCodes << ws;
            scripts->addItem(scriptName);
        }
    }

    connect(familyBox, &QListWidget::currentRowChanged, this, qOverload<int>(&FontDialog::familyHighlighted));
    connect(scripts, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&FontDialog::scriptHighlighted));
    connect(styleBox, &QListWidget::currentTextChanged, this, &FontDialog::styleHighlighted);
    connect(sizeBox, &QListWidget::currentTextChanged, this, &FontDialog::sizeHighlighted);
    connect(sizeEdit, &QLineEdit::textChanged, this, &FontDialog::sizeChanged);
    connect(strikeout, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(underline, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(accept, &QPushButton::clicked, this, &FontDialog::emitSelectedFont);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!familyNames.isEmpty())
        familyBox->setCurrentRow(0);
    familyEdit->setFocus();
}

bool FontDialog::selectsText() const
{
    return style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this) != 0;
}

QFont FontDialog::getFont(bool* ok, const QFont* initial, bool fixedPitchOnly, QWidget* parent, const char* name)
{
    FontDialog dialog(fixedPitchOnly, parent, name, true, {});
    if (initial)
        dialog.setFont(*initial);
    dialog.setWindowTitle(tr("Select Font"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    if (accepted)
        return dialog.font();
    return initial ? *initial : QFont();
}

QFont FontDialog::font() const
{
    bool read = false;
    int points = chosenSize.toInt(&read, 10);
    if (!read || points <= 0)
        points = kFallbackFontPointSize;
    QFont f = QFontDatabase::font(chosenFamily, chosenStyle, points);
    f.setPointSize(points);
    f.setStrikeOut(strikeout->isChecked());
    f.setUnderline(underline->isChecked());
    return f;
}

void FontDialog::setFont(const QFont& f)
{
    QString wantFamily, wantFoundry;
    splitFamily(f.family(), &wantFamily, &wantFoundry);
    int exact = -1, sameFamily = -1, byDefault = -1, lastResort = -1;
    QString defaultFamily, defaultFoundry, resortFamily, resortFoundry;
    splitFamily(QApplication::font().family(), &defaultFamily, &defaultFoundry);
    splitFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), &resortFamily, &resortFoundry);
    for (int i = 0; i < familyNames.size(); ++i) {
        QString fam, foundry;
        splitFamily(familyNames[i], &fam, &foundry);
        if (fam == wantFamily) {
            if (foundry == wantFoundry && exact < 0)
                exact = i;
            if (sameFamily < 0)
                sameFamily = i;
        }
        if (fam == defaultFamily && byDefault < 0)
            byDefault = i;
        if (fam == resortFamily && lastResort < 0)
            lastResort = i;
    }
    const int chosen = exact >= 0 ? exact : sameFamily >= 0 ? sameFamily : byDefault >= 0 ? byDefault : lastResort;
    if (chosen >= 0) {
        if (familyBox->currentRow() == chosen)
            familyHighlighted(chosen);
        else
            familyBox->setCurrentRow(chosen);
    }
    // The font's style by name, else the listed style of the same weight and slant.
    QList<QListWidgetItem*> styles = styleBox->findItems(QFontDatabase::styleString(f), Qt::MatchExactly);
    for (int i = 0; styles.isEmpty() && i < styleBox->count(); ++i) {
        const QFont listed = QFontDatabase::font(chosenFamily, styleBox->item(i)->text(), 12);
        if (listed.bold() == f.bold() && listed.italic() == f.italic())
            styles << styleBox->item(i);
    }
    if (!styles.isEmpty())
        styleBox->setCurrentItem(styles.first());
    selectSize(f.pointSize());
    sizeEdit->setText(QString::number(f.pointSize()));
    strikeout->setChecked(f.strikeOut());
    underline->setChecked(f.underline());
    updateSample();
}

void FontDialog::familyHighlighted(int index)
{
    if (index >= 0 && index < familyNames.size())
        familyHighlighted(familyNames[index]);
}

void FontDialog::familyHighlighted(const QString& f)
{
    guarded("FontDialog::familyHighlighted", [&] {
        familyEdit->setText(f);
        if (selectsText() && familyEdit->hasFocus())
            familyEdit->selectAll();
        chosenFamily = f;
        scriptHighlighted(qMax(0, scripts->currentIndex()));
    });
}

void FontDialog::scriptHighlighted(const QString& scriptName)
{
    const int index = scripts->findText(scriptName);
    if (index >= 0)
        scriptHighlighted(index);
}

void FontDialog::scriptHighlighted(int index)
{
    guarded("FontDialog::scriptHighlighted", [&] {
        if (index >= 0 && index < scriptCodes.size())
            script = scriptCodes[index];
        updateStyles();
        sample->setText(QFontDatabase::writingSystemSample(script));
    });
}

void FontDialog::updateStyles()
{
    const QStringList styles = QFontDatabase::styles(chosenFamily);
    const QString previous = chosenStyle;
    const QSignalBlocker blocker(styleBox);
    styleBox->clear();
    if (styles.isEmpty()) {
        qWarning("FontDialog::updateStyles: Internal error, no styles for family \"%s\" with script \"%s\"",
                 qPrintable(chosenFamily), qPrintable(QFontDatabase::writingSystemName(script)));
        return;
    }
    styleBox->addItems(styles);
    qsizetype at = styles.indexOf(previous);
    // Without the previous style, the upright normal one rather than whichever is listed first.
    for (qsizetype i = 0; at < 0 && i < styles.size(); ++i) {
        const QFont listed = QFontDatabase::font(chosenFamily, styles[i], 12);
        if (!listed.bold() && !listed.italic())
            at = i;
    }
    styleBox->setCurrentRow(at < 0 ? 0 : int(at));
    styleHighlighted(styleBox->currentItem()->text());
}

void FontDialog::styleHighlighted(const QString& s)
{
    guarded("FontDialog::styleHighlighted", [&] {
        styleEdit->setText(s);
        if (selectsText() && styleEdit->hasFocus())
            styleEdit->selectAll();
        chosenStyle = s;
        updateSizes();
    });
}

void FontDialog::updateSizes()
{
    const QList<int> sizes = QFontDatabase::pointSizes(chosenFamily, chosenStyle);
    const QSignalBlocker blocker(sizeBox);
    sizeBox->clear();
    if (sizes.isEmpty()) {
        qWarning("FontDialog::updateSizes: Internal error, no pointsizes for family \"%s\" with script \"%s\"\n"
                 "and style \"%s\"",
                 qPrintable(chosenFamily), qPrintable(QFontDatabase::writingSystemName(script)), qPrintable(chosenStyle));
        return;
    }
    for (int s : sizes)
        sizeBox->addItem(QString::number(s));
    bool read = false;
    const int current = chosenSize.toInt(&read);
    selectSize(read ? current : 0);
}

void FontDialog::selectSize(int points)
{
    if (sizeBox->count() == 0)
        return;
    int row = sizeBox->count() - 1;
    for (int i = 0; i < sizeBox->count(); ++i) {
        if (sizeBox->item(i)->text().toInt() >= points) {
            row = i;
            break;
        }
    }
    const QSignalBlocker blocker(sizeBox);
    sizeBox->setCurrentRow(row);
    sizeHighlighted(sizeBox->item(row)->text());
}

void FontDialog::sizeHighlighted(const QString& s)
{
    guarded("FontDialog::sizeHighlighted", [&] {
        if (sizeEdit->text() != s)
            sizeEdit->setText(s);
        if (selectsText() && sizeEdit->hasFocus())
            sizeEdit->selectAll();
        chosenSize = s;
        updateSample();
    });
}

void FontDialog::sizeChanged(const QString& text)
{
    guarded("FontDialog::sizeChanged", [&] {
        if (text == chosenSize)
            return;
        bool read = false;
        const int points = text.toInt(&read, 10);
        if (read) {
            chosenSize = QString::number(points);
            updateSample();
        }
    });
}

void FontDialog::updateSample()
{
    const QFont f = font();
    sample->setFont(f);
    Q_EMIT fontHighlighted(f);
}

void FontDialog::emitSelectedFont() { Q_EMIT fontSelected(font()); }

bool FontDialog::eventFilter(QObject* watched, QEvent* e)
{
    const std::pair<QLineEdit*, QListWidget*> pairs[] = {{familyEdit, familyBox}, {styleEdit, styleBox},
                                                         {sizeEdit, sizeBox}};
    for (const auto& [edit, list] : pairs) {
        if (watched == edit && e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                const int before = list->currentRow();
                QApplication::sendEvent(list, e);
                if (list->currentRow() != before && selectsText())
                    edit->selectAll();
                return true;
            }
            default: break;
            }
        } else if (watched == edit && e->type() == QEvent::FocusIn && selectsText()) {
            edit->selectAll();
        } else if (watched == list->viewport() && e->type() == QEvent::MouseButtonPress) {
            edit->setFocus();
        }
    }
    return QDialog::eventFilter(watched, e);
}
