#pragma once
// A compact progress display: a row of blocks (at most a third of the width, at most 150 pixels)
// followed by a text. The blocks count in 64 bits, so no total overflows them, and never reach
// past the bar.
#include <QWidget>

class ProgressLabel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLabel(QWidget* parent = nullptr, const char* name = nullptr);

    int progress() const { return done; }
    int totalSteps() const { return total; }
    QString text() const { return label; }
    // The blocks drawn at a width (for its height's sake none but the width counts).
    int blocksAt(int width) const;

public Q_SLOTS:
    // Only a positive new total counts; progress above it comes down to it.
    void setTotalSteps(int steps);
    // Repaints at once.
    void setProgress(int steps);
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int done = 0;
    int total = 1;
    QString label;
};
