/*
 * QObject sample classes for serializer tests, exposing through Q_PROPERTY nearly every value,
 * enum, flag, pointer and collection kind the serializer handles. TSample's constructor makes an
 * Inner item and an Items collection as its children, so deleting the sample deletes them too;
 * Buddy and TItem's Next start null for tests to link. Count's RESET sets 42, so a reset can be
 * told apart from the default 0. Hidden is marked DESIGNABLE false. PrintTo lets gtest show
 * QString values in failure messages.
 */
#pragma once

#include "tcollection.h"
#include "tcolor.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Plain QObject classes with one property of every kind the serializer handles.
class TItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Value MEMBER Value)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QObject *Next MEMBER Next)
public:
    using QObject::QObject;
    int Value = 0;
    QString Caption;
    // Holds any QObject, so items can be chained to one another or to other objects.
    QObject *Next = nullptr;
};

class TSample : public QObject
{
    Q_OBJECT
public:
    enum TShape
    {
        stCircle,
        stSquare,
        stTriangle
    };
    // Q_ENUM registers the names stCircle to stTriangle with the meta-object, so Shape can be read
    // and written by name.
    Q_ENUM(TShape)
    enum TStyle
    {
        // The powers of two let the TStyles flags combine several styles in one value.
        fsBold = 1,
        fsItalic = 2,
        fsUnderline = 4
    };
    Q_DECLARE_FLAGS(TStyles, TStyle)
    Q_FLAG(TStyles)

private:
    // These properties sit in a private section but are still reached through the meta-object
    // system, like public ones.
    Q_PROPERTY(int Count MEMBER Count RESET reset_count)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(TShape Shape MEMBER Shape)
    Q_PROPERTY(TStyles Styles READ styles WRITE set_styles)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(float Gain MEMBER Gain)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(qlonglong Big MEMBER Big)
    Q_PROPERTY(uint Mask MEMBER Mask)
    Q_PROPERTY(QChar Letter MEMBER Letter)
    Q_PROPERTY(QDateTime Stamp MEMBER Stamp)
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(QVariant Tag MEMBER Tag)
    Q_PROPERTY(QStringList Lines MEMBER Lines)
    Q_PROPERTY(QImage Picture MEMBER Picture)
    Q_PROPERTY(TItem *Inner MEMBER Inner)
    Q_PROPERTY(TSample *Buddy MEMBER Buddy)
    Q_PROPERTY(TCollection *Items MEMBER Items)
    Q_PROPERTY(int TabOrder MEMBER TabOrder)
    Q_PROPERTY(QRect Bounds MEMBER Bounds)
    Q_PROPERTY(int Hidden MEMBER Hidden DESIGNABLE false)

public:
    // Inner and Items are parented to this, so they are owned and deleted with the sample.
    explicit TSample(const QString &name = {}, QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(name);
        Inner = new TItem(this);
        Items = new TCollection(this);
    }
    // 42 differs from the default 0, so a test can see whether the property was reset.
    void reset_count() { Count = 42; }
    TStyles styles() const { return Styles; }
    void set_styles(TStyles s) { Styles = s; }

    int Count = 0;
    bool Active = false;
    TShape Shape = stCircle;
    TStyles Styles;
    double Ratio = 0;
    float Gain = 0;
    QString Caption;
    qlonglong Big = 0;
    uint Mask = 0;
    QChar Letter;
    QDateTime Stamp;
    TColor Color;
    QVariant Tag;
    QStringList Lines;
    QImage Picture;
    TItem *Inner = nullptr;
    // Not owned and null by default, so a test can point it at another TSample, or at this one.
    TSample *Buddy = nullptr;
    TCollection *Items = nullptr;
    int TabOrder = 0;
    QRect Bounds;
    // DESIGNABLE false marks this property as not designable in the meta-object, unlike every
    // other property here.
    int Hidden = 0;
};
// Defines | and & for TStyle values, so for example fsBold | fsItalic gives a TStyles.
Q_DECLARE_OPERATORS_FOR_FLAGS(TSample::TStyles)

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
