#pragma once
// One record describes a property (PropertyClass); one abstract value gives its current text
// (PropertyValue). Values always travel as text; the typed accessors convert by fixed rules, and
// malformed texts read as 0, false, the invalid colour, the fallback font or the empty rectangle.
//
// The colour and font accessors need Qt Gui, which the core library does not link: they are defined in
// the widgets library (core/widgets/property_gui.cpp), so only programs that link it may call them.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QColor;
class QFont;

class PropertyClass {
public:
    // Fixed type codes: stored in files and settings as numbers.
    enum Type {
        Boolean = 0,
        Integer = 1,
        HexNumber = 2,
        IntegerRange = 3,
        Text = 4,
        FileName = 5,
        StringList = 8,
        SourceControlText = 9,
        Enumeration = 12,
        Color = 13,
        Font = 14,
        EditorFont = 15,
    };

    // General form. A Boolean given no default (a null text) defaults to "No"; an empty non-null
    // default stays empty.
    PropertyClass(const QString& key, int type, const QString& category, const QString& name,
                  const QString& description, const QString& defaultValue = QString());
    // Integer form (used with IntegerRange): the default is the decimal text of `defaultValue`.
    PropertyClass(const QString& key, int type, int minimum, int maximum, const QString& category, const QString& name,
                  const QString& description, int defaultValue);
    // Choice form: a Boolean whose default is the choice at `defaultPosition` (inside the list; an
    // out-of-range position gives an empty default and a warning).
    PropertyClass(const QString& key, const QString& category, const QString& name, const QString& description,
                  quint8 defaultPosition, const QStringList& choices);
    // List form: everything stored as given.
    PropertyClass(const QString& key, int type, const QStringList& choices, const QString& category,
                  const QString& name, const QString& description, const QString& defaultValue);

    QString key() const { return key_; }
    QString category() const { return category_; }
    QString name() const { return name_; }
    QString description() const { return description_; }
    QString defaultValue() const { return defaultValue_; }
    QString specialValueText() const { return specialValueText_; }
    bool isReadOnly() const { return readOnly_; }
    bool isPerConfiguration() const { return perConfiguration_; }
    int type() const { return type_; }
    // The stored choices; a Boolean without choices has "No", "Yes".
    QStringList choices() const;
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    void setDefaultValue(const QString& text) { defaultValue_ = text; }
    void setSpecialValueText(const QString& text) { specialValueText_ = text; }
    void setReadOnly(bool on) { readOnly_ = on; }
    void setPerConfiguration(bool on) { perConfiguration_ = on; }
    void setChoices(const QStringList& choices) { choices_ = choices; }

private:
    QString key_;
    QString category_;
    QString name_;
    QString description_;
    QString defaultValue_;
    QString specialValueText_;
    bool readOnly_ = false;
    bool perConfiguration_ = true;
    int type_;
    QStringList choices_;
    int minimum_ = 0;
    int maximum_ = 0;
};

// Records kept in order, each once.
class PropertyClassList : public QList<PropertyClass*> {
public:
    void appendUnique(PropertyClass* definition);
};

class PropertyValue {
public:
    explicit PropertyValue(PropertyClass* definition);
    // A value whose definition is attached later: read-only until then.
    PropertyValue();
    virtual ~PropertyValue() = default;

    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;

    virtual bool isReadOnly() const { return readOnly; }
    // True when the value shown comes from a default or a parent level rather than this one.
    virtual bool isInherited() const { return true; }
    virtual void setValueText(const QString& text) = 0;
    virtual QString valueText() const = 0;

    // Attaches the definition (null changes nothing), takes its read-only state and its default text.
    void setDefinition(PropertyClass* definition);
    PropertyClass* definition() const { return definition_; }
    void setReadOnly(bool on) { readOnly = on; }
    bool isAutoDelete() const { return autoDelete; }
    void setAutoDelete(bool on) { autoDelete = on; }

    void setValue(const char* text);
    void setValue(const QString& text);
    void setValue(const QStringList& list);
    void setValue(int value);
    void setValue(bool value);
    void setValue(const QRect& rect);
    void setValue(const QColor& color);  // widgets library
    void setValue(const QFont& font);    // widgets library

    QStringList stringListValue() const;
    int intValue() const;
    bool boolValue() const;
    QRect rectValue() const;
    QColor colorValue() const;                     // widgets library
    QFont fontValue(const QFont& fallback) const;  // widgets library

protected:
    // The value text, or the definition's default when the text is empty.
    QString textOrDefault() const;

    bool readOnly;
    bool autoDelete = false;

private:
    PropertyClass* definition_ = nullptr;
};

// A value that keeps its text itself (property sets that only show facts). Read-only and deleted by its
// list unless the caller says otherwise.
class SimplePropertyValue : public PropertyValue {
public:
    SimplePropertyValue(PropertyClass* definition, const QString& value);

    void setValueText(const QString& text) override { value = text; }
    QString valueText() const override { return value; }

private:
    QString value;
};

// The ordered values one property grid shows. It never deletes members on removal; when destroyed it
// deletes, in order, the members marked autoDelete.
class PropertyValueList : public QList<PropertyValue*> {
public:
    explicit PropertyValueList(int temporary);
    ~PropertyValueList();

    PropertyValueList(const PropertyValueList&) = delete;
    PropertyValueList& operator=(const PropertyValueList&) = delete;

    // A temporary list belongs to whoever shows it.
    bool isTemporary() const { return temporary != 0; }
    // Appends unless a member has the same definition object. A value not appended stays the caller's.
    void appendUnique(PropertyValue* value);
    // The first member with that definition, or null; it becomes the current member.
    PropertyValue* findByDefinition(const PropertyClass* definition);
    // Index of the member found last (-1 when the last search found none).
    qsizetype currentIndex() const { return current; }

private:
    int temporary;
    qsizetype current = -1;
};
