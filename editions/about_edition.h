#pragma once

#include "edition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Brellin::AboutEdition {

// Texts and layouts of the about window (frmAbout), the notice window (frmMyAbout) and the
// credits window (frmMoving) in both editions. Lengths are twips; colours are platform
// colour values (0x00BBGGRR).

// --- frmAbout ---------------------------------------------------------------------------

// The about box frmAbout: its size and the places of its controls, in twips.
struct AboutLayout {
    int width = 0;
    int height = 0;
    Twips picture2; // table of the required tables and fields
    Twips lblDemo;
    Twips picture1; // the control's icon
    Twips lblRem;
    Twips lblAbout;
    Twips cmdOK;
};

const AboutLayout &aboutLayout();
QString aboutTitle();
QString demoText();
QStringList remarkLines();
// lblAbout: who prepared the component and how to reach them.
QStringList makerLines();
QString okCaption();

constexpr std::uint32_t demoColor = 0x00000040; // dark red
constexpr std::uint32_t remarkColor = 0x00400000; // dark blue

// One row of the table picture: a table the database must have and its fields.
struct RequiredTable {
    QString table;
    QStringList fields;
};
QString tableNameHeading();
QString fieldNameHeading();
QList<RequiredTable> requiredTables();

// --- frmMyAbout -------------------------------------------------------------------------

// The notice and credits window frmMyAbout: its size and the places of its controls.
struct NoticeLayout {
    int width = 0;
    int height = 0;
    Twips label1; // designed place; the label sizes itself to its text
    Twips command1;
};

const NoticeLayout &noticeLayout();
QString noticeTitle();
QStringList noticeLines();
QStringList creditLines();
constexpr std::uint32_t noticeForeColor = 0x00400000;

// --- frmMoving --------------------------------------------------------------------------

// The moving credits window frmMoving: its size in twips.
struct MovingLayout {
    int width = 0;
    int height = 0;
};

const MovingLayout &movingLayout();
QString movingTitle();
// The five lines drawn on the credits window (the same in both editions).
QStringList movingLines();
constexpr std::uint32_t movingForeColor = 0x00400000;

} // namespace Brellin::AboutEdition
