#pragma once
// The IDE's own modal message box: caption, icon, text, up to three buttons and an optional
// "Don't show this dialog again" check box bound to a Boolean option.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

class PropertyValue;
class QCheckBox;
class QPushButton;

class VarnelMessageBoxLabel : public QLabel {
    Q_OBJECT
public:
    explicit VarnelMessageBoxLabel(QWidget* parent);
};

class VarnelMessageBox : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Icon icon READ icon WRITE setIcon)
    Q_PROPERTY(QPixmap iconPixmap READ iconPixmap WRITE setIconPixmap)
    Q_PROPERTY(Qt::TextFormat textFormat READ textFormat WRITE setTextFormat)
public:
    enum Icon { NoIcon = 0, Information = 1, Warning = 2, Critical = 3, Question = 4 };
    Q_ENUM(Icon)
    // Button codes (the low 8 bits of a specifier) and the flags above them.
    enum Button {
        NoButton = 0,
        Ok = 1,
        Cancel = 2,
        Yes = 3,
        No = 4,
        Abort = 5,
        Retry = 6,
        Ignore = 7,
        YesAll = 8,
        NoAll = 9
    };
    enum Flag { Default = 0x100, Escape = 0x200, SuppressedAnswer = 0x400 };

    VarnelMessageBox(const QString& caption, const QString& text, Icon icon, int button0, int button1, int button2,
                     PropertyValue* option = nullptr, QWidget* parent = nullptr, const char* name = nullptr,
                     bool modal = true, Qt::WindowFlags flags = Qt::WindowFlags());

    // The answer carrying SuppressedAnswer at once when the option says not to ask; else the box's answer.
    static int warning(QWidget* parent, const QString& caption, const QString& text, int button0, int button1 = 0,
                       int button2 = 0, PropertyValue* option = nullptr);

    QString text() const;
    void setText(const QString& text);
    Icon icon() const { return currentIcon; }
    void setIcon(Icon icon);
    QPixmap iconPixmap() const;
    void setIconPixmap(const QPixmap& pixmap);
    Qt::TextFormat textFormat() const;
    void setTextFormat(Qt::TextFormat format);
    // A text of one's own for the button at that place (0 to 2); the answer stays its code.
    void setButtonText(int index, const QString& text);

    static QPixmap standardIcon(Icon icon, QStyle* style);
    void adjustSize();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void buttonClicked();

private:
    struct Measures {
        int bw, bh, border, spacing;
    };
    Measures measures();
    void computeButtonSize();
    int leftMargin(int border) const;

    VarnelMessageBoxLabel* label;
    int numButtons = 0;
    Icon currentIcon = NoIcon;
    QLabel* iconLabel;
    int button[3] = {0, 0, 0};
    int defButton = -1;
    int escButton = -1;
    QSize buttonSize;
    QPushButton* pushButton[3] = {nullptr, nullptr, nullptr};
    QCheckBox* checkBox = nullptr;
    PropertyValue* option;
    bool answered = false;
};
