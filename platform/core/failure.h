#pragma once

#include <QString>

#include <exception>

namespace Brellin {

// A failure with the description that the component shows to the user. Thrown where a step
// fails and caught by the handler that reports it, as the component's windows do.
class Failure : public std::exception
{
public:
    explicit Failure(QString description) : m_description(std::move(description)),
        m_utf8(m_description.toUtf8()) {}
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace Brellin
