#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace Brellin {

// The output buttons of the orders window: a preview, a print or an export of the shown
// invoice or of all invoices of its customer (the choice is asked for), over the window's
// connection. An output never reads another database file than the window shows: when the
// file was replaced since the window read its orders, the window follows it and nothing is
// output.
class OrderOutput {
public:
    enum class Kind : std::int16_t { Preview = 1, Print = 2, Export = 3 };

    // followReplacedFile: true when the window found its file replaced and read the new
    // one; openConnection: the window's connect step.
    OrderOutput(QWidget *window, std::function<bool()> followReplacedFile,
        std::function<void()> openConnection);

    // Runs an output for the order and customer the window's labels show.
    void run(Kind kind, const QString &orderIdCaption, const QString &customerNameCaption,
        bool customerIdIsNumeric) const;

private:
    void connect() const;

    QWidget *m_window;
    std::function<bool()> m_followReplacedFile;
    std::function<void()> m_openConnection;
};

} // namespace Brellin
