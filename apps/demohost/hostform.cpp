/*
 * Builds the demo host's window and carries the control's properties between the control, the
 * property list and the form file. placeControl() comes after construction and either restores a
 * saved entry or starts the control afresh; from then on a propertyChanged signal refreshes the
 * list and marks the form modified. save() collects the properties in a bag, writes them and
 * clears the mark, and closing the window runs it when the mark is set. m_keepDamagedFile holds
 * that automatic save back.
 */
#include "hostform.h"

#include "brellin/propertybag.h"
#include "platform/hosting/formfile.h"
#include "propertylist.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

HostForm::HostForm(const QString &className, const QString &formPath, QWidget *parent)
    : QWidget(parent), m_className(className), m_controlName(className + QLatin1Char('1')),
      m_formPath(formPath)
{
    setObjectName(QStringLiteral("frmHost"));
    setAccessibleName(QStringLiteral("Brellin demo host"));
    // Qt shows the [*] as its modified mark when setWindowModified() is on; the message boxes
    // below strip it from their titles.
    setWindowTitle(QStringLiteral("Brellin demo host - %1 [*]").arg(className));

    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("picForm"));
    m_surface->setAccessibleName(QStringLiteral("Form"));
    m_surface->setAutoFillBackground(true);
    m_surface->setMinimumSize(240, 180);
    // Automatic filling paints with the Window colour, so the Base colour is put in its place.
    QPalette palette = m_surface->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    m_surface->setPalette(palette);

    m_properties = new PropertyList(this);
    m_properties->setMinimumWidth(380);

    // The captions are English in both editions; a left-to-right mark keeps their closing
    // dots after the word in a right-to-left form.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text + QChar(0x200E), this);
        b->setAccessibleName(text);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *view = button("cmdViewInvoice", QStringLiteral("View Invoice"));
    QPushButton *pages = button("cmdProperties", QStringLiteral("Properties..."));
    QPushButton *about = button("cmdAbout", QStringLiteral("About..."));
    QPushButton *saveButton = button("cmdSave", QStringLiteral("Save"));
    view->setDefault(true);

    // The buttons reach the control by method name through Qt's meta-object system, as its class
    // is known only at run time. A misspelt name still compiles and fails only when the button is
    // pressed.
    connect(view, &QPushButton::clicked, this, [this] {
        if (m_control)
            QMetaObject::invokeMethod(m_control, "ViewInvoice");
    });
    connect(pages, &QPushButton::clicked, this, [this] {
        if (m_control)
            QMetaObject::invokeMethod(m_control, "ShowPropertyPages");
        m_properties->refresh();
    });
    connect(about, &QPushButton::clicked, this, [this] {
        if (m_control)
            QMetaObject::invokeMethod(m_control, "AboutBox");
    });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        // Pressing Save is the consent to overwrite an unusable form file; from here on closing
        // saves without asking about it.
        m_keepDamagedFile = false;
        save();
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setTextFormat(Qt::PlainText); // it names the form file
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addWidget(pages);
    buttons->addWidget(about);
    buttons->addStretch();
    buttons->addWidget(saveButton);

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_surface, 1);
    middle->addWidget(m_properties, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(760, 520);
}

void HostForm::placeControl(QWidget *control, const QString &databasePath)
{
    m_control = control;
    control->setObjectName(m_controlName);
    control->move(12, 12);
    control->show();
    // Null when the control does not offer the interface; the form file is then neither read nor
    // written.
    auto *persist = qobject_cast<Brellin::PersistPropertyBag *>(control);

    bool loaded = false;
    if (persist && QFileInfo::exists(m_formPath)) {
        QString error;
        const auto form = Brellin::loadFormFile(m_formPath, &error);
        if (form) {
            for (const Brellin::FormControl &saved : *form) {
                // The first entry of this class wins. Its name replaces the default one, such as
                // Sorvel1, so the next save writes the entry under the name it had.
                if (saved.className == m_className) {
                    m_controlName = saved.name;
                    control->setObjectName(m_controlName);
                    persist->load(saved.bag);
                    loaded = true;
                    break;
                }
            }
            if (!loaded)
                error = QStringLiteral("It holds no %1 control.").arg(m_className);
        }
        // Reached only when the file exists: either it could not be read or it holds no control of
        // this class. A missing file is the normal first start and gives no warning.
        if (!loaded) {
            m_keepDamagedFile = true;
            QMessageBox::warning(this, windowTitle().remove(QStringLiteral(" [*]")),
                QStringLiteral(
                    "The form file %1 cannot be used.\n%2\n\nThe control starts with new "
                    "properties; the file is only overwritten when you press Save.")
                    .arg(m_formPath, error));
        }
    }
    // The database is set after initNew(), on top of whatever that put there. A restored control
    // keeps its own and databasePath is ignored. Started in /tmp, demo.db becomes /tmp/demo.db,
    // while an address with :// must skip that step or it would be turned into a path.
    if (persist && !loaded) {
        persist->initNew();
        // A file by its full path; a server database's address (postgresql://...) as given.
        if (databasePath.contains(QStringLiteral("://")))
            control->setProperty("InvoiceDatabaseFile", databasePath);
        else if (!databasePath.isEmpty())
            control->setProperty("InvoiceDatabaseFile", QFileInfo(databasePath).absoluteFilePath());
    }
    m_properties->setControl(control);
    // Connected only after loading, so properties set above do not mark the form through this
    // signal. The text-based form is needed because the host knows the control only as a QWidget;
    // the signatures are matched at run time.
    connect(control, SIGNAL(propertyChanged(QString)), this, SLOT(onPropertyChanged(QString)));
    // A new control counts as modified, so closing creates its form file even if nothing was
    // changed. A restored one starts unmodified, and so does one whose file was unusable, which
    // leaves that file alone until a property changes.
    setModified(!loaded && !m_keepDamagedFile);
}

void HostForm::onPropertyChanged(const QString &name)
{
    m_properties->refreshProperty(name);
    setModified(true);
}

bool HostForm::save()
{
    // The cast also gives null when no control has been placed yet.
    auto *persist = qobject_cast<Brellin::PersistPropertyBag *>(m_control);
    if (!persist)
        return false;
    Brellin::FormControl saved { m_className, m_controlName, {} };
    persist->save(saved.bag);
    QString error;
    // On failure the modified mark stays, so closing the window tries again.
    if (!Brellin::saveFormFile(m_formPath, { saved }, &error)) {
        QMessageBox::warning(this, windowTitle().remove(QStringLiteral(" [*]")), error);
        return false;
    }
    setModified(false);
    return true;
}

void HostForm::closeEvent(QCloseEvent *event)
{
    // Yes clears the flag and lets the save below run. With No the flag stays, the next condition
    // is false, and the window closes without writing the changes.
    if (m_modified && m_keepDamagedFile) {
        const auto answer
            = QMessageBox::question(this, windowTitle().remove(QStringLiteral(" [*]")),
                QStringLiteral("Save the form over %1, which could not be read?").arg(m_formPath));
        if (answer == QMessageBox::Yes)
            m_keepDamagedFile = false;
    }
    // save() stands last so that it runs only for a modified form that may be written. If it
    // fails, any answer but Yes keeps the window open.
    if (m_modified && !m_keepDamagedFile && !save()) {
        const auto answer
            = QMessageBox::question(this, windowTitle().remove(QStringLiteral(" [*]")),
                QStringLiteral("The form could not be saved. Close without saving?"));
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// Changes of m_modified go through here to keep the title mark and the status line in step with
// it. The status line is empty until placeControl() makes the first call.
void HostForm::setModified(bool modified)
{
    m_modified = modified;
    setWindowModified(modified);
    showStatus();
}

void HostForm::showStatus()
{
    // Both values go in with one arg() call, so a %2 in the file's name is shown as it is.
    m_status->setText(QStringLiteral("Form file: %1%2")
                          .arg(QDir::toNativeSeparators(QFileInfo(m_formPath).absoluteFilePath()),
                              m_modified ? QStringLiteral(" (modified)") : QString()));
}
