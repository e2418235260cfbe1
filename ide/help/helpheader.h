#pragma once
// The header bar above each help page: a line of links to the topics above the page in the
// contents, separated by " > ", and the page's title in large letters with a shadow. It knows
// nothing of the contents: the help view hands it the title and the chain of (title, URL) pairs.
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QList>
#include <QRect>
#include <QStringList>

class HelpHeader : public QFrame {
    Q_OBJECT
public:
    explicit HelpHeader(QWidget* parent = nullptr, const char* name = nullptr);

    virtual void setTitle(const QString& title);
    virtual void setPath(const QStringList& path);
    QString title() const { return text; }
    QStringList path() const { return pairs; }
    const QList<QRect>& linkRects() const { return rects; }
    int hoveredLink() const { return hovered; }
    QFont titleFont() const { return bigFont; }
    QFont linkFont() const { return smallFont; }

Q_SIGNALS:
    void linkClicked(const QString& url);
    void linkHighlighted(const QString& url);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutLinks();
    void hover(const QPoint& pos);
    QString linkUrl(int i) const { return pairs.value(2 * i + 1); }

    QStringList pairs;
    QList<QRect> rects;
    QString text;
    QFont bigFont, smallFont;
    int hovered = -1;
    QFontMetrics bigMetrics, smallMetrics;
};
