#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// A collection of items with properties of their own, held by a property of its owner and
// written with its items (as "Item_0", "Item_1", ...) when the serializer handles collections.
class TCollection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int Count() const { return static_cast<int>(items.size()); }
    virtual QObject *Items(int index) const
    {
        return index >= 0 && index < items.size() ? items.at(index).data() : nullptr;
    }
    // Takes the item over as a child of the collection.
    void Add(QObject *item)
    {
        item->setParent(this);
        items.append(item);
    }

private:
    QList<QPointer<QObject>> items;
};
