#pragma once

// The value tables of the OSD page: the content types an item slot may hold (shown in the context
// CTableRowData), the date and time formats (shown as they stand) and the style lists (shown in the
// context CAdvOSDWgt). Each list item of the page carries the value as its item data.

#include <QString>
#include <QVector>

namespace AdvOsd {

// Content types with a meaning of their own to the page.
enum ContentType : int
{
    ContentNone = 0,
    ContentCustom = 1,
    ContentDateTime = 2,
    ContentName = 12,
    ContentPeopleCounting = 14,
    ContentPicture = 21,
};

// The translated text of a content type; empty for a type the table does not know (0, 25, above 28).
QString contentTypeText(int type);
// The date or time format's text; empty for a value the table does not know.
QString dateFormatText(int value);
QString timeFormatText(int value);

// A value with its shown text.
struct Option
{
    int value;
    QString text;
};
// Effect (font style) 0 to 3, font size 0 to 3, minimum margin 0 to 2 and alignment 0 to 1, translated.
QString effectText(int value);
QVector<Option> fontSizeOptions();
QVector<Option> minMarginOptions();
QVector<Option> alignOptions();

} // namespace AdvOsd
