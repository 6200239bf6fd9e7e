/*
 * Maps the free text a database holds for a country to a two-letter code. Text that already is a
 * code is checked against one long string of blank-separated codes; other text is looked up in a
 * hash built from the table of English and Arabic names. Codes are tried before names, and text
 * that matches neither gives an empty result, not a guess. The hash is built on its first use, so
 * no setup call is needed.
 */
#include "countrycodes.h"

#include <QHash>

namespace Brellin {

namespace {

// ISO 3166-1 alpha-2, as the e-invoice code lists hold it (with XI, Northern Ireland).
constexpr const char *kCodes
    = " AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO"
      " BQ BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ"
      " DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP"
      " GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG"
      " KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML"
      " MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE"
      " PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL"
      " SM SN SO SR ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US"
      " UY UZ VA VC VE VG VI VN VU WF WS XI YE YT ZA ZM ZW ";

// One row of the name table. A country may have several rows, one for each spelling, because the
// lookup compares whole names: "holland" and "netherlands" both lead to NL.
struct CountryName {
    // Must be in lower case with single blanks, the form countryCode() gives a text before the
    // lookup; a row with a capital letter would not be found.
    const char16_t *name;
    // Returned without a check against kCodes, so a new row needs a valid code in capitals.
    const char *code;
};

// The country names order databases hold: every country of the demo databases and of the
// classic order-entry sample, the countries of Europe, the Americas' largest and the Arab
// countries, in English (with the short forms such databases use) and in Arabic.
constexpr CountryName kNames[] = {
    { u"argentina", "AR" },
    { u"australia", "AU" },
    { u"austria", "AT" },
    { u"bahrain", "BH" },
    { u"belgium", "BE" },
    { u"brazil", "BR" },
    { u"bulgaria", "BG" },
    { u"canada", "CA" },
    { u"chile", "CL" },
    { u"china", "CN" },
    { u"colombia", "CO" },
    { u"croatia", "HR" },
    { u"cyprus", "CY" },
    { u"czech republic", "CZ" },
    { u"czechia", "CZ" },
    { u"denmark", "DK" },
    { u"egypt", "EG" },
    { u"estonia", "EE" },
    { u"finland", "FI" },
    { u"france", "FR" },
    { u"germany", "DE" },
    { u"greece", "GR" },
    { u"hungary", "HU" },
    { u"iceland", "IS" },
    { u"india", "IN" },
    { u"iraq", "IQ" },
    { u"ireland", "IE" },
    { u"italy", "IT" },
    { u"japan", "JP" },
    { u"jordan", "JO" },
    { u"kuwait", "KW" },
    { u"latvia", "LV" },
    { u"lebanon", "LB" },
    { u"libya", "LY" },
    { u"liechtenstein", "LI" },
    { u"lithuania", "LT" },
    { u"luxembourg", "LU" },
    { u"malta", "MT" },
    { u"mexico", "MX" },
    { u"morocco", "MA" },
    { u"netherlands", "NL" },
    { u"the netherlands", "NL" },
    { u"holland", "NL" },
    { u"new zealand", "NZ" },
    { u"norway", "NO" },
    { u"oman", "OM" },
    { u"poland", "PL" },
    { u"portugal", "PT" },
    { u"qatar", "QA" },
    { u"romania", "RO" },
    { u"saudi arabia", "SA" },
    { u"slovakia", "SK" },
    { u"slovenia", "SI" },
    { u"spain", "ES" },
    { u"sweden", "SE" },
    { u"switzerland", "CH" },
    { u"syria", "SY" },
    { u"tunisia", "TN" },
    { u"turkey", "TR" },
    { u"uk", "GB" },
    { u"united kingdom", "GB" },
    { u"great britain", "GB" },
    { u"united arab emirates", "AE" },
    { u"uae", "AE" },
    { u"usa", "US" },
    { u"us", "US" },
    { u"united states", "US" },
    { u"united states of america", "US" },
    { u"venezuela", "VE" },
    { u"yemen", "YE" },
    { u"البحرين", "BH" },
    { u"الأردن", "JO" },
    { u"الإمارات", "AE" },
    { u"الإمارات العربية المتحدة", "AE" },
    { u"تونس", "TN" },
    { u"الجزائر", "DZ" },
    { u"السعودية", "SA" },
    { u"المملكة العربية السعودية", "SA" },
    { u"السودان", "SD" },
    { u"سوريا", "SY" },
    { u"العراق", "IQ" },
    { u"عمان", "OM" },
    { u"عُمان", "OM" },
    { u"قطر", "QA" },
    { u"الكويت", "KW" },
    { u"لبنان", "LB" },
    { u"ليبيا", "LY" },
    { u"مصر", "EG" },
    { u"المغرب", "MA" },
    { u"اليمن", "YE" },
};

const QHash<QString, QString> &nameTable()
{
    // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe. If
    // two rows had the same name, the later one would win, since insert() replaces.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const CountryName &n : kNames)
            t.insert(QString::fromUtf16(n.name), QString::fromLatin1(n.code));
        return t;
    }();
    return table;
}

} // namespace

bool isCountryCode(const QString &code)
{
    // The length matters because the search below is a plain substring search: "DE DJ" would
    // otherwise be found in the list too.
    if (code.size() != 2 || !code[0].isUpper() || !code[1].isUpper())
        return false;
    // The code is searched with a blank on each side, which is why kCodes begins and ends with
    // one: without them AD and ZW would not be found.
    return QLatin1StringView(kCodes).contains(QString(u' ' + code + u' '));
}

std::optional<QString> countryCode(const QString &value)
{
    const QString simplified = value.simplified();
    // "us" becomes US here. "UK" also has two letters but is not in the list, so it goes on to the
    // names and gives GB.
    if (simplified.size() == 2 && isCountryCode(simplified.toUpper()))
        return simplified.toUpper();
    const auto found = nameTable().constFind(simplified.toLower());
    if (found != nameTable().constEnd())
        return *found;
    return std::nullopt;
}

} // namespace Brellin
