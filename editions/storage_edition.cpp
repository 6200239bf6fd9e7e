/*
 * Supplies the sentences shown when the database fails, each as an Arabic and English pair from
 * which value() takes one at the time of the call. Texts that concern a server also put its name
 * in place of %1. The short "nothing was" sentences are complete in themselves, so they can follow
 * any of the causes.
 */
#include "storage_edition.h"

#include "editions/edition.h"

namespace Brellin::StorageEdition {

QString diskFullText()
{
    return EditionText { u"القرص الذي يحفظ قاعدة البيانات ممتلئ.",
        u"The disk that holds the database is full." }
        .value();
}

QString readOnlyText()
{
    return EditionText { u"قاعدة البيانات للقراءة فقط: لا يمكن الكتابة فيها.",
        u"The database may only be read: nothing can be written to it." }
        .value();
}

QString damagedText()
{
    return EditionText { u"ملف قاعدة البيانات تالف.", u"The database file is damaged." }.value();
}

QString diskFailedText()
{
    return EditionText {
        u"تعذّرت قراءة ملف قاعدة البيانات أو الكتابة فيه: أخفق القرص أو نظام ملفاته.",
        u"The database file could not be read or written: the disk or its file system failed."
    }
        .value();
}

QString connectionLostText(const QString &server)
{
    // The language is chosen first and the name filled in afterwards, so both texts must contain
    // %1; in a text without it the name would be lost and Qt would print a warning.
    return EditionText { u"انقطع الاتصال بخادم قاعدة البيانات %1.",
        u"The connection to the database server %1 was lost." }
        .value()
        .arg(server);
}

QString stillAwayText(const QString &server)
{
    return EditionText { u"ما زال خادم قاعدة البيانات %1 غير متاح.",
        u"The database server %1 still cannot be reached." }
        .value()
        .arg(server);
}

QString otherDatabaseText(const QString &server)
{
    // Adjacent literals are joined without a separator, so the space at the end of each first part
    // has to stay.
    return EditionText {
        u"خادم قاعدة البيانات %1 يحمل الآن قاعدة بيانات غير التي فتحتها هذه النافذة. "
        u"أغلق النافذة وافتحها من جديد.",
        u"The database server %1 now holds another database than the one this window "
        u"opened. Close the window and open it again."
    }
        .value()
        .arg(server);
}

QString nothingSavedText()
{
    return EditionText { u"لم يُحفظ شيء.", u"Nothing was saved." }.value();
}

QString nothingDeletedText()
{
    return EditionText { u"لم يُحذف شيء.", u"Nothing was deleted." }.value();
}

QString nothingChangedText()
{
    return EditionText { u"لم يتغير شيء.", u"Nothing was changed." }.value();
}

} // namespace Brellin::StorageEdition
