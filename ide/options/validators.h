#pragma once
// Input validators of the IDE's line editors and a spin box in any number base. Each validate may
// change the text in place (upper-case digits, a repaired "0x" prefix); each fixup repairs a text
// that is not Acceptable. Every one of them reads the text once, in time linear in its length.
#include <QIntValidator>
#include <QSpinBox>
#include <QValidator>

// Hexadecimal bytes: digits 0-9, A-F and white space, at most a number of bytes (-1: no limit).
class HexValidator : public QValidator {
public:
    HexValidator(QObject* parent, int maximumBytes);

    State validate(QString& input, int& pos) const override;
    // Regroups the digits into pairs separated by single spaces; a last lone digit gets a "0"
    // before it ("123" gives "12 03").
    void fixup(QString& input) const override;
    int maximumBytes() const { return maxBytes; }

    // The digit rule on a text already in upper case: Invalid for any character that is not a hex
    // digit or white space, or for more bytes than the maximum; Acceptable otherwise.
    static State checkDigits(const QString& upper, int maximumBytes);

private:
    int maxBytes;
};

// Identifiers of at most 16 bytes.
class AIDValidator : public HexValidator {
public:
    explicit AIDValidator(QObject* parent);
};

// A hexadecimal number with an optional "0x" prefix, which validation writes in lower case.
class PrefixedHexValidator : public QValidator {
public:
    PrefixedHexValidator(QObject* parent, int maximumBytes);

    State validate(QString& input, int& pos) const override;
    // Puts the prefix right: "X12" gives "0x12", "012" gives "0x012", the empty text "0x".
    void fixup(QString& input) const override;

private:
    int maxBytes;
};

// Plain names: letters, digits, underscores and spaces.
class FileNameValidator : public QValidator {
public:
    explicit FileNameValidator(QObject* parent, const char* name = nullptr);
    State validate(QString& input, int& pos) const override;
};

// An integer in a base from 2 to 36 within the validator's range.
class BaseValidator : public QIntValidator {
    Q_OBJECT
public:
    BaseValidator(QObject* parent, const char* name, int base);

    int base() const { return numberBase; }
    State validate(QString& input, int& pos) const override;

    // Reads an integer as Python's int(text, base) does, without underscores: white space around
    // it, an optional sign, the base's own prefix ("0x" for 16, "0o" for 8, "0b" for 2), then at
    // least one digit below the base. False when the text is no such number; `overflow` is set
    // (and the value saturated) when it does not fit 64 bits.
    static bool parse(QStringView text, int base, qint64* value, bool* overflow = nullptr);

private:
    int numberBase;
};

// A spin box that shows and reads its value in a number base ("0x" before base-16 values).
class SpinBox : public QSpinBox {
    Q_OBJECT
public:
    SpinBox(int minValue, int maxValue, int step, QWidget* parent, const char* name, int base);

    // Bases outside 2 to 36 give 16.
    void setBase(int base);
    int base() const { return numberBase; }
    QString mapValueToText(int value) const { return textFromValue(value); }
    // The text shown, without prefix and suffix, read in the base.
    int mapTextToValue(bool* ok) const;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    int numberBase = 10;
    BaseValidator* validator = nullptr;
};

// The validators every property grid shares, made on first use and kept for the whole run: an
// AIDValidator, a QIntValidator over the full integer range, a PrefixedHexValidator without limit.
QValidator* sharedAIDValidator();
QValidator* sharedIntegerValidator();
QValidator* sharedPrefixedHexValidator();
