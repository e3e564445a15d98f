#pragma once

#include <QString>
#include <stdexcept>

// Errors of the serializer. Reading reports a property that cannot be set through its error
// path and a document that is not well-formed at once.
class EXSSerializationException : public std::runtime_error
{
public:
    explicit EXSSerializationException(const QString &message)
        : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString message() const { return text; }

private:
    QString text;
};

class EXSSetPropertyException : public EXSSerializationException
{
public:
    EXSSetPropertyException()
        : EXSSerializationException(QStringLiteral("XML Serializer. Cannot set property value"))
    {
    }
};

// A value text that does not fit the property: these take the error path of a property read.
class EXSConversionException : public std::runtime_error
{
public:
    explicit EXSConversionException(const QString &message)
        : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString message() const { return text; }

private:
    QString text;
};

class EXSDateTimeException : public EXSConversionException
{
public:
    using EXSConversionException::EXSConversionException;
};
