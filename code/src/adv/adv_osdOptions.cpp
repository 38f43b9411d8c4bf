/*
 * Turns the numeric values of overlay settings into texts to show, and some of the tables into
 * lists of choices. Each setting has a constant table of value and text pairs, and the public
 * functions at the end go through three small templates that search or copy a table. Values are
 * matched by comparison and never used as an index, since some tables have gaps. An unknown value
 * gives an empty string.
 */
#include "adv/adv_osdOptions.h"

#include <QCoreApplication>

namespace {

// The text is the untranslated source string; for the tables marked with QT_TRANSLATE_NOOP it is
// also the key for the translation.
struct Entry
{
    int value;
    const char *text;
};

// QT_TRANSLATE_NOOP only marks a string for the translation tools and leaves it as it is. The
// translation happens at lookup, so the tables can be constant and the text follows the translator
// installed at that time.
const Entry kContentTypes[] = {
    {1, QT_TRANSLATE_NOOP("CTableRowData", "<Custom>")},
    {2, QT_TRANSLATE_NOOP("CTableRowData", "<Date & Time>")},
    {3, QT_TRANSLATE_NOOP("CTableRowData", "<PTZ Controller>")},
    {4, QT_TRANSLATE_NOOP("CTableRowData", "<PTZ Coordinates>")},
    {5, QT_TRANSLATE_NOOP("CTableRowData", "<Patrol>")},
    {6, QT_TRANSLATE_NOOP("CTableRowData", "<Zoom>")},
    {7, QT_TRANSLATE_NOOP("CTableRowData", "<Preset>")},
    {8, QT_TRANSLATE_NOOP("CTableRowData", "<Alarm>")},
    {9, QT_TRANSLATE_NOOP("CTableRowData", "<Encode>")},
    {10, QT_TRANSLATE_NOOP("CTableRowData", "<Serial Port>")},
    {11, QT_TRANSLATE_NOOP("CTableRowData", "<Direction>")},
    {12, QT_TRANSLATE_NOOP("CTableRowData", "<Name>")},
    {13, QT_TRANSLATE_NOOP("CTableRowData", "<Debug>")},
    {14, QT_TRANSLATE_NOOP("CTableRowData", "<People Counting>")},
    {15, QT_TRANSLATE_NOOP("CTableRowData", "<Network Port>")},
    {16, QT_TRANSLATE_NOOP("CTableRowData", "<Time>")},
    {17, QT_TRANSLATE_NOOP("CTableRowData", "<Date>")},
    {18, QT_TRANSLATE_NOOP("CTableRowData", "<Smart Content>")},
    {19, QT_TRANSLATE_NOOP("CTableRowData", "<Battery>")},
    {20, QT_TRANSLATE_NOOP("CTableRowData", "<Scroll OSD>")},
    {21, QT_TRANSLATE_NOOP("CTableRowData", "<Picture Overlay>")},
    {22, QT_TRANSLATE_NOOP("CTableRowData", "<Vehicle Flow>")},
    {23, QT_TRANSLATE_NOOP("CTableRowData", "<Non-Vehicle Flow>")},
    {24, QT_TRANSLATE_NOOP("CTableRowData", "<Pedestrian Flow>")},
    {26, QT_TRANSLATE_NOOP("CTableRowData", "<Ambient Sound Volume>")},
    {27, QT_TRANSLATE_NOOP("CTableRowData", "<Device Latitude and Longitude Coordinates>")},
    {28, QT_TRANSLATE_NOOP("CTableRowData", "<Motor Vehicle&Non-Motor Vehicle&Pedestrian Count>")},
};

// These are not marked for translation and are shown as written. The values jump from 1 to 100, so
// 100 gives "dd/MM/yyyy" while 2 gives an empty text.
const Entry kDateFormats[] = {
    {0, "yyyy-MM-dd"},      {1, "MM-dd-yyyy"},      {100, "dd/MM/yyyy"},          {101, "MM/dd/yyyy"},
    {102, "dd MMMM, yyyy"}, {103, "MMMM dd, yyyy"}, {104, "dddd, dd MMMM, yyyy"}, {105, "dddd, MMMM dd, yyyy"},
    {106, "yyyy/MM/dd"},    {107, "yyyy, MMMM dd"}, {108, "dddd, yy, MM dd"},
};

// There is no time format 4.
const Entry kTimeFormats[] = {
    {0, "HH:mm:ss"},    {1, "hh:mm:ss t.t."}, {2, "hh:mm:ss tt"},
    {3, "tt hh:mm:ss"}, {5, "HH:mm:ss.xxx"},  {6, "hh:mm:ss.xxx tt"},
};

const Entry kEffects[] = {
    {0, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Background")},
    {1, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Stroke")},
    {2, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Hollow")},
    {3, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Normal")},
};

const Entry kFontSizes[] = {
    {0, QT_TRANSLATE_NOOP("CAdvOSDWgt", "X-large")},
    {1, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Large")},
    {2, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Medium")},
    {3, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Small")},
};

const Entry kMinMargins[] = {
    {0, QT_TRANSLATE_NOOP("CAdvOSDWgt", "None")},
    {1, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Single")},
    {2, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Double")},
};

const Entry kAligns[] = {
    {0, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Left")},
    {1, QT_TRANSLATE_NOOP("CAdvOSDWgt", "Right")},
};

// N is deduced from the array, so the loop fits a table that grows. The result points into a
// constant table and stays valid; it is null when no value matches, which callers must check.
template<size_t N> const Entry *find(const Entry (&table)[N], int value)
{
    for (const Entry &e : table) {
        if (e.value == value)
            return &e;
    }
    return nullptr;
}

// The context must be the one the table's strings are marked with; otherwise no translation is
// found and the English source text is returned.
template<size_t N> QString translated(const Entry (&table)[N], int value, const char *context)
{
    const Entry *e = find(table, value);
    return e ? QCoreApplication::translate(context, e->text) : QString();
}

// The list keeps the order of the table. The context is fixed, so this suits only tables marked
// with CAdvOSDWgt, not kContentTypes.
template<size_t N> QVector<AdvOsd::Option> options(const Entry (&table)[N])
{
    QVector<AdvOsd::Option> list;
    for (const Entry &e : table)
        list.append({e.value, QCoreApplication::translate("CAdvOSDWgt", e.text)});
    return list;
}

} // namespace

namespace AdvOsd {

// For example, 21 gives the translation of "<Picture Overlay>", and 25, which the table leaves
// out, gives an empty string.
QString contentTypeText(int type)
{
    return translated(kContentTypes, type, "CTableRowData");
}

QString dateFormatText(int value)
{
    const Entry *e = find(kDateFormats, value);
    return e ? QString::fromLatin1(e->text) : QString();
}

// Read directly without a translation: 3 gives "tt hh:mm:ss", and the missing 4 an empty string.
QString timeFormatText(int value)
{
    const Entry *e = find(kTimeFormats, value);
    return e ? QString::fromLatin1(e->text) : QString();
}

QString effectText(int value)
{
    return translated(kEffects, value, "CAdvOSDWgt");
}

QVector<Option> fontSizeOptions()
{
    return options(kFontSizes);
}

// Gives three entries in table order: 0 None, 1 Single and 2 Double, each text translated at the
// time of the call. A list built earlier therefore keeps its old language.
QVector<Option> minMarginOptions()
{
    return options(kMinMargins);
}

QVector<Option> alignOptions()
{
    return options(kAligns);
}

} // namespace AdvOsd
