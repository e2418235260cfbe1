#include "core/widgets/messagebox.h"

#include "core/qt/property.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

const char* const kButtonTexts[] = {"",
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "OK"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "Cancel"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "&Yes"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "&No"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "&Abort"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "&Retry"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "&Ignore"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "Yes to &All"),
                                    QT_TRANSLATE_NOOP("VarnelMessageBox", "N&o to All")};
constexpr int kLastButtonCode = 9;

}  // namespace

VarnelMessageBoxLabel::VarnelMessageBoxLabel(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("messageBoxText"));
    setAlignment(Qt::Alignment());
}

VarnelMessageBox::VarnelMessageBox(const QString& caption, const QString& text, Icon icon, int button0, int button1,
                                   int button2, PropertyValue* option, QWidget* parent, const char* name, bool modal,
                                   Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      option(option)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    label = new VarnelMessageBoxLabel(this);

    int spec[3] = {button0, button1, button2};
    if ((spec[2] && !spec[1]) || ((spec[1] || spec[2]) && !spec[0])) {
        qWarning("VarnelMessageBox: Inconsistent button parameters");
        spec[0] = spec[1] = spec[2] = 0;
    }
    iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    iconLabel->setPixmap(QPixmap());
    for (int i = 0; i < 3; ++i) {
        if (spec[i] & Default) {
            if (defButton >= 0)
                qWarning("VarnelMessageBox: There can be at most one default button");
            else
                defButton = i;
        }
        if (spec[i] & Escape) {
            if (escButton >= 0)
                qWarning("VarnelMessageBox: There can be at most one escape button");
            else
                escButton = i;
        }
        int code = spec[i] & 0xFF;
        if (code == 0 && i == 0) {
            code = Ok;
        } else if (code > kLastButtonCode) {
            qWarning("VarnelMessageBox: Invalid button specifier");
            code = Ok;
        } else if (i > 0 && code != 0 && button[i - 1] == 0) {
            qWarning("VarnelMessageBox: Inconsistent button parameters; button %d defined but not button %d", i + 1, i);
            code = 0;
        }
        button[i] = code;
        if (code)
            ++numButtons;
    }
    for (int i = 0; i < 3; ++i) {
        if (!button[i])
            continue;
        auto* b = new QPushButton(QCoreApplication::translate("VarnelMessageBox", kButtonTexts[button[i]]), this);
        b->setObjectName(QStringLiteral("button%1").arg(i + 1));
        b->setAutoDefault(true);
        b->setFocusPolicy(Qt::StrongFocus);
        if (i == defButton) {
            b->setDefault(true);
            b->setFocus();
        }
        connect(b, &QPushButton::clicked, this, &VarnelMessageBox::buttonClicked);
        pushButton[i] = b;
    }
    // An escape or default index that names no button is of no use.
    if (escButton >= 0 && !pushButton[escButton])
        escButton = -1;
    if (defButton >= 0 && !pushButton[defButton])
        defButton = -1;
    if (option)
        checkBox = new QCheckBox(tr("&Don't show this dialog again"), this);
    computeButtonSize();
    setWindowTitle(caption);
    setText(text);
    setIcon(icon);
}

int VarnelMessageBox::warning(QWidget* parent, const QString& caption, const QString& text, int button0, int button1,
                              int button2, PropertyValue* option)
{
    if (option && option->boolValue()) {
        for (int b : {button0, button1, button2})
            if (b & SuppressedAnswer)
                return b & 0xFF;
        return 0;
    }
    auto* box = new VarnelMessageBox(caption, text, Warning, button0, button1, button2, option, parent,
                                     "qt_msgbox_warning", true);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box->exec();
}

QString VarnelMessageBox::text() const { return label->text(); }

void VarnelMessageBox::setText(const QString& text) { label->setText(text); }

void VarnelMessageBox::setIcon(Icon icon)
{
    currentIcon = icon;
    iconLabel->setPixmap(standardIcon(icon, style()));
}

QPixmap VarnelMessageBox::iconPixmap() const { return iconLabel->pixmap(); }

void VarnelMessageBox::setIconPixmap(const QPixmap& pixmap)
{
    iconLabel->setPixmap(pixmap);
    currentIcon = NoIcon;
}

Qt::TextFormat VarnelMessageBox::textFormat() const { return label->textFormat(); }

void VarnelMessageBox::setTextFormat(Qt::TextFormat format) { label->setTextFormat(format); }

void VarnelMessageBox::setButtonText(int index, const QString& text)
{
    if (index < 0 || index > 2 || !pushButton[index])
        return;
    pushButton[index]->setText(text);
    computeButtonSize();
}

QPixmap VarnelMessageBox::standardIcon(Icon icon, QStyle* style)
{
    QStyle::StandardPixmap kind;
    switch (icon) {
    case Information:
    case Question: kind = QStyle::SP_MessageBoxInformation; break;
    case Warning: kind = QStyle::SP_MessageBoxWarning; break;
    case Critical: kind = QStyle::SP_MessageBoxCritical; break;
    default: return QPixmap();
    }
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(kind).pixmap(size, size);
}

void VarnelMessageBox::buttonClicked()
{
    int result = 0;
    for (int i = 0; i < 3; ++i)
        if (pushButton[i] && sender() == pushButton[i])
            result = button[i];
    if (option)
        option->setValue(checkBox->isChecked());
    answered = true;
    done(result);
}

void VarnelMessageBox::computeButtonSize()
{
    int w = 0, h = 0;
    for (QPushButton* b : pushButton) {
        if (!b)
            continue;
        const QSize s = b->sizeHint();
        w = qMax(w, s.width());
        h = qMax(h, s.height());
    }
    buttonSize = QSize(w, h);
    for (QPushButton* b : pushButton)
        if (b)
            b->resize(buttonSize);
}

VarnelMessageBox::Measures VarnelMessageBox::measures()
{
    if (!buttonSize.isValid())
        computeButtonSize();
    Measures m{buttonSize.width(), buttonSize.height(), 0, 7};
    m.border = m.bh / 2 - style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator);
    if (m.border <= 0)
        m.border = 10;
    return m;
}

int VarnelMessageBox::leftMargin(int border) const
{
    const QPixmap pm = iconLabel->pixmap();
    return !pm.isNull() && pm.width() > 0 ? iconLabel->sizeHint().width() + border : 0;
}

void VarnelMessageBox::adjustSize()
{
    ensurePolished();
    computeButtonSize();
    const Measures m = measures();
    const QSize labelSize = label->sizeHint();
    const int lw = labelSize.width(), lh = labelSize.height();
    int h = lh ? m.bh + lh + 3 * m.border : m.bh + 2 * m.border;
    if (checkBox && checkBox->sizeHint().height())
        h += checkBox->sizeHint().height() + m.border;
    const int margin = leftMargin(m.border);
    if (margin)
        h = qMax(h, iconLabel->sizeHint().height() + 3 * m.border + m.bh);
    int w = qMax(numButtons * m.bw + (numButtons - 1) * m.spacing, lw + margin);
    if (checkBox)
        w = qMax(w, checkBox->sizeHint().width());
    w += 2 * m.border;
    if (const QScreen* s = screen())
        w = qMin(w, s->geometry().width());
    resize(w, h);
    setMinimumSize(w, h);
}

void VarnelMessageBox::showEvent(QShowEvent* event)
{
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    QDialog::showEvent(event);
}

void VarnelMessageBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const Measures m = measures();
    const int W = width(), H = height();
    iconLabel->resize(iconLabel->sizeHint());
    iconLabel->move(m.border, m.border);
    const int margin = leftMargin(m.border);
    label->setGeometry(margin + m.border, m.border, W - 2 * m.border - margin, H - 3 * m.border - m.bh);
    if (checkBox) {
        const int ch = checkBox->sizeHint().height();
        checkBox->setGeometry(m.border, H - 2 * m.border - m.bh - ch, W - 2 * m.border, ch);
    }
    const int extra = W - numButtons * m.bw - (numButtons - 1) * m.spacing - 2 * m.border;
    int index = 0;
    for (QPushButton* b : pushButton) {
        if (!b)
            continue;
        b->setGeometry(m.border + extra / 2 + index * (m.bw + m.spacing), H - m.border - m.bh, m.bw, m.bh);
        ++index;
    }
}

void VarnelMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && escButton >= 0) {
        pushButton[escButton]->animateClick();
        event->accept();
        return;
    }
    if (!(event->modifiers() & Qt::AltModifier)) {
        const int key = event->key();  // Qt 6 keeps the modifiers apart
        for (QPushButton* b : findChildren<QPushButton*>()) {
            const QKeySequence s = b->shortcut();
            if (s.isEmpty())
                continue;
            const int accel = s[0].key();
            if (key && accel && key == accel) {
                b->animateClick();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void VarnelMessageBox::closeEvent(QCloseEvent* event)
{
    // Closed without an answer: the escape button's code is the result (a plain dialog's would be 0).
    if (!answered && escButton >= 0 && isVisible()) {
        answered = true;
        done(button[escButton]);
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}
