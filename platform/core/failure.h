#pragma once

#include <QString>

#include <exception>

namespace Brellin {

// A failure with the description that the component shows to the user. Thrown where a step
// fails and caught by the handler that reports it, as the component's windows do. The detail,
// when there is one, is the database's own reason behind a description of the component's
// own; a message box shows it as its detail.
class Failure : public std::exception {
public:
    explicit Failure(QString description, QString detail = {})
        : m_description(std::move(description)), m_detail(std::move(detail)),
          m_utf8(m_description.toUtf8())
    {
    }
    const QString &description() const noexcept { return m_description; }
    const QString &detail() const noexcept { return m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QString m_detail;
    QByteArray m_utf8;
};

} // namespace Brellin
