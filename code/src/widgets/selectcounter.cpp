/*
 * Builds three labels and returns their pointers in a plain struct. The labels belong to the
 * parent widget, so the struct owns nothing and its pointers last only as long as the labels do.
 */
#include "widgets/selectcounter.h"

#include "common/common_def.h"
#include "widgets/vxstylesheet.h"

#include <QBoxLayout>
#include <QLabel>

stSelectCounter addSelectCounter(QWidget *parent, QBoxLayout *layout)
{
    stSelectCounter counter;
    counter.selected = new QLabel(parent);
    counter.selected->setObjectName(QStringLiteral("label_2"));
    counter.selected->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;\n")));
    counter.count = new QLabel(parent);
    counter.count->setObjectName(QStringLiteral("oSelectCntLbl"));
    counter.count->setMinimumWidth(10);
    // font() and palette() return copies, so the changes count only once they are set back on the
    // label.
    QFont bold = counter.count->font();
    bold.setPointSize(12);
    bold.setBold(true);
    counter.count->setFont(bold);
    QPalette palette = counter.count->palette();
    // A palette holds a colour per group; setting Inactive as well keeps the count blue when its
    // window loses focus.
    palette.setColor(QPalette::Active, QPalette::WindowText, COLOR_BLUE);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, COLOR_BLUE);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    counter.count->setPalette(palette);
    counter.devices = new QLabel(parent);
    counter.devices->setObjectName(QStringLiteral("label_3"));
    counter.devices->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;\n")));
    layout->addWidget(counter.selected);
    layout->addWidget(counter.count);
    layout->addWidget(counter.devices);
    return counter;
}
